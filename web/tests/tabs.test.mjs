// tabs.test.mjs: several tabs of the game in one browser profile share one folder: what any tab
// saves or adds is kept, reaches the other tabs while they run, and is listed by their [L]oad.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as h from './helpers.mjs';

const samples = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'pictures');
let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

// Loads the picture `downs` rows below the first of [L]oad's list at level 1, Tiled, and saves it.
async function loadAndSave(page, downs) {
  await h.quiet(page);
  await h.press(page, 'l');
  await h.quiet(page);
  for (let i = 0; i < downs; i++) await h.press(page, 'ArrowDown');
  for (const step of ['file', 'level 1', 'Tiled', 'loaded and cut', 's', 'the "saved" box', 'OK']) {
    await h.press(page, step === 's' ? 's' : 'Enter');
    await h.quiet(page);
  }
  await page.evaluate(() => window.jigsawPage.flush());
}

async function upload(page, file) {
  await page.evaluate(() => { window.jigsawPage.lastImport = null; });
  await page.setInputFiles('#pick', file);
  await page.waitForFunction(() => window.jigsawPage.lastImport, null, { timeout: 30000 });
  await page.evaluate(() => window.jigsawPage.flush());
  return page.evaluate(() => window.jigsawPage.lastImport);
}

// Waits until the tab's folder holds every one of `names`.
async function holds(page, names) {
  await page.waitForFunction((names) => {
    const have = window.Module.FS.readdir('/puzzles');
    return names.every((n) => have.includes(n));
  }, names, { timeout: 10000, polling: 50 });
}

test('two tabs: each one\'s save is kept, and each tab has the other\'s', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const older = await h.openGame(context, server.url, { args: '/N' });
  const newer = await h.openGame(context, server.url, { args: '/N' });
  await loadAndSave(newer, 0);  // CITY
  await loadAndSave(older, 4);  // CITY, DRAUGHTS, FRACTAL, ISLAND, VALLEY
  const city = await h.readGameFile(newer, 'CITY.PZF');
  const valley = await h.readGameFile(older, 'VALLEY.PZF');
  assert.ok(city && valley, 'each tab saved');
  await holds(older, ['CITY.PZF']);
  await holds(newer, ['VALLEY.PZF']);
  assert.deepEqual(await h.readGameFile(older, 'CITY.PZF'), city);
  assert.deepEqual(await h.readGameFile(newer, 'VALLEY.PZF'), valley);

  // A tab opened now finds both saves as they were written, and the older tab's saving again
  // (its folder now holds the newer tab's save) loses nothing either.
  const third = await h.openGame(context, server.url, { args: '/N' });
  assert.deepEqual(await h.readGameFile(third, 'CITY.PZF'), city);
  assert.deepEqual(await h.readGameFile(third, 'VALLEY.PZF'), valley);
  await third.close();
  await h.press(older, 'F10');  // the menu, over the puzzle in play
  await h.quiet(older);
  await h.press(older, 's');
  await h.quiet(older);
  await h.press(older, 'Enter');
  await h.quiet(older);
  await older.evaluate(() => window.jigsawPage.flush());
  await Promise.all([older.close(), newer.close()]);
  const last = await h.openGame(context, server.url, { args: '/N' });
  assert.deepEqual(await h.readGameFile(last, 'CITY.PZF'), city);
  assert.deepEqual(await h.readGameFile(last, 'VALLEY.PZF'), valley);
  await context.close();
});

test('three tabs: pictures added in two and a save in the third reach all three, and [L]oad lists them', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const tabs = [];
  for (let i = 0; i < 3; i++) tabs.push(await h.openGame(context, server.url, { args: '/N' }));
  const [a, b, c] = tabs;
  const loadedAt = await c.evaluate(() => performance.timeOrigin);
  // Each tab's [L]oad has been opened once before anything is added.
  for (const tab of tabs) {
    await h.quiet(tab);
    await h.press(tab, 'l');
    await h.quiet(tab);
    await h.press(tab, 'Escape');
  }

  const png = await a.evaluate(async () => {
    const canvas = new OffscreenCanvas(320, 200);
    const g = canvas.getContext('2d');
    ['#ff0000', '#0000ff'].forEach((colour, i) => { g.fillStyle = colour; g.fillRect(0, i * 100, 320, 100); });
    const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
    return btoa(String.fromCharCode(...bytes));
  });
  const island = fs.readFileSync(path.join(samples, 'ISLAND.PCX'));
  assert.deepEqual(await upload(a, { name: 'hills.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64') }),
    { added: ['HILLS.PCX'], errors: [] });
  assert.deepEqual(await upload(b, { name: 'beach.pcx', mimeType: 'image/x-pcx', buffer: island }),
    { added: ['BEACH.PCX'], errors: [] });
  for (const tab of tabs) await holds(tab, ['HILLS.PCX', 'BEACH.PCX']);
  // The third tab's list, read again as it opens: BEACH, CITY, DRAUGHTS, ...
  await loadAndSave(c, 1);
  assert.ok(await h.readGameFile(c, 'CITY.PZF'), 'CITY, the second row, was loaded and saved');
  const hills = await h.readGameFile(a, 'HILLS.PCX');
  assert.deepEqual(await h.readGameFile(c, 'HILLS.PCX'), hills);
  assert.deepEqual(await h.readGameFile(c, 'BEACH.PCX'), new Uint8Array(island));

  // The third tab, never reloaded, loads the picture the second added.
  await h.press(c, 'F10');
  await h.quiet(c);
  await h.press(c, 'l');
  await h.quiet(c);
  await h.press(c, 'n');  // "Save this puzzle?": CITY's save is there already
  await h.quiet(c);
  for (const step of ['BEACH.PCX', 'level 1', 'Tiled', 'loaded and cut', 's', 'the "saved" box', 'OK']) {
    await h.press(c, step === 's' ? 's' : 'Enter');
    await h.quiet(c);
  }
  await c.evaluate(() => window.jigsawPage.flush());
  assert.equal(await c.evaluate(() => performance.timeOrigin), loadedAt, 'the tab was never reloaded');
  const beachSave = h.decodeSave(await h.readGameFile(c, 'BEACH.PZF'));
  assert.deepEqual([beachSave.playMode, beachSave.level], [1, 1]);
  for (const tab of [a, b]) await holds(tab, ['BEACH.PZF', 'CITY.PZF']);

  // Every file is kept once the tabs are gone, and a page's "Files" list shows what others added.
  assert.match(await a.locator('#list').textContent(), /BEACH\.PCX.*BEACH\.PZF.*CITY\.PZF.*HILLS\.PCX/s);
  await Promise.all(tabs.map((tab) => tab.close()));
  const fresh = await h.openGame(context, server.url, { args: '/N' });
  const files = await h.gameFiles(fresh);
  for (const name of ['BEACH.PCX', 'BEACH.PZF', 'CITY.PZF', 'HILLS.PCX', 'CITY.PCX', 'VALLEY.PCX']) {
    assert.ok(files.includes(name), `${name} is kept: ${files}`);
  }
  assert.deepEqual(await h.readGameFile(fresh, 'HILLS.PCX'), hills);
  await context.close();
});
