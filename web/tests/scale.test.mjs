// scale.test.mjs: the page scales the screen as the desktop does: sharp by default (a whole
// multiple drawn with nearest pixels, smoothed the rest of the way), fit and integer on request.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './helpers.mjs';

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

// What the page shows: the shown canvas's size and visibility, the game canvas's box.
async function layout(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const shown = document.getElementById('shown');
    const box = screen.getBoundingClientRect();
    return {
      scaling: window.jigsawPage.scaling, lines: screen.height,
      shownVisible: !shown.hidden && getComputedStyle(shown).display !== 'none',
      screenOpacity: getComputedStyle(screen).opacity,
      shownW: shown.width, shownH: shown.height, boxW: box.width, boxH: box.height,
    };
  });
}

const cases = [
  // viewport, args, what the page must do
  { viewport: { width: 1200, height: 900 }, args: '/N', scaling: 'sharp' },
  { viewport: { width: 1200, height: 900 }, args: '/N --scale fit', scaling: 'fit' },
  { viewport: { width: 1500, height: 1100 }, args: '/N --scale integer', scaling: 'integer' },
];

for (const c of cases) {
  test(`--scale ${c.scaling} at ${c.viewport.width} x ${c.viewport.height}`, async () => {
    const context = await browser.newContext({ viewport: c.viewport });
    const page = await h.openGame(context, server.url, { args: c.args });
    await h.quiet(page);
    const l = await layout(page);
    assert.equal(l.scaling, c.scaling);
    assert.ok(Math.abs(l.boxW / l.boxH - 4 / 3) < 0.01, `4:3, not ${l.boxW} x ${l.boxH}`);
    if (c.scaling === 'sharp') {
      // The largest whole multiple of 640 x 350 inside the shown size, each way.
      assert.ok(l.shownVisible);
      assert.equal(l.screenOpacity, '0');
      assert.equal(l.shownW, 640 * Math.floor(l.boxW / 640));
      assert.equal(l.shownH, l.lines * Math.floor(l.boxH / l.lines));
      // It shows the game's own pixels: at the middle of screen pixel (x, y), a block of the
      // multiple, the shown canvas has the colour the game canvas has there.
      const same = await page.evaluate(() => {
        const screen = document.getElementById('screen');
        const shown = document.getElementById('shown');
        const kx = shown.width / screen.width, ky = shown.height / screen.height;
        const a = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
        const b = shown.getContext('2d').getImageData(0, 0, shown.width, shown.height).data;
        let differ = 0;
        for (let y = 0; y < screen.height; y += 7) {
          for (let x = 0; x < screen.width; x += 5) {
            const i = (y * screen.width + x) * 4;
            const j = ((y * ky + Math.floor(ky / 2)) * shown.width + x * kx + Math.floor(kx / 2)) * 4;
            if (a[i] !== b[j] || a[i + 1] !== b[j + 1] || a[i + 2] !== b[j + 2]) differ++;
          }
        }
        return differ;
      });
      assert.equal(same, 0);
    } else {
      assert.equal(l.shownVisible, false);
      assert.equal(l.screenOpacity, '1');
    }
    if (c.scaling === 'integer') assert.equal(l.boxW % 640, 0, `a whole multiple, not ${l.boxW}`);
    await context.close();
  });
}
