// A Russian book in the browser: the page shows it in the code page it is named for, or the one
// the reader guesses, drawn with that code page's built-in font; a book's own font still wins.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const web = require("./web_page.js");

const palette = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                 0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];

const chapter = "`Глава первая`\n" +
  "Ну, князь, Генуя и Лукка стали не больше, как поместья фамилии Бонапарте.\n" +
  "Ёлки-палки, щи да каша: Жёлтый ЧАЙ, словарь Пушкина.\n" +
  "╔═══╗ Война и мир ╚═══╝\n";

function russianBook(dir, name, toml, files = {}) {
  return web.buildBook(dir, {
    "book.toml": "codepage = 866\n" + toml + '\n[[chapter]]\ntitle = "Война и мир"\n' +
                 'file = "one.txt"\n',
    "one.txt": chapter, ...files,
  }, name);
}

// The 256 glyphs of a PSF 1 font of 16-line characters, and the font whole.
function psf(file) {
  const bytes = fs.readFileSync(file);
  assert.equal(bytes.readUInt16LE(0), 0x0436, `${file} is no PSF 1 font`);
  assert.equal(bytes[3], 16);
  return { bytes, glyphs: bytes.subarray(4, 4 + 256 * 16) };
}

// The built-in font of a code page, as mkbook embeds it in a book of that code page.
function builtInFont(dir, codePage) {
  const book = web.buildBook(dir, {
    "book.toml": `codepage = ${codePage}\n[[chapter]]\ntitle = "x"\nfile = "x.txt"\n`,
    "x.txt": "x\n",
  }, "font" + codePage);
  const out = path.join(dir, "font" + codePage + "-unpacked");
  execFileSync(process.env.MKBOOK, ["unpack", book, out, "--codepage", String(codePage)],
               { stdio: "pipe" });
  return psf(path.join(out, "font.psf")).glyphs;
}

// The cells of the canvas that differ from the font's bits in their colours (a few, described).
async function cellsNotIn(page, font) {
  const { pixels, cells, width } = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const image = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    return { pixels: Array.from(image.data), cells: Array.from(ebookPage.cells),
             width: canvas.width };
  });
  const wrong = [];
  for (let cell = 0; cell < 2000 && wrong.length < 3; ++cell) {
    const [character, attribute] = [cells[cell * 2], cells[cell * 2 + 1]];
    const [row, column] = [Math.floor(cell / 80), cell % 80];
    for (let line = 0; line < 16; ++line) {
      const bits = font[character * 16 + line];
      for (let x = 0; x < 9; ++x) {
        const on = x < 8 ? (bits & (0x80 >> x)) !== 0
                         : character >= 192 && character <= 223 && (bits & 1) !== 0;
        const want = palette[on ? attribute & 15 : (attribute >> 4) & 7];
        const at = ((row * 16 + line) * width + column * 9 + x) * 4;
        if (((pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2]) !== want) {
          wrong.push(`cell ${column + 1},${row + 1} (character ${character})`);
          line = 16;
          break;
        }
      }
    }
  }
  return wrong;
}

let browser;
let dir;
let fonts;
let plainBook;
before(async () => {
  browser = await web.launch();
  dir = web.tempDir("codepage");
  fonts = { 866: builtInFont(dir, 866), 855: builtInFont(dir, 855) };
  plainBook = russianBook(dir, "plain", "font = false");
});
after(() => browser && browser.close());

test("a book without a font is drawn in the built-in font of the code page guessed", async () => {
  const page = await web.openPage(browser, web.exportPage(dir, plainBook));
  await web.waitForScreen(page, "Shown in code page 866 (Russian)");
  await web.press(page, "Enter");
  await web.waitForScreen(page, "Глава первая", "Ёлки-палки, щи да каша: Жёлтый ЧАЙ");
  assert.deepEqual(await cellsNotIn(page, fonts[866]), []);
  assert.deepEqual(page.errors, []);
});

test("export --web --codepage N opens the book in code page N, in its font, without a guess",
     async () => {
  const out = path.join(dir, "named-web");
  execFileSync(process.env.MKBOOK, ["export", plainBook, "--web", out, "--codepage", "855"],
               { stdio: "pipe" });
  const page = await web.openPage(browser, path.join(out, "index.html"));
  // Read in 855, the Russian letters are other Cyrillic ones: ъ (234 in 855's Ж) and the rest.
  await web.waitForScreen(page, "Top=");
  const rows = await web.rows(page);
  assert.ok(!rows.some((row) => row.includes("Shown in code page")), rows.join("\n"));
  assert.ok(!rows.some((row) => row.includes("Глава первая")), rows.join("\n"));
  assert.deepEqual(await cellsNotIn(page, fonts[855]), []);
  assert.deepEqual(page.errors, []);
});

test("a book's own font wins over the code page's", async () => {
  // The 866 font with every glyph inverted, its Unicode table kept.
  const own = Buffer.from(psf(path.join(dir, "font866-unpacked", "font.psf")).bytes);
  for (let i = 4; i < 4 + 256 * 16; ++i) own[i] ^= 0xff;
  const book = russianBook(dir, "own", 'font = "own.psf"', { "own.psf": own });
  const page = await web.openPage(browser, web.exportPage(dir, book));
  await web.waitForScreen(page, "Shown in code page 866 (Russian)");
  await web.press(page, "Enter");
  await web.waitForScreen(page, "Глава первая");
  assert.deepEqual(await cellsNotIn(page, own.subarray(4)), []);
  assert.deepEqual(page.errors, []);
});
