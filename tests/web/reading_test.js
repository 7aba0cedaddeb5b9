// Reading in headless Chromium: the exported guide walked through from its first screen to its
// end, its place kept across a reload, printing and Print to Disk through the browser, a command
// chapter that runs nothing, and no request leaving the page.
"use strict";
const { test, after, before } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const web = require("./web_page.js");

let browser;
let dir;
let guidePage;
before(async () => {
  browser = await web.launch();
  dir = web.tempDir("reading");
  const guide = path.join(dir, "guide");
  execFileSync(process.env.MKBOOK, ["build", path.join(process.env.SAMPLES_DIR, "guide"), "-o",
                                    guide], { stdio: "pipe" });
  guidePage = web.exportPage(dir, guide);
});
after(() => browser && browser.close());

// Past the box of the guide's start command, at its menu.
async function openGuide(page) {
  await web.waitForScreen(page, "This book runs programs the web reader does not run.");
  await web.press(page, "Enter");
  await web.waitForScreen(page, "A Guide to the Reader", "Enter to Choose");
}

function counter(rows) {
  const status = rows[24].match(/Top=\s*(\d+)\/(\d+)/);
  assert.ok(status, "no line counter on row 25: " + rows[24]);
  return Number(status[1]);
}

test("the guide read through: menu, a chapter, scrolling, find, a definition, leaving", async () => {
  const page = await web.openPage(browser, guidePage);
  await openGuide(page);
  await web.press(page, "ArrowDown", "ArrowDown", "ArrowDown", "Enter");
  await web.waitForScreen(page, "Hypertext words and the dictionary", "A book may carry a");
  assert.equal(counter(await web.rows(page)), 1);

  await web.press(page, "PageDown");
  await web.waitForScreen(page, "Marking words");
  assert.ok(counter(await web.rows(page)) > 1);
  await web.press(page, "Home");
  assert.equal(counter(await web.rows(page)), 1);

  // F asks on row 25; the window moves to the line found.
  await web.press(page, "f");
  await web.waitForScreen(page, "Find :");
  await page.keyboard.type("tilde");
  await web.press(page, "Enter");
  await web.waitForScreen(page, "author writes a tilde right before it");
  assert.ok(counter(await web.rows(page)) > 1);

  // H lists the hyperwords on the screen; Enter shows the first one's definition over the page.
  await web.press(page, "Home", "h");
  await web.waitForScreen(page, "dictionary", "hyperword", "run a command");
  await web.press(page, "Enter");
  await web.waitForScreen(page, "The list of words a book defines");
  // A key closes the definition, back to the list; Esc closes the list.
  await web.press(page, "Escape");
  await web.waitForScreen(page, "►  dictionary");
  await web.press(page, "Escape");
  await web.waitForScreen(page, "lists the hyperwords on the screen and shows the one");

  await web.press(page, "q");
  await web.waitForScreen(page, "Enter to Choose");
  await page.keyboard.press("Escape");  // the reader ends: nothing waits for a key any more
  await page.waitForFunction(() => document.body.dataset.exitCode !== undefined);
  assert.equal(await page.$eval("body", (body) => body.dataset.exitCode), "0");
  assert.match(await page.$eval("#status", (status) => status.textContent), /The book has ended/);
  assert.deepEqual(page.errors, []);
});

// The mouse over the canvas goes through the same tracker as in the window and the terminal:
// with any button held (the middle one too) a move into another cell scrolls a line, without
// one it does nothing, and a wheel notch is a line.
test("the wheel and a drag with the middle button held scroll the chapter", async () => {
  const page = await web.openPage(browser, guidePage);
  await openGuide(page);
  await web.press(page, "ArrowDown", "ArrowDown", "ArrowDown", "Enter");
  await web.waitForScreen(page, "Hypertext words and the dictionary");
  const box = await page.$eval("#screen", (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width / 80, height: r.height / 25 };
  });
  const to = (column, row) => () =>
    page.mouse.move(box.x + (column - 0.5) * box.width, box.y + (row - 0.5) * box.height);
  const middle = (down) => () => page.mouse[down ? "down" : "up"]({ button: "middle" });
  const steps = [  // what the hand does, and the top line the counter shows after it
    [[to(10, 10), to(10, 14)], 1],
    [[middle(true), to(10, 17)], 2],
    [[to(12, 20)], 3],
    [[to(12, 19), middle(false)], 2],
    [[to(12, 10)], 2],
    [[() => page.mouse.wheel({ deltaY: 300 })], 5],
  ];
  for (const [hands, top] of steps) {
    for (const hand of hands) {
      await hand();
      await page.waitForFunction(() => ebookPage.idle(), { timeout: 8000, polling: 10 });
    }
    assert.equal(counter(await web.rows(page)), top, hands.map(String).join(", "));
  }
  assert.deepEqual(page.errors, []);
});

