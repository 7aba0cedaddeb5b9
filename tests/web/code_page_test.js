// A Russian book in the browser: the page shows it in the code page it is named for, or the one
// the reader guesses, drawn with that code page's built-in font; a book's own font still wins.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const web = require("./web_page.js");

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

// The built-in font of a code page, as mkbook embeds it in a book of that code page.
function builtInFont(dir, codePage) {
  const book = web.buildBook(dir, {
    "book.toml": `codepage = ${codePage}\n[[chapter]]\ntitle = "x"\nfile = "x.txt"\n`,
    "x.txt": "x\n",
  }, "font" + codePage);
  const out = path.join(dir, "font" + codePage + "-unpacked");
  execFileSync(process.env.MKBOOK, ["unpack", book, out, "--codepage", String(codePage)],
               { stdio: "pipe" });
  return web.psfFont(path.join(out, "font.psf")).glyphs;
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
  // The page takes no setting: the message names the export's option instead.
  await web.waitForScreen(page, "Shown in code page 866 (Russian); export --codepage 437 for 437");
  await web.press(page, "Enter");
  await web.waitForScreen(page, "Глава первая", "Ёлки-палки, щи да каша: Жёлтый ЧАЙ");
  assert.deepEqual((await web.pixelsNotInFont(page, fonts[866])).wrong, []);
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
  assert.deepEqual((await web.pixelsNotInFont(page, fonts[855])).wrong, []);
  assert.deepEqual(page.errors, []);
});

test("a book's own font wins over the code page's", async () => {
  // The 866 font with every glyph inverted, its Unicode table kept.
  const own = Buffer.from(web.psfFont(path.join(dir, "font866-unpacked", "font.psf")).bytes);
  for (let i = 4; i < 4 + 256 * 16; ++i) own[i] ^= 0xff;
  const book = russianBook(dir, "own", 'font = "own.psf"', { "own.psf": own });
  const page = await web.openPage(browser, web.exportPage(dir, book));
  await web.waitForScreen(page, "Shown in code page 866 (Russian)");
  await web.press(page, "Enter");
  await web.waitForScreen(page, "Глава первая");
  assert.deepEqual((await web.pixelsNotInFont(page, own.subarray(4))).wrong, []);
  assert.deepEqual(page.errors, []);
});
