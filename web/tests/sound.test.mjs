// sound.test.mjs: the speaker through Web Audio: silent until the player does something, the mute
// toggle silencing it (and remembered), the tones themselves still played by the game.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './helpers.mjs';

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

const centre = ([c, r]) => [(c - 1) * 128 + 64, (r - 1) * 70 + 35];

// One exchange that puts a piece in its own cell (it chirps); returns the tones it made.
async function placeOnePiece(page, swap) {
  const before = await page.evaluate(() => window.jigsawPage.tones.length);
  await h.click(page, ...centre(swap[0]));
  await h.quiet(page, 120);
  await h.click(page, ...centre(swap[1]));
  await h.quiet(page, 120);
  await h.silence(page, 200);
  return (await page.evaluate(() => window.jigsawPage.tones)).slice(before).filter(([, hz]) => hz > 0);
}

// Exchanges that each put the very piece cut from a cell back into it: only those chirp (a
// look-alike in its place is silent, and the samples have look-alikes).
function homeExchanges(save) {
  const { columns, rows } = h.gridSize(save.box);
  const grid = save.box.map((col) => col && col.slice());
  const swaps = [];
  for (let r = 1; r <= rows; r++) {
    for (let c = 1; c <= columns; c++) {
      const home = (r - 1) * columns + c;  // pieces are numbered row after row from their cells
      if (grid[c][r] === home) continue;
      let at = null;
      for (let c2 = 1; c2 <= columns && !at; c2++) for (let r2 = 1; r2 <= rows && !at; r2++) if (grid[c2][r2] === home) at = [c2, r2];
      [grid[c][r], grid[at[0]][at[1]]] = [grid[at[0]][at[1]], grid[c][r]];
      swaps.push([[c, r], at]);
    }
  }
  return swaps;
}

test('sound starts with the first key, the mute button silences the chirps, and is remembered', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await h.openGame(context, server.url, { args: '/N' });
  assert.equal(await page.evaluate(() => window.jigsawPage.audio), 'off', 'no sound before the player did anything');
  const mute = page.getByRole('button', { name: /^Sound/ });
  assert.equal(await mute.innerText(), 'Sound: starts at your first tap or key', 'the button says when sound can start');
  const save = await h.loadTiledAndSave(page);
  assert.match(await page.evaluate(() => window.jigsawPage.audio), /^(running|resting)$/, 'the first key started it');
  assert.equal(await mute.innerText(), 'Sound: on');
  const swaps = homeExchanges(save);
  assert.ok(swaps.length >= 3);

  await page.click('#mute');
  assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'true');
  assert.equal(await page.locator('#mute').innerText(), 'Sound: off');
  const muted = await placeOnePiece(page, swaps[0]);
  assert.ok(muted.length >= 2, 'the game still chirped');
  assert.ok(muted.every(([, , heard]) => !heard), 'muted: nothing was heard');

  await page.click('#mute');
  const heard = await placeOnePiece(page, swaps[1]);
  assert.ok(heard.length >= 2 && heard.every(([, , on]) => on), 'unmuted: the chirp was heard');
  assert.ok(heard.some(([, hz]) => hz > 2000), 'a chirp is a high tone');

  // Silent for a while, the sound rests (the browser's audio thread with it); the next chirp
  // wakes it and is played whole: its volume goes up and, a while later, down again.
  await page.waitForFunction(() => window.jigsawPage.audio === 'resting', null, { timeout: 10000 });
  await page.evaluate(() => {
    const gains = window.gainsSet = [];
    const set = AudioParam.prototype.setValueAtTime;
    AudioParam.prototype.setValueAtTime = function (value, at) {
      if (value === 0 || (value > 0 && value < 1)) gains.push([value, at]);
      return set.apply(this, arguments);
    };
  });
  const woke = await placeOnePiece(page, swaps[2]);
  assert.ok(woke.some(([, hz, on]) => hz > 2000 && on), 'the chirp after the rest was heard');
  const gains = await page.evaluate(() => window.gainsSet);
  const up = gains.findIndex(([v]) => v > 0);
  assert.ok(up >= 0, `the chirp turned the sound up: ${JSON.stringify(gains)}`);
  const down = gains.slice(up).find(([v]) => v === 0);
  assert.ok(down && down[1] - gains[up][1] > 0.005, `and down again later, not at once: ${JSON.stringify(gains)}`);

  await page.click('#mute');
  await page.reload();
  await page.waitForFunction(() => window.jigsawPage && window.jigsawPage.ready);
  assert.equal(await page.evaluate(() => window.jigsawPage.muted), true, 'the page remembers the mute');
  assert.equal(await page.locator('#mute').innerText(), 'Sound: off');
  await context.close();
});
