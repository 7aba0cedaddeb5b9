// The exported guide in headless Chromium, opened from the disk: the canvas shows the text
// memory exactly as a VGA's text mode does, in the book's own font.
"use strict";
const { test, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const web = require("./web_page.js");

const palette = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                 0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];

// The 256 glyphs of a PSF 1 font of 16-line characters.
function psfGlyphs(file) {
  const bytes = fs.readFileSync(file);
  assert.equal(bytes.readUInt16LE(0), 0x0436, `${file} is no PSF 1 font`);
  assert.equal(bytes[3], 16);
  return bytes.subarray(4, 4 + 256 * 16);
}

let browser;
after(() => browser && browser.close());

test("the exported guide draws every cell in its font's bits and the cell's colours", async () => {
  browser = await web.launch();
  const dir = web.tempDir("screen");
  const samples = process.env.SAMPLES_DIR;
  const book = path.join(dir, "guide");
  require("node:child_process").execFileSync(process.env.MKBOOK,
    ["build", path.join(samples, "guide"), "-o", book], { stdio: "pipe" });
  const page = await web.openPage(browser, web.exportPage(dir, book));
  // The guide's start command is not run: the box says so, and a key goes on.
  await web.waitForScreen(page, "This book runs programs the web reader does not run.");
  await web.press(page, "Enter");
  await web.waitForScreen(page, "A Guide to the Reader");
  const font = psfGlyphs(path.join(samples, "guide", "font.psf"));
  const { pixels, cells, width, height } = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const image = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    return { pixels: Array.from(image.data), cells: Array.from(ebookPage.cells),
             width: canvas.width, height: canvas.height };
  });
  assert.deepEqual([width, height], [720, 400]);
  const wrong = [];
  for (let row = 0; row < 25; ++row) {
    for (let column = 0; column < 80; ++column) {
      const character = cells[(row * 80 + column) * 2];
      const attribute = cells[(row * 80 + column) * 2 + 1];
      for (let line = 0; line < 16; ++line) {
        const bits = font[character * 16 + line];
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
  }
  assert.deepEqual(wrong, []);
  // The backdrop's shade characters are on the screen: the guide's font draws them as diamonds,
  // so the built-in font's shades would not have matched its bits above.
  assert.ok(cells.some((c, i) => i % 2 === 0 && c >= 176 && c <= 178));
  assert.deepEqual(page.errors, []);
});
