// tiled.test.mjs: a sample picture loaded at level 1 in Tiled mode and solved by clicks, the way a
// player would: the arrangement is read from the puzzle's own save, the exchanges are clicked.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './helpers.mjs';

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

test('CITY.PCX at level 1 Tiled, solved by clicking the exchanges', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await h.openGame(context, server.url, { args: '/N' });
  const save = await h.loadTiledAndSave(page);
  assert.equal(save.playMode, 1, 'Tiled');
  assert.equal(save.level, 1);
  const { swaps, columns, rows } = h.solvingExchanges(save);
  assert.deepEqual([columns, rows], [5, 5], 'level 1 has 25 pieces');
  assert.ok(swaps.length > 5, 'the pieces were shuffled');

  const w = 640 / columns, hgt = 350 / rows;
  const centre = ([c, r]) => [Math.floor((c - 1) * w + w / 2), Math.floor((r - 1) * hgt + hgt / 2)];
  const tonesBefore = await page.evaluate(() => window.jigsawPage.tones.length);
  for (const [a, b] of swaps) {
    await h.click(page, ...centre(a));
    await h.quiet(page, 120);
    await h.click(page, ...centre(b));
    await h.quiet(page, 120);
  }
  // The message box comes up over the picture, in the dialogs' colours, after the tune.
  await h.completeBoxShown(page, tonesBefore);
  // Pieces that land in their own cells chirp (high tones); the completion tune is lower.
  const tones = (await page.evaluate(() => window.jigsawPage.tones)).slice(tonesBefore);
  assert.ok(tones.filter(([, hz]) => hz > 2000).length >= 2, 'pieces put in place chirped');
  assert.ok(tones.filter(([, hz]) => hz > 200 && hz < 1500).length >= 10, 'the completion tune played');
  assert.match(await page.evaluate(() => window.jigsawPage.audio), /^(running|resting)$/, 'sound started with the first click');
  assert.ok(tones.every(([, hz, heard]) => heard === hz > 0), 'every tone was heard');
  await h.press(page, 'Enter');
  await h.quiet(page);

  // The pointer rests in the last cell (the frame marks the cell under it); the rest of the
  // screen is the picture, colour for colour.
  const last = [columns, rows];
  await h.moveTo(page, ...centre(last));
  await h.quiet(page);
  const screen = await h.screenRgb(page);
  const picture = h.decodePcx(await h.readGameFile(page, 'CITY.PCX'));
  let wrong = 0, first = '';
  for (let y = 0; y < 350; y++) {
    for (let x = 0; x < 640; x++) {
      if (x >= (columns - 1) * w && y >= (rows - 1) * hgt - 1) continue;
      const want = picture.palette[picture.pixels[y * picture.width + x]];
      const i = (y * 640 + x) * 3;
      if (screen.data[i] !== want[0] || screen.data[i + 1] !== want[1] || screen.data[i + 2] !== want[2]) {
        if (wrong++ === 0) first = `${x},${y} shows ${Array.from(screen.data.slice(i, i + 3))} for ${want}`;
      }
    }
  }
  assert.equal(wrong, 0, `the screen shows the finished picture (first difference at ${first})`);

  // Saved again, the record has every piece where it belongs.
  await h.press(page, 'F10');
  await h.quiet(page);
  await h.press(page, 's');
  await h.quiet(page);
  const solved = h.decodeSave(await h.readGameFile(page, 'CITY.PZF'));
  for (let c = 1; c <= columns; c++) {
    for (let r = 1; r <= rows; r++) assert.equal(solved.classTable[solved.box[c][r]], solved.expected[c][r], `cell ${c},${r}`);
  }
  await context.close();
});
