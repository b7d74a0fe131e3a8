// menu.test.mjs: the main menu in the page: its colours where it stands, opened by the right
// button and by F10, clicks landing where they were aimed at any window size, keys kept from the browser.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './helpers.mjs';

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

// Rectangles of the menu on the 640 x 350 screen and the colour most of each shows.
const menuRegions = [
  { name: 'title bar left of the caption', x0: 153, y0: 63, x1: 270, y1: 69, colour: 'lightBlue', least: 0.95 },
  { name: 'title bar right of the caption', x0: 370, y0: 63, x1: 482, y1: 69, colour: 'lightBlue', least: 0.95 },
  { name: 'window face', x0: 153, y0: 72, x1: 482, y1: 148, colour: 'lightGrey', least: 0.6 },
  { name: '[L]oad button face', x0: 162, y0: 81, x1: 228, y1: 90, colour: 'lightGrey', least: 0.8 },
  { name: 'OK button face', x0: 405, y0: 135, x1: 471, y1: 144, colour: 'lightGrey', least: 0.85 },
  { name: 'screen left of the menu', x0: 0, y0: 0, x1: 148, y1: 330, colour: 'black', least: 1 },
  { name: 'screen above the menu', x0: 0, y0: 0, x1: 600, y1: 57, colour: 'black', least: 1 },
  { name: 'screen below the menu', x0: 0, y0: 154, x1: 600, y1: 330, colour: 'black', least: 1 },
  { name: 'screen right of the menu', x0: 488, y0: 0, x1: 639, y1: 330, colour: 'black', least: 1 },
];

function checkMenu(screen, where) {
  for (const r of menuRegions) {
    const s = h.share(screen, r, h.colour[r.colour]);
    assert.ok(s >= r.least, `${where}: ${r.name} is ${(s * 100).toFixed(1)} % ${r.colour}, expected at least ${r.least * 100} %`);
  }
}

async function menuShown(page) {
  const s = await h.screenRgb(page);
  return h.share(s, menuRegions[0], h.colour.lightBlue) > 0.95;
}

// Each size gives another CSS scale; a click must still land on the pixel aimed at.
const viewports = [
  { width: 1000, height: 800 },
  { width: 700, height: 420 },
  { width: 1600, height: 1000 },
];

for (const viewport of viewports) {
  test(`menu colours, right click and F10 at ${viewport.width} x ${viewport.height}`, async () => {
    const context = await browser.newContext({ viewport });
    const page = await h.openGame(context, server.url, { args: '/N' });

    // The screen keeps 4:3 and sharp pixels whatever the window.
    const box = await page.locator('#screen').boundingBox();
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `the screen is ${box.width} x ${box.height}`);
    assert.equal(await page.locator('#screen').evaluate((c) => getComputedStyle(c).imageRendering), 'pixelated');
    assert.equal(await page.locator('#screen').evaluate((c) => getComputedStyle(c).cursor), 'none');

    await h.parkPointer(page);
    await h.quiet(page);
    checkMenu(await h.screenRgb(page), 'at start');

    // With no puzzle OK is refused; a Drag 'n click puzzle loaded, whose board starts empty.
    await h.click(page, 440, 140);
    await h.parkPointer(page);
    await h.quiet(page);
    assert.equal(await menuShown(page), true, 'OK with no puzzle left the menu open');
    for (const key of ['Enter', 'l', 'Enter', 'Enter', 'ArrowDown', 'Enter', 'Enter']) {
      await h.press(page, key);  // the refusal, Load, the file, level 1, Drag 'n click, "loaded"
      await h.quiet(page);
    }
    await h.parkPointer(page);
    await h.quiet(page);
    checkMenu(await h.screenRgb(page), 'over the empty board');

    // A click on OK closes the menu: the screen is empty.
    await h.click(page, 440, 140);
    await h.parkPointer(page);
    await h.quiet(page);
    assert.equal(await menuShown(page), false, 'OK closed the menu');

    // The right button brings it back, where it was.
    await h.click(page, 320, 250, 'right');
    await h.parkPointer(page);
    await h.quiet(page);
    checkMenu(await h.screenRgb(page), 'after the right click');

    await h.press(page, 'Enter');
    await h.quiet(page);
    assert.equal(await menuShown(page), false, 'Enter closed the menu');

    await h.press(page, 'F10');
    await h.parkPointer(page);
    await h.quiet(page);
    checkMenu(await h.screenRgb(page), 'after F10');
    await context.close();
  });
}

// Keys the browser has a use of: the page keeps it for the game, except reloading and the like.
const keys = [
  { key: 'ArrowDown', kept: true }, { key: 'ArrowUp', kept: true }, { key: 'ArrowLeft', kept: true },
  { key: 'ArrowRight', kept: true }, { key: 'Space', kept: true }, { key: 'PageDown', kept: true },
  { key: 'F1', kept: true }, { key: 'F10', kept: true }, { key: 'Backspace', kept: true },
  { key: 'F5', kept: false }, { key: 'Control+KeyR', kept: false }, { key: 'F12', kept: false },
];

test('keys the browser would use go to the game; reload keys stay the browser\'s', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 500 } });
  const page = await h.openGame(context, server.url, { args: '/N' });
  // A tall page that could scroll, and a listener after the game's that sees what it decided.
  await page.evaluate(() => {
    document.body.style.overflow = 'auto';
    const spacer = document.createElement('div');
    spacer.style.height = '3000px';
    document.body.appendChild(spacer);
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push([e.code, e.defaultPrevented]));
    // The test itself must not reload: it stops the keys it sends once the game has passed them by.
    window.addEventListener('keydown', (e) => { if (e.code === 'F5' || e.code === 'KeyR') e.preventDefault(); });
  });
  await h.quiet(page);
  for (const { key } of keys) {
    if (key === 'F1') continue;  // below, with the help window it opens
    await page.keyboard.press(key);
    await h.sleep(80);
  }
  const seen = await page.evaluate(() => window.keysSeen);
  for (const { key, kept } of keys) {
    if (key === 'F1') continue;
    const code = key.split('+').pop();
    const entry = seen.find(([c]) => c === code);
    assert.ok(entry, `${key} reached the page`);
    assert.equal(entry[1], kept, `${key} ${kept ? 'is' : 'is not'} kept from the browser`);
  }
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page did not scroll');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the game kept the focus');

  // F1 opens the game's help, not the browser's.
  await h.press(page, 'Escape', 'Escape');
  await h.quiet(page);
  const before = await h.screenRgb(page);
  await page.keyboard.press('F1');
  await h.quiet(page);
  const after = await h.screenRgb(page);
  assert.notDeepEqual(after.data, before.data, 'F1 changed the game\'s screen');
  assert.equal((await page.evaluate(() => window.keysSeen)).find(([c]) => c === 'F1')[1], true);
  await context.close();
});
