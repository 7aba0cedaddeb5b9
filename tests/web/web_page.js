// What the web reader's browser tests share: headless Chromium through puppeteer-core, books
// made by mkbook and exported as pages, and the reader's screen read back as text rows, cells
// and canvas pixels.
"use strict";
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const chromium = "/usr/bin/chromium";
const mkbook = process.env.MKBOOK;
const readerPage = process.env.EBOOK_WEB_PAGE;

// Every part the tests need, or a failure that says how to get it.
function checkParts() {
  assert.ok(fs.existsSync(chromium),
            "headless Chromium is needed and was not found at /usr/bin/chromium: install the " +
            "Debian package chromium (make deps installs the Makefile's TEST_PACKAGES)");
  assert.ok(readerPage && fs.existsSync(readerPage),
            `the web reader's page ${readerPage} was not built: install the Debian package ` +
            "emscripten (make deps) and build again");
  assert.ok(mkbook && fs.existsSync(mkbook), `mkbook was not found at ${mkbook}`);
  try {
    return require("puppeteer-core");
  } catch (error) {
    assert.fail("puppeteer-core is not installed: make test installs it from npm into " +
                "build/node (" + error.message + ")");
  }
}

function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), "ebook-web-" + name + "-"));
}

// A book from sources written here: files is { "book.toml": "...", "one.txt": "..." }.
function buildBook(dir, files, name = "book") {
  const source = path.join(dir, name + "-src");
  fs.mkdirSync(source, { recursive: true });
  for (const [file, text] of Object.entries(files)) fs.writeFileSync(path.join(source, file), text);
  const book = path.join(dir, name);
  execFileSync(mkbook, ["build", source, "-o", book], { stdio: "pipe" });
  return book;
}

function exportPage(dir, book) {
  const out = path.join(dir, path.basename(book || "reader") + "-web");
  execFileSync(mkbook, ["export", ...(book ? [book] : []), "--web", out], { stdio: "pipe" });
  return path.join(out, "index.html");
}

const palette = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                 0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];

// A PSF 1 font of 16-line characters: the file's bytes and its 256 glyphs.
function psfFont(file) {
  const bytes = fs.readFileSync(file);
  assert.equal(bytes.readUInt16LE(0), 0x0436, `${file} is no PSF 1 font`);
  assert.equal(bytes[3], 16);
  return { bytes, glyphs: bytes.subarray(4, 4 + 256 * 16) };
}

// The canvas against the screen's cells drawn with `glyphs` in their colours: the first few
// pixels that differ, described (none: every pixel is right), and the cells.
async function pixelsNotInFont(page, glyphs) {
  const { pixels, cells, width, height } = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const image = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    return { pixels: Array.from(image.data), cells: Array.from(ebookPage.cells),
             width: canvas.width, height: canvas.height };
  });
  assert.deepEqual([width, height], [720, 400]);
  const wrong = [];
  for (let cell = 0; cell < 2000 && wrong.length < 5; ++cell) {
    const [character, attribute] = [cells[cell * 2], cells[cell * 2 + 1]];
    const [row, column] = [Math.floor(cell / 80), cell % 80];
    for (let line = 0; line < 16; ++line) {
      const bits = glyphs[character * 16 + line];
      for (let x = 0; x < 9; ++x) {
        // The ninth column repeats the eighth for the line-drawing characters only.
        const on = x < 8 ? (bits & (0x80 >> x)) !== 0
                         : character >= 192 && character <= 223 && (bits & 1) !== 0;
        const want = palette[on ? attribute & 15 : (attribute >> 4) & 7];
        const at = ((row * 16 + line) * width + column * 9 + x) * 4;
        const got = (pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2];
        if (got !== want && wrong.length < 5) {
          wrong.push(`cell ${column + 1},${row + 1} (character ${character}) line ${line} ` +
                     `pixel ${x}: ${got.toString(16)} instead of ${want.toString(16)}`);
        }
      }
    }
  }
  return { wrong, cells };
}

async function launch() {
  const puppeteer = checkParts();
  return puppeteer.launch({
    executablePath: chromium,
    headless: "new",
    args: ["--no-sandbox", "--allow-file-access-from-files"],
  });
}

// A page of its own, every request it makes logged, errors of its scripts kept.
async function openPage(browser, file, { width = 800, height = 560 } = {}) {
  const page = await browser.newPage();
  page.requests = [];
  page.errors = [];
  page.on("request", (request) => page.requests.push(request.url()));
  page.on("pageerror", (error) => page.errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") page.errors.push(message.text());
  });
  await page.setViewport({ width, height });
  if (file) await page.goto("file://" + file);
  return page;
}

// Waits until the reader waits for a key with a screen whose rows hold every text asked for.
async function waitForScreen(page, ...texts) {
  try {
    await page.waitForFunction(
      (wanted) => globalThis.ebookPage && ebookPage.idle() &&
                  wanted.every((text) => ebookPage.rows.some((row) => row.includes(text))),
      { timeout: 8000, polling: 20 }, texts);
  } catch (error) {
    const rows = await page.evaluate(() => globalThis.ebookPage ? ebookPage.rows.join("\n") : "");
    assert.fail(`the screen never showed ${JSON.stringify(texts)}; it shows:\n${rows}\n` +
                `page errors: ${page.errors.join("; ")}`);
  }
}

async function rows(page) {
  return page.evaluate(() => ebookPage.rows);
}

async function press(page, ...keys) {
  await page.focus("#screen");
  for (const key of keys) {
    const [modifier, name] = key.includes("+") && key.length > 1 ? key.split("+") : [null, key];
    if (modifier) await page.keyboard.down(modifier);
    await page.keyboard.press(name);
    if (modifier) await page.keyboard.up(modifier);
    await page.waitForFunction(() => ebookPage.idle(), { timeout: 8000, polling: 10 });
  }
}

module.exports = {
  buildBook, exportPage, launch, openPage, pixelsNotInFont, press, psfFont, rows, tempDir,
  waitForScreen, readerPage,
};
