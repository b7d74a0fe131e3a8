// tall.test.mjs: a 480-line picture in the page: the screen switches to 480 lines, stays 4:3, and
// clicks still land on the cells aimed at; look-alike pieces count as in place.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './helpers.mjs';

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

// Five flat bands, one a row of level-1 cells (96 lines each): the pieces of a band look alike.
// (The game tells pieces apart by checksums of their plane bytes; these colour numbers differ
// where it looks.)
const bands = [1, 4, 6, 8, 12];
const palette = Array.from({ length: 16 }, () => [255, 255, 255]);
palette[0] = [0, 0, 0];
[[255, 0, 0], [0, 170, 0], [0, 0, 255], [255, 255, 85], [255, 85, 255]].forEach((rgb, i) => { palette[bands[i]] = rgb; });
const pixels = new Uint8Array(640 * 480);
for (let y = 0; y < 480; y++) pixels.fill(bands[Math.floor(y / 96)], y * 640, (y + 1) * 640);

test('a 480-line picture solved by clicks at 4:3, look-alike pieces in each other\'s places', async () => {
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  const page = await h.openGame(context, server.url, { args: '/N' });
  const result = await page.evaluate(() => window.jigsawPage.lastImport);
  assert.equal(result, null);
  await page.setInputFiles('#pick', { name: 'bands.pcx', mimeType: 'image/x-pcx', buffer: h.encodePcx(640, 480, pixels, palette) });
  await page.waitForFunction(() => window.jigsawPage.lastImport);

  // The list: BANDS, CITY, ...: the first row, which Enter takes.
  await h.quiet(page);
  await h.press(page, 'l');
  await h.quiet(page);
  for (const step of ['BANDS.PCX', 'level 1', 'Tiled', 'loaded and cut']) {
    await h.press(page, 'Enter');
    await h.quiet(page);
  }
  await h.press(page, 's');
  await h.quiet(page);
  await h.press(page, 'Enter', 'Enter');
  await h.quiet(page);
  assert.equal(await page.evaluate(() => window.jigsawPage.lines), 480, 'the 480-line screen is up');
  const box = await page.locator('#screen').boundingBox();
  assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `the screen is ${box.width} x ${box.height}`);

  const save = h.decodeSave(await h.readGameFile(page, 'BANDS.PZF'));
  const classes = new Set(save.classTable.slice(1, 26));
  assert.equal(classes.size, 5, 'the pieces of a band are one class');
  const { swaps, columns, rows } = h.solvingExchanges(save);
  assert.deepEqual([columns, rows], [5, 5]);
  const centre = ([c, r]) => [(c - 1) * 128 + 64, (r - 1) * 96 + 48];
  for (const [a, b] of swaps) {
    await h.click(page, ...centre(a));
    await h.quiet(page, 120);
    await h.click(page, ...centre(b));
    await h.quiet(page, 120);
  }
  // Complete: the tune, the box; then the bands as they were drawn.
  await h.completionTune(page);
  await h.silence(page, 600);
  await h.quiet(page);
  await h.press(page, 'Enter');
  await h.quiet(page);
  await h.moveTo(page, 600, 450);
  await h.quiet(page);
  const screen = await h.screenRgb(page);
  let wrong = 0;
  for (let y = 0; y < 480; y++) {
    for (let x = 0; x < 640; x++) {
      if (x >= 512 && y >= 383) continue;  // the last cell: the pointer and its frame
      const want = palette[pixels[y * 640 + x]];
      const i = (y * 640 + x) * 3;
      if (screen.data[i] !== want[0] || screen.data[i + 1] !== want[1] || screen.data[i + 2] !== want[2]) wrong++;
    }
  }
  assert.equal(wrong, 0, 'the screen shows the bands in order');
  await context.close();
});
