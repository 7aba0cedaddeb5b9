// The reader page for any book (mkbook export --web without a book) in headless Chromium: a book
// published for DOS dropped onto it, damaged books and files that hold none refused in the bare
// viewer's words, and a reader on a touch screen: a tap, a swipe, the row of keys and the text
// field of a question.
"use strict";
const { test, after, before } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const web = require("./web_page.js");

let browser;
let dir;
let readerPage;
let dosBook;
before(async () => {
  browser = await web.launch();
  dir = web.tempDir("reader-page");
  readerPage = web.exportPage(dir, null);
  const writer = process.env.DOS_BOOK_WRITER;
  assert.ok(writer && fs.existsSync(writer), `the DOS book writer was not found at ${writer}`);
  dosBook = path.join(dir, "tales.exe");
  execFileSync(writer, [dosBook], { stdio: "pipe" });
});
after(() => browser && browser.close());

// Drops a file onto the page as a file manager does.
async function drop(page, name, bytes) {
  await page.evaluate((name, base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], name));
    document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true,
                                                   cancelable: true }));
  }, name, Buffer.from(bytes).toString("base64"));
}

async function statusText(page) {
  return page.$eval("#status", (status) => status.textContent);
}

test("a book published for DOS dropped onto the reader page opens at its title screen",
     async () => {
  const page = await web.openPage(browser, readerPage);
  await page.waitForSelector("#picker:not([hidden])");
  await drop(page, "tales.exe", fs.readFileSync(dosBook));
  await web.waitForScreen(page, "Tales Of The Old Network", "published for DOS", "The modem",
                          "The bulletin board");
  // Its texts in its own code tables, its dictionary's index behind the definitions.
  await web.press(page, "Enter");
  await web.waitForScreen(page, "modem  sang at night.", "Zero errors, quite exact.");
  await web.press(page, "h");
  await web.waitForScreen(page, "A box that whistles down the line.");
  assert.equal(await page.evaluate(() => document.title), "tales.exe");
  assert.deepEqual(page.errors, []);
});

test("damaged books and files that hold no book get the bare viewer's words", async () => {
  const sound = fs.readFileSync(dosBook);
  const changed = Buffer.from(sound);
  changed[changed.length - 40] ^= 0x10;  // a byte of a chapter's text, under the self-check sum
  const cases = [
    { name: "changed.exe", bytes: changed,
      screen: "changed has failed the self-verification test!!" },
    { name: "cut.exe", bytes: sound.subarray(0, 300),
      status: "ebook: cut.exe: This book is damaged: its executable header describes more than " +
              "the file holds (cut short, or changed in copying)" },
    { name: "notes.txt", bytes: Buffer.from("hi\n"),
      status: "ebook: notes.txt holds no book (neither one made by mkbook nor a DOS book)" },
  ];
  for (const { name, bytes, screen, status } of cases) {
    const page = await web.openPage(browser, readerPage);
    await page.waitForSelector("#picker:not([hidden])");
    if (screen) {
      await drop(page, name, bytes);
      await web.waitForScreen(page, screen, "computer virus");
    } else {
      // Picked with the page's file button, as the dropped ones go.
      const file = path.join(dir, name);
      fs.writeFileSync(file, bytes);
      await (await page.$("#book-file")).uploadFile(file);
      await page.waitForFunction(() => document.body.dataset.exitCode !== undefined);
      assert.equal(await statusText(page), status, name);
      assert.equal(await page.$eval("body", (body) => body.dataset.exitCode), "2", name);
      // The picker is offered again for another book.
      await page.waitForSelector("#picker:not([hidden])");
    }
    assert.deepEqual(page.errors, [], name);
    await page.close();
  }
});

test("on a touch screen: a tap clicks, a swipe scrolls, the key row and the question's text field",
     async () => {
  const lines = (name) => Array.from({ length: 100 }, (_, i) => `${name} line ${i + 1}\n`).join("");
  const book = web.buildBook(dir, {
    "book.toml": '[[chapter]]\ntitle = "Apples"\nfile = "apples.txt"\n' +
                 '[[chapter]]\ntitle = "Pears"\nfile = "pears.txt"\n',
    "apples.txt": lines("Apple"),
    "pears.txt": lines("Pear"),
  }, "orchard");
  const page = await web.openPage(browser);
  await page.setViewport({ width: 800, height: 560, hasTouch: true, isMobile: true });
  await page.goto("file://" + web.exportPage(dir, book));
  await web.waitForScreen(page, "Enter to Choose");
  const screen = await (await page.$("#screen")).boundingBox();
  const tapKey = async (label) => {
    const button = await page.$(`#keys button[data-key="${label}"], ` +
                                `#keys button[data-action="${label}"]`);
    const { x, y, width, height } = await button.boundingBox();
    await page.touchscreen.tap(x + width / 2, y + height / 2);
  };

  // The key row's Down moves the menu's highlight, a tap anywhere chooses it as a click does,
  // and PgDn pages.
  await tapKey("ArrowDown");
  await web.waitForScreen(page, "►  Pears");
  await page.touchscreen.tap(screen.x + screen.width / 2, screen.y + screen.height / 2);
  await web.waitForScreen(page, "Pear line 1", "Top= 1/100");

  await tapKey("PageDown");
  await web.waitForScreen(page, "Pear line 25", "Top= 25/100");

  // No key for F: "abc" opens the text field, and what is typed there goes to the reader, the
  // keys that end a question included. While a question takes a line after a touch the field
  // stays, even when "abc" asks it away, and it goes by itself once the question is answered.
  const typingHidden = () => page.$eval("#typing", (field) => field.hidden);
  assert.equal(await typingHidden(), true);
  await tapKey("keyboard");
  assert.equal(await page.evaluate(() => document.activeElement.id), "typing");
  await page.keyboard.type("f");
  await web.waitForScreen(page, "Find :");
  await tapKey("keyboard");
  assert.equal(await typingHidden(), false);
  assert.equal(await page.evaluate(() => document.activeElement.id), "typing");
  await page.keyboard.type("line 70");
  await page.keyboard.press("Enter");
  await web.waitForScreen(page, "Pear line 70", "Top= 70/100");
  await page.waitForFunction(() => document.getElementById("typing").hidden);
  assert.equal(await page.evaluate(() => document.activeElement.id), "screen");
  // Away from a question, "abc" opens the field and "abc" again closes it.
  await tapKey("keyboard");
  assert.equal(await typingHidden(), false);
  await tapKey("keyboard");
  assert.equal(await typingHidden(), true);

  // A swipe up of three times 24 pixels scrolls three lines on, while the finger is still down.
  // (Last: a tap straight after a swipe may stop the browser's fling and be taken by it.)
  await page.touchscreen.touchStart(screen.x + 300, screen.y + 300);
  await page.touchscreen.touchMove(screen.x + 300, screen.y + 260);
  await page.touchscreen.touchMove(screen.x + 300, screen.y + 228);
  await web.waitForScreen(page, "Pear line 73", "Top= 73/100");
  await page.touchscreen.touchEnd();
  assert.deepEqual(page.errors, []);
});
