// touch.test.mjs: the game played with a finger on a touch screen: a tap is a click where the
// finger lifts, a press held half a second is the right button (the menu).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './helpers.mjs';

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

const viewport = { width: 900, height: 700 };

async function tap(page, x, y) {
  const p = await h.pagePoint(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

// A finger put down at (x, y), held `ms`, lifted; `to` moves it first.
async function hold(page, cdp, x, y, ms, to = null) {
  const p = await h.pagePoint(page, x, y);
  const point = (q) => [{ x: q.x, y: q.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(p) });
  if (to) {
    const q = await h.pagePoint(page, ...to);
    for (let i = 1; i <= 5; i++) {
      await h.sleep(20);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
        touchPoints: point({ x: p.x + (q.x - p.x) * i / 5, y: p.y + (q.y - p.y) * i / 5 }) });
    }
  }
  await h.sleep(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

const menuTitle = { x0: 153, y0: 63, x1: 270, y1: 69 };  // the main menu's title bar, light blue
async function menuShown(page) {
  await h.quiet(page);
  return h.share(await h.screenRgb(page), menuTitle, h.colour.lightBlue) > 0.95;
}

test('a tap presses a button, a long press opens the menu, a short one does not', async () => {
  const context = await browser.newContext({ viewport, hasTouch: true });
  const page = await h.openGame(context, server.url, { args: '/N' });
  const cdp = await context.newCDPSession(page);
  await h.quiet(page);
  assert.equal(await menuShown(page), true, 'the menu is up at start');
  // OK needs a puzzle: a Drag 'n click one, loaded with the keys, whose board starts empty.
  for (const key of ['l', 'Enter', 'Enter', 'ArrowDown', 'Enter', 'Enter']) {
    await h.press(page, key);
    await h.quiet(page);
  }
  await tap(page, 440, 140);  // OK
  assert.equal(await menuShown(page), false, 'the tap on OK closed the menu');
  await hold(page, cdp, 320, 250, 150);
  assert.equal(await menuShown(page), false, 'a short press is a tap, not the menu');
  const hint = page.locator('#touch-hint');
  assert.ok(await hint.isVisible(), 'a line tells a touch player about the long press');
  await hold(page, cdp, 320, 250, 700);
  assert.equal(await menuShown(page), true, 'a long press opened the menu');
  assert.equal(await hint.isVisible(), false, 'the line has gone after the first long press');
  // A finger that moves while held is no long press: it lifts as a click where it ends (OK).
  await hold(page, cdp, 300, 200, 700, [440, 140]);
  assert.equal(await menuShown(page), false, 'the finger carried to OK closed the menu');
  await page.reload();
  await page.waitForFunction(() => window.jigsawPage && window.jigsawPage.ready, null, { timeout: 30000 });
  assert.equal(await hint.isVisible(), false, 'and stays away');
  await context.close();
});

test('CITY.PCX at level 1 Tiled, solved by tapping the exchanges', async () => {
  const context = await browser.newContext({ viewport, hasTouch: true });
  const page = await h.openGame(context, server.url, { args: '/N' });
  const save = await h.loadTiledAndSave(page);
  const { swaps, columns, rows } = h.solvingExchanges(save);
  assert.ok(swaps.length > 5, 'the pieces were shuffled');
  const w = 640 / columns, hgt = 350 / rows;
  const centre = ([c, r]) => [Math.floor((c - 1) * w + w / 2), Math.floor((r - 1) * hgt + hgt / 2)];
  const tonesBefore = await page.evaluate(() => window.jigsawPage.tones.length);
  for (const [a, b] of swaps) {
    await tap(page, ...centre(a));
    await h.quiet(page, 120);
    await tap(page, ...centre(b));
    await h.quiet(page, 120);
  }
  // The completion tune plays once the last piece is in.
  await h.completionTune(page, tonesBefore);
  await context.close();
});
