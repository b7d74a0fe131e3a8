// saves.test.mjs: a saved puzzle stays in the browser across a reload and resumes; downloaded and
// uploaded into another browser, it resumes there too.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import * as h from './helpers.mjs';

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

const viewport = { width: 1000, height: 800 };
const centre = ([c, r]) => [(c - 1) * 128 + 64, (r - 1) * 70 + 35];  // level 1: 5 x 5 cells

async function enter(page, times = 1) {
  for (let i = 0; i < times; i++) {
    await h.press(page, 'Enter');
    await h.quiet(page);
  }
}

// What the player sees of the board, with the pointer resting on the last cell.
async function board(page) {
  await h.moveTo(page, 600, 330);
  await h.quiet(page);
  return (await h.screenRgb(page)).data;
}

// Loads CITY.PCX at level 1 Tiled, exchanges two pairs of pieces, saves from the menu.
async function playAndSave(page) {
  await h.quiet(page);
  await h.press(page, 'l');
  await h.quiet(page);
  await enter(page, 4);  // the file, level 1, Tiled, "loaded and cut"; the menu is up
  await enter(page);     // OK: to the puzzle
  for (const [a, b] of [[[1, 1], [5, 5]], [[2, 3], [4, 2]]]) {
    await h.click(page, ...centre(a));
    await h.quiet(page, 120);
    await h.click(page, ...centre(b));
    await h.quiet(page, 120);
  }
  const seen = await board(page);
  await h.press(page, 'F10');
  await h.quiet(page);
  await h.press(page, 's');
  await h.quiet(page);
  await enter(page, 2);  // the "saved" box, then OK
  await page.evaluate(() => window.jigsawPage.flush());
  const bytes = await h.readGameFile(page, 'CITY.PZF');
  assert.ok(bytes, 'the save is in the folder');
  return { seen, bytes };
}

// Loads CITY.PCX again, answers Yes to resuming, and goes back to the puzzle.
async function resume(page) {
  await h.quiet(page);
  await h.press(page, 'l');
  await h.quiet(page);
  await enter(page);  // the file: the game asks whether to resume
  await h.press(page, 'y');
  await h.quiet(page);
  await enter(page, 2);
  return board(page);
}

test('a save survives a reload of the page and resumes as it was', async () => {
  const context = await browser.newContext({ viewport });
  const page = await h.openGame(context, server.url, { args: '/N' });
  const { seen, bytes } = await playAndSave(page);

  await page.reload();
  await page.waitForFunction(() => window.jigsawPage && window.jigsawPage.ready && window.jigsawPage.frames > 0);
  assert.deepEqual(await h.readGameFile(page, 'CITY.PZF'), bytes, 'the save came back from IndexedDB');
  assert.deepEqual(await h.gameFiles(page), ['CITY.PCX', 'CITY.PZF', 'DRAUGHTS.PCX', 'FRACTAL.PCX', 'ISLAND.PCX',
    'VALLEY.PCX', 'WINDOW.PCX'], 'the folder holds the samples and the save, once each');
  const resumed = await resume(page);
  assert.ok(Buffer.compare(Buffer.from(resumed), Buffer.from(seen)) === 0, 'the board is as it was saved');
  await context.close();
});

test('a downloaded save uploaded into another browser resumes there', async () => {
  const first = await browser.newContext({ viewport, acceptDownloads: true });
  const page = await h.openGame(first, server.url, { args: '/N' });
  const { seen, bytes } = await playAndSave(page);
  await page.click('#files summary');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#list a:text-is("CITY.PZF")')]);
  assert.equal(download.suggestedFilename(), 'CITY.PZF');
  const downloaded = fs.readFileSync(await download.path());
  assert.deepEqual(new Uint8Array(downloaded), bytes, 'the download is the saved file');
  await first.close();

  // Another browser profile knows nothing of it until the file is uploaded.
  const second = await browser.newContext({ viewport });
  const other = await h.openGame(second, server.url, { args: '/N' });
  assert.equal(await h.readGameFile(other, 'CITY.PZF'), null);
  await other.setInputFiles('#pick', { name: 'city.pzf', mimeType: 'application/octet-stream', buffer: downloaded });
  await other.waitForFunction(() => window.jigsawPage.lastImport);
  assert.deepEqual(await other.evaluate(() => window.jigsawPage.lastImport), { added: ['CITY.PZF'], errors: [] });
  const resumed = await resume(other);
  assert.ok(Buffer.compare(Buffer.from(resumed), Buffer.from(seen)) === 0, 'the board is as it was saved');
  await second.close();
});

// Closes the page as a player closes the tab; true when the browser asked first (the question
// is dismissed, so the page stays). Without a question the page closes.
async function closeAsks(page) {
  const outcome = new Promise((resolve) => {
    page.once('dialog', async (dialog) => {
      await dialog.dismiss();
      resolve(dialog.type() === 'beforeunload');
    });
    page.once('close', () => resolve(false));
  });
  await page.close({ runBeforeUnload: true });
  const asked = await Promise.race([outcome, h.sleep(10000).then(() => null)]);
  assert.notEqual(asked, null, 'the page neither asked nor closed');
  assert.equal(page.isClosed(), !asked, asked ? 'dismissing the question keeps the game' : 'the page closed');
  return asked;
}

// Whether the page's handler asks the browser to ask (a cancelled beforeunload event).
const wouldAsk = (page) => page.evaluate(() => !window.dispatchEvent(new Event('beforeunload', { cancelable: true })));

test('closing the page asks first while a changed puzzle is unsaved, not before one or once it is saved', async () => {
  const context = await browser.newContext({ viewport });
  const fresh = await h.openGame(context, server.url, { args: '/N' });
  await h.quiet(fresh);
  assert.equal(await closeAsks(fresh), false, 'before any puzzle there is nothing to lose');

  const page = await h.openGame(context, server.url, { args: '/N' });
  await h.quiet(page);
  await h.press(page, 'l');
  await h.quiet(page);
  await enter(page, 5);  // the file, level 1, Tiled, the note, OK
  await h.click(page, ...centre([1, 1]));
  await h.quiet(page, 120);
  await h.click(page, ...centre([5, 5]));
  await h.quiet(page, 120);
  assert.equal(await wouldAsk(page), true);
  assert.equal(await closeAsks(page), true, 'the exchanged pieces would be lost');

  await h.press(page, 'F10');
  await h.quiet(page);
  await h.press(page, 's');
  await h.quiet(page);
  await enter(page, 2);
  // Chromium closes nothing through this driver once a close was cancelled: ask the page's
  // own handler the question the browser asks it.
  assert.equal(await wouldAsk(page), false, 'the puzzle is saved');
  await context.close();
});
