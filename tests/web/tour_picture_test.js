// The exported guide as the browser shows it: the canvas scaled in whole steps of its own pixels
// where the page holds it, crisp (every pixel of the picture a block of one colour, the canvas's
// own), and the largest 4:3 picture between borders where it does not. The picture of the whole
// page at one step is the README tour's (make tour sets EBOOK_TOUR_DIR to docs/tour).
"use strict";
const { test, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { execFileSync } = require("node:child_process");
const web = require("./web_page.js");

// The pixels of a PNG of 8-bit RGB or RGBA, not interlaced (what Chromium's screenshots are), as
// 0xRRGGBB numbers row by row.
function decodePng(png) {
  assert.equal(png.toString("latin1", 1, 4), "PNG");
  let at = 8;
  let width, height, channels;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, "8 bits a channel");
      assert.equal(body[12], 0, "not interlaced");
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, "RGB or RGBA");
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? rows[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rows[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  const pixel = (x, y) => {
    const i = y * stride + x * channels;
    return (rows[i] << 16) | (rows[i + 1] << 8) | rows[i + 2];
  };
  return { width, height, pixel };
}

let browser;
after(() => browser && browser.close());

test("the guide's page shows its screen in whole steps, crisp, or 4:3 between borders",
     async () => {
  browser = await web.launch();
  const dir = web.tempDir("tour");
  const guide = path.join(dir, "guide");
  execFileSync(process.env.MKBOOK, ["build", path.join(process.env.SAMPLES_DIR, "guide"), "-o",
                                    guide], { stdio: "pipe" });
  const page = await web.openPage(browser, web.exportPage(dir, guide), { width: 760, height: 500 });
  await web.waitForScreen(page, "This book runs programs the web reader does not run.");
  await web.press(page, "Enter");
  await web.waitForScreen(page, "A Guide to the Reader", "Enter to Choose");
  await page.evaluate(() => document.activeElement.blur());  // no focus ring in the picture
  const canvas = await page.evaluate(() => {
    const screen = document.getElementById("screen");
    const image = screen.getContext("2d").getImageData(0, 0, screen.width, screen.height);
    return Array.from(new Uint32Array(image.data.buffer), (abgr) =>
      ((abgr & 0xff) << 16) | (abgr & 0xff00) | ((abgr >> 16) & 0xff));
  });

  const cases = [
    { width: 760, height: 500, steps: 1, tour: true },
    { width: 1500, height: 900, steps: 2 },
    { width: 640, height: 560, fourThree: true },
  ];
  for (const { width, height, steps, tour, fourThree } of cases) {
    const which = `${width} x ${height}`;
    await page.setViewport({ width, height });
    const box = await (await page.$("#screen")).boundingBox();
    if (fourThree) {
      assert.ok(box.width < 720, which);
      assert.ok(Math.abs(box.width * 3 - box.height * 4) < 4, `${which}: ${JSON.stringify(box)}`);
      assert.ok(Math.abs(box.x * 2 + box.width - width) < 2, `${which}: centred`);
      continue;
    }
    assert.deepEqual([box.width, box.height], [720 * steps, 400 * steps], which);
    const png = await page.screenshot({ type: "png" });
    const shot = decodePng(png);
    const left = Math.round(box.x);
    const top = Math.round(box.y);
    const wrong = [];
    for (let y = 0; y < 400 * steps && wrong.length < 5; ++y) {
      for (let x = 0; x < 720 * steps && wrong.length < 5; ++x) {
        const want = canvas[Math.floor(y / steps) * 720 + Math.floor(x / steps)];
        const got = shot.pixel(left + x, top + y);
        if (got !== want) {
          wrong.push(`${which}: pixel ${x},${y} of the screen is ${got.toString(16)}, its ` +
                     `canvas pixel ${want.toString(16)}`);
        }
      }
    }
    assert.deepEqual(wrong, []);
    if (tour && process.env.EBOOK_TOUR_DIR) {
      fs.writeFileSync(path.join(process.env.EBOOK_TOUR_DIR, "web.png"), png);
      console.log(path.join(process.env.EBOOK_TOUR_DIR, "web.png"));
    }
  }
  assert.deepEqual(page.errors, []);
});
