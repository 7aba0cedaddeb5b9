// make bench's figures of the web reader in headless Chromium, for bench/web_beside_window.cpp:
// the page opened from the disk RUNS times, each in a page of its own (the browser already
// running, as a reader's is), and KEYS keys pressed in each, PgDn and PgUp in turn. Prints one
// line a figure, in milliseconds:
//   first MS   from the page's navigation to the first complete screen (its frame in the canvas
//              when the reader first waits for a key)
//   key MS     from a key's event in the page to its frame in the canvas
//
//   node web_page_bench.js PAGE.html RUNS KEYS      (NODE_PATH holds puppeteer-core)
"use strict";
const [file, runs, keys] = process.argv.slice(2);
const puppeteer = require("puppeteer-core");

// In the page before its own scripts: the times of the page script's frames and waits, taken
// around the calls the reader makes (no line of the page is changed).
function instrument() {
  localStorage.clear();  // no place kept by an earlier run: every run opens at the first page
  let shown = null;
  let lastFrameAt = 0;
  let keyAt = null;
  window.addEventListener("keydown", (event) => { keyAt = event.timeStamp; }, true);
  Object.defineProperty(globalThis, "ebookPage", {
    configurable: true,
    get: () => shown,
    set: (page) => {
      shown = page;
      const showFrame = page.showFrame;
      const waitForEvent = page.waitForEvent;
      page.showFrame = function () {
        const result = showFrame.apply(this, arguments);
        lastFrameAt = performance.now();
        return result;
      };
      page.waitForEvent = function () {
        if (globalThis.benchFirstScreen === undefined && this.frames > 0) {
          globalThis.benchFirstScreen = lastFrameAt;
        } else if (keyAt !== null && lastFrameAt > keyAt) {
          globalThis.benchKeyFrame = lastFrameAt - keyAt;
          keyAt = null;
        }
        return waitForEvent.apply(this, arguments);
      };
    },
  });
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: "new",
    args: ["--no-sandbox", "--allow-file-access-from-files"],
  });
  try {
    for (let run = 0; run < Number(runs); ++run) {
      const page = await browser.newPage();
      await page.setViewport({ width: 800, height: 560 });
      await page.evaluateOnNewDocument(instrument);
      await page.goto("file://" + file);
      await page.waitForFunction(() => globalThis.benchFirstScreen !== undefined,
                                 { timeout: 10000, polling: 5 });
      console.log("first " + (await page.evaluate(() => globalThis.benchFirstScreen)));
      await page.focus("#screen");
      for (let key = 0; key < Number(keys); ++key) {
        await page.evaluate(() => { globalThis.benchKeyFrame = undefined; });
        await page.keyboard.press(key % 2 === 0 ? "PageDown" : "PageUp");
        await page.waitForFunction(() => globalThis.benchKeyFrame !== undefined,
                                   { timeout: 10000, polling: 2 });
        console.log("key " + (await page.evaluate(() => globalThis.benchKeyFrame)));
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error("web_page_bench: " + error.message);
  process.exit(1);
});
