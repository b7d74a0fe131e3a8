// titles.test.mjs: the page starts with the two title screens; a click cuts each one short.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './helpers.mjs';

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

// A rough fingerprint of what the screen shows: how many pixels of each colour.
function histogram(screen) {
  const counts = new Map();
  for (let i = 0; i < screen.data.length; i += 3) {
    const key = (screen.data[i] << 16) | (screen.data[i + 1] << 8) | screen.data[i + 2];
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  return counts;
}

function mostlyBlack(screen) {
  return (histogram(screen).get(0) || 0) / (screen.width * screen.height) > 0.7;
}

test('both title screens show, each until a click, then the main menu', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await h.openGame(context, server.url);
  const firstMs = await page.evaluate(() => window.jigsawPage.firstFrameMs);
  console.log(`# first title frame ${firstMs.toFixed(0)} ms after the page started`);
  assert.ok(firstMs < 10000, 'the first title came within 10 s');

  await h.parkPointer(page);
  await h.quiet(page);
  const first = await h.screenRgb(page);
  assert.equal(first.height, 350, 'the titles use the 350-line screen');
  assert.ok(!mostlyBlack(first), 'the first title has a picture');

  // Without input the title stays (it would for seconds).
  await h.sleep(1000);
  assert.deepEqual((await h.screenRgb(page)).data, first.data, 'the first title stays without input');

  const clicked = Date.now();
  await h.click(page, 320, 175);
  await page.waitForFunction((n) => window.jigsawPage.frames > n, await page.evaluate(() => window.jigsawPage.frames));
  await h.parkPointer(page);
  await h.quiet(page);
  const second = await h.screenRgb(page);
  assert.ok(Date.now() - clicked < 3000, 'the click ended the first title at once');
  assert.ok(!mostlyBlack(second), 'the second title has a picture');
  assert.notDeepEqual(second.data, first.data, 'the second title is another picture');

  await h.click(page, 320, 175);
  await h.parkPointer(page);
  await h.quiet(page);
  const menu = await h.screenRgb(page);
  assert.ok(mostlyBlack(menu), 'after the titles the screen is cleared');
  assert.ok(h.share(menu, { x0: 153, y0: 63, x1: 270, y1: 69 }, h.colour.lightBlue) > 0.95, 'the main menu is up');
  await context.close();
});

test('a key cuts the titles short as a click does', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await h.openGame(context, server.url);
  await h.quiet(page);
  await h.press(page, ' ');
  await h.quiet(page);
  await h.press(page, ' ');
  await h.parkPointer(page);
  await h.quiet(page);
  const menu = await h.screenRgb(page);
  assert.ok(h.share(menu, { x0: 153, y0: 63, x1: 270, y1: 69 }, h.colour.lightBlue) > 0.95, 'the main menu is up');
  await context.close();
});
