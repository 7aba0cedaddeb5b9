// The exported guide in headless Chromium, opened from the disk: the canvas shows the text
// memory exactly as a VGA's text mode does, in the book's own font.
"use strict";
const { test, after } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const web = require("./web_page.js");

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
  const { wrong, cells } =
    await web.pixelsNotInFont(page, web.psfFont(path.join(samples, "guide", "font.psf")).glyphs);
  assert.deepEqual(wrong, []);
  // The backdrop's shade characters are on the screen: the guide's font draws them as diamonds,
  // so the built-in font's shades would not have matched its bits above.
  assert.ok(cells.some((c, i) => i % 2 === 0 && c >= 176 && c <= 178));
  assert.deepEqual(page.errors, []);
});
