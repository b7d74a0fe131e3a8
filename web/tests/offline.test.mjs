// offline.test.mjs: the page as an installed game: it can be installed, plays and saves with no
// network once visited, a new build served takes over by itself and keeps the saves, and a first
// visit stays small on the wire.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as h from './helpers.mjs';

let browser;
const servers = [], folders = [];
before(async () => { browser = await h.launch(); });
// A failed test leaves its server and copies behind: closed here, or the process would not end.
after(async () => {
  await browser.close();
  for (const server of servers) await server.close();
  for (const dir of folders) fs.rmSync(dir, { recursive: true, force: true });
});

async function serve(options) {
  const server = await h.startServer(options);
  servers.push(server);
  return server;
}

const viewport = { width: 1000, height: 800 };
const centre = ([c, r]) => [(c - 1) * 128 + 64, (r - 1) * 70 + 35];  // level 1: 5 x 5 cells

// Waits until the service worker controls the page and keeps every file of its build.
async function keptForOffline(page) {
  await page.waitForFunction(() => window.jigsawPage.offlineReady && navigator.serviceWorker.controller,
    null, { timeout: 30000 });
}

// What the player sees of the board, with the pointer resting on the last cell.
async function board(page) {
  await h.moveTo(page, 600, 330);
  await h.quiet(page);
  return (await h.screenRgb(page)).data;
}

// Loads CITY.PCX again, answers Yes to resuming, and goes back to the puzzle.
async function resume(page) {
  await h.quiet(page);
  for (const key of ['l', 'Enter', 'y', 'Enter', 'Enter']) {
    await h.press(page, key);
    await h.quiet(page);
  }
  return board(page);
}

// The worker drops the old build's cache while it takes over, which may end after the page hears of it.
async function onlyCache(page, name) {
  await page.waitForFunction((name) => caches.keys().then((k) => k.length === 1 && k[0] === name), name, { timeout: 10000 })
    .catch(async () => assert.deepEqual(await page.evaluate(() => caches.keys()), [name]));
}

// A copy of the build, under another build name, as the next release would be served.
function nextBuild(name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'jigsaw16-build-'));
  folders.push(dir);
  fs.cpSync(h.distDir, dir, { recursive: true });
  const current = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').match(/const BUILD = '([^']+)'/)[1];
  for (const f of ['sw.js', 'index.html']) {
    const file = path.join(dir, f);
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').split(current).join(name));
  }
  return dir;
}

test('installable; once visited it plays and saves with no network, and the save stays', async () => {
  const server = await serve();
  const context = await browser.newContext({ viewport });
  const page = await h.openGame(context, server.url, { args: '/N' });
  await keptForOffline(page);

  // What the browser itself checks before it offers to install the page.
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  // Playwright's contexts are private windows, where no browser installs anything.
  const errors = installabilityErrors.map((e) => e.errorId).filter((id) => id !== 'in-incognito');
  assert.deepEqual(errors, [], 'the page is installable');
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], 'the manifest has no errors');

  // The network goes: the server stops answering and the browser is offline.
  server.stop();
  await context.setOffline(true);
  await h.openGame(context, server.url, { args: '/N', page });
  const save = await h.loadTiledAndSave(page);
  assert.equal(save.level, 1);
  const seen = await board(page);
  await page.evaluate(() => window.jigsawPage.flush());
  const bytes = await h.readGameFile(page, 'CITY.PZF');

  // Still offline, a new start of the page has the save and resumes it as it was.
  await h.openGame(context, server.url, { args: '/N', page });
  assert.deepEqual(await h.readGameFile(page, 'CITY.PZF'), bytes, 'the save was kept offline');
  const resumed = await resume(page);
  assert.ok(Buffer.compare(Buffer.from(resumed), Buffer.from(seen)) === 0, 'the board is as it was saved');
  await context.close();
});

test('a new build served takes over by itself, keeps the saves, and waits for an unsaved puzzle', async () => {
  const builds = [nextBuild('test-build-2'), nextBuild('test-build-3')];
  const server = await serve();
  const context = await browser.newContext({ viewport });
  const page = await h.openGame(context, server.url, { args: '/N' });
  await keptForOffline(page);
  const first = await page.evaluate(() => window.jigsawPage.build);
  assert.match(first, /^[0-9a-f]{16}$/, 'the build carries its name');
  await h.loadTiledAndSave(page);
  await page.evaluate(() => window.jigsawPage.flush());
  const bytes = await h.readGameFile(page, 'CITY.PZF');

  // The next build is served; the player comes back: the page starts from the kept files, the
  // new build is fetched, takes over and the page reloads into it.
  server.dir = builds[0];
  await page.reload();
  await page.waitForFunction(() => window.jigsawPage && window.jigsawPage.build === 'test-build-2' && window.jigsawPage.ready,
    null, { timeout: 30000 });
  await keptForOffline(page);
  await onlyCache(page, 'jigsaw16-test-build-2');
  assert.deepEqual(await h.readGameFile(page, 'CITY.PZF'), bytes, 'the save is kept across the update');

  // A changed puzzle that is not saved: the next build waits for the player instead of reloading.
  await h.quiet(page);
  await h.press(page, 'l');
  await h.quiet(page);
  for (const key of ['Enter', 'n', 'Enter', 'Enter', 'Enter', 'Enter']) {  // CITY, no resume, level 1, Tiled, OK, OK
    await h.press(page, key);
    await h.quiet(page);
  }
  await h.click(page, ...centre([1, 1]));
  await h.quiet(page, 120);
  await h.click(page, ...centre([5, 5]));
  await h.quiet(page, 120);
  assert.ok(await page.evaluate(() => window.Module._web_puzzle_unsaved()), 'the puzzle has changed since it was loaded');
  await page.evaluate(() => { window.stayedHere = true; });
  server.dir = builds[1];
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  await page.waitForFunction(() => window.jigsawPage.updateWaiting, null, { timeout: 30000 });
  assert.equal(await page.evaluate(() => window.stayedHere), true, 'the page did not reload under the player');
  assert.match(await page.locator('#status').textContent(), /new version/);
  await onlyCache(page, 'jigsaw16-test-build-3');
  await context.close();
});

// A first visit, from a server that compresses and from one that does not (Python's http.server,
// as the build's instructions serve it): each file goes once, the worker's copies answered
// "not modified".
test('a first visit transfers under 500 KB with gzip and each file once without it, offline copies included', async () => {
  for (const gzip of [true, false]) {
    const server = await serve({ gzip });
    const context = await browser.newContext({ viewport });
    const page = await h.openGame(context, server.url);
    await keptForOffline(page);
    const total = Object.values(server.sent).reduce((a, b) => a + b, 0);
    const parts = Object.entries(server.sent).sort((a, b) => b[1] - a[1]).map(([p, n]) => `${p} ${n}`).join(', ');
    console.log(`first visit${gzip ? ' with gzip' : ', uncompressed'}: ${total} bytes on the wire (${parts})`);
    for (const f of ['/jigsaw16.wasm', '/jigsaw16.data', '/jigsaw16.js']) {
      const size = fs.statSync(path.join(h.distDir, f)).size;
      if (gzip) assert.ok(server.sent[f] > 0 && server.sent[f] < size, `${f} went once, compressed`);
      else assert.equal(server.sent[f], size, `${f} went once`);
    }
    if (gzip) assert.ok(total < 500000, `a first visit transferred ${total} bytes`);
    // Only a guard against a file sent twice or a new large file: the goal is the gzip figure.
    else assert.ok(total < 1400000, `a first visit transferred ${total} bytes uncompressed`);
    await context.close();
  }
});