test("the place in a chapter is kept in the browser's storage across a reload", async () => {
  const page = await web.openPage(browser, guidePage);
  await openGuide(page);
  await web.press(page, "ArrowDown", "Enter");
  await web.waitForScreen(page, "Reading a page");
  await web.press(page, "PageDown", "PageDown");
  const top = counter(await web.rows(page));
  assert.ok(top > 1);

  await page.reload();
  await openGuide(page);
  const stored = await page.evaluate(() => Object.keys(localStorage)
    .filter((key) => key.startsWith("ebook/"))
    .map((key) => [key, atob(localStorage.getItem(key)).length]));
  assert.equal(stored.length, 1, JSON.stringify(stored));
  assert.match(stored[0][0], /\/guide\.BMK$/);
  assert.equal(stored[0][1], 500);

  await web.press(page, "ArrowDown", "Enter");
  await web.waitForScreen(page, "You have already started this Chapter. Resume (y/n) ?");
  await web.press(page, "y");
  await web.waitForScreen(page, "Top=");
  assert.equal(counter(await web.rows(page)), top);
});

test("printing opens the browser's print of the lines, Print to Disk downloads the chapter",
     async () => {
  const more = Array.from({ length: 27 }, (_, i) => `Line ${i + 4}`);
  const book = web.buildBook(dir, {
    "book.toml": '[[chapter]]\ntitle = "Notes"\nfile = "notes.txt"\n',
    "notes.txt": "Plain line\nA |marked| word\ncafé with `emphasis`\n" + more.join("\n") + "\n",
  }, "notes");
  const downloads = path.join(dir, "downloads");
  fs.mkdirSync(downloads);
  const page = await web.openPage(browser);
  await page.evaluateOnNewDocument(() => {
    window.printed = [];
    window.print = () => window.printed.push(document.getElementById("printout").textContent);
  });
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.goto("file://" + web.exportPage(dir, book));
  await web.waitForScreen(page, "Plain line");

  // P prints the lines on the screen, Alt-P the whole chapter; the marks are taken out.
  await web.press(page, "ArrowDown", "p");
  await page.waitForFunction(() => window.printed.length === 1);
  await web.press(page, "Alt+p");
  await page.waitForFunction(() => window.printed.length === 2);
  const stripped = ["Plain line", "A marked word", "café with emphasis", ...more];
  const job = (lines) => lines.join("\n") + "\n\n";
  assert.deepEqual(await page.evaluate(() => window.printed),
                   [job(stripped.slice(1, 25)), job(stripped)]);

  await web.press(page, "Alt+d");
  await web.waitForScreen(page, "Filename :");
  await page.keyboard.type("chapter.txt");
  await web.press(page, "Enter");
  const file = path.join(downloads, "chapter.txt");
  for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
  assert.deepEqual(fs.readFileSync(file),
                   Buffer.from("Plain line\r\nA marked word\r\ncaf\x82 with emphasis\r\n" +
                               more.map((line) => line + "\r\n").join(""), "latin1"));
  // The name probe made and erased before the chapter was written is never offered.
  assert.deepEqual(fs.readdirSync(downloads), ["chapter.txt"]);
  assert.deepEqual(page.errors, []);
});

test("a command chapter says once that its program is not run, and runs nothing", async () => {
  const book = web.buildBook(dir, {
    "book.toml": '[[chapter]]\ntitle = "Text"\nfile = "text.txt"\n' +
                 '[[chapter]]\ntitle = "Run"\nfile = "run.txt"\n',
    "text.txt": "Some text\n",
    "run.txt": "# echo run\n",
  }, "commands");
  const page = await web.openPage(browser, web.exportPage(dir, book));
  await web.waitForScreen(page, "Enter to Choose");
  await web.press(page, "ArrowDown", "Enter");
  await web.waitForScreen(page, "This book runs programs the web reader does not run.");
  await web.press(page, "Enter");
  await web.waitForScreen(page, "Enter to Choose");
  // Chosen again, it goes on as if refused, without a box.
  await web.press(page, "Enter");
  await web.waitForScreen(page, "Enter to Choose");
  assert.ok(!(await web.rows(page)).some((row) => row.includes("does not run")));
  assert.deepEqual(page.errors, []);
});

test("no request leaves the page, and its policy forbids any", async () => {
  const page = await web.openPage(browser, guidePage);
  await openGuide(page);
  const html = fs.readFileSync(guidePage, "utf8");
  assert.doesNotMatch(html, /https?:\/\/|\/\/[a-z0-9-]+\.[a-z]{2,}/i);
  assert.match(html, /http-equiv="Content-Security-Policy" content="default-src 'none';/);
  const blocked = await page.evaluate(() => new Promise((resolve) => {
    document.addEventListener("securitypolicyviolation", (event) => resolve(event.violatedDirective));
    fetch("https://example.com/").catch(() => {});
  }));
  assert.equal(blocked, "connect-src");
  assert.deepEqual(page.requests, ["file://" + guidePage]);
});
