// touch-play.test.mjs: whole puzzles played with fingers alone on a phone and a tablet, as a
// player without mouse or keyboard would: the menu, help, a window carried, a save, every piece;
// and a level-5 piece hit on the phone by zooming in. No mouse or key event is sent.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { devices } from 'playwright-core';
import * as h from './helpers.mjs';

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

const phones = {
  phone: devices['Pixel 5 landscape'],
  tablet: { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
};

// Where the dialogs put what a finger taps (screen pixels, the 350-line screen).
const at = {
  load: [196, 86], save: [196, 102], get: [358, 102], help: [364, 140], ok: [438, 140], title: [318, 66],
  firstFile: [119, 102], level: { 1: [384, 156], 5: [384, 220] }, levelOk: [384, 236], mode: { tiled: [333, 123], drag: [333, 139] },
  modeOk: [439, 159],
};
const menuTitle = { x0: 153, y0: 63, x1: 270, y1: 69 };

async function tap(page, point) {
  await h.tap(page, ...point);
  await h.quiet(page, 150);
}

async function tapButton(page, name) {
  await h.tapButton(page, name);
  await h.quiet(page);
}

// The top row of the main menu's title bar, or -1 when the menu is not shown.
async function menuTop(page) {
  const screen = await h.screenRgb(page);
  for (let y = 0; y < 350; y++) {
    if (h.share(screen, { x0: menuTitle.x0, y0: y, x1: menuTitle.x1, y1: y }, h.colour.lightBlue) > 0.95) return y;
  }
  return -1;
}

// The menu is up where it opens (within the line or two a carried window may land off).
async function menuUp(page) {
  const top = await menuTop(page);
  return top >= 0 && Math.abs(top - menuTitle.y0) <= 2;
}

// From the start-up menu: CITY.PCX loaded at `level` in `mode`, the "loaded" box closed.
async function loadByTouch(page, level, mode) {
  await h.quiet(page);
  await tap(page, at.load);
  await tap(page, at.firstFile);
  await tap(page, at.level[level]);
  await tap(page, at.levelOk);
  await tap(page, at.mode[mode]);
  await tap(page, at.modeOk);
  await tapButton(page, 'Enter');  // "Puzzle loaded and cut"; the menu is up
  assert.ok(await menuUp(page), 'the menu is up over the new puzzle');
}

// With the menu up: [S]ave tapped, the "saved" box closed with the page's Enter; the record.
async function saveByTouch(page) {
  await tap(page, at.save);
  await tapButton(page, 'Enter');
  const bytes = await h.readGameFile(page, 'CITY.PZF');
  assert.ok(bytes, 'the save is in the folder');
  return h.decodeSave(bytes);
}

// With the menu up: a long press on its title picks it up, the finger carries it 40 lines
// down and lifts, and there it lies; carried back up the same way. Then help, closed with Esc.
async function menuTour(page, cdp) {
  await h.finger(page, cdp, at.title, { to: [at.title[0], at.title[1] + 40], ms: 700, holdFirst: true });
  await h.quiet(page);
  const top = await menuTop(page);
  assert.ok(Math.abs(top - (menuTitle.y0 + 40)) <= 2, `the menu lies where the finger lifted (top row ${top})`);
  assert.equal(await page.evaluate(() => window.Module._web_touch_state() & 1), 0, 'no window is carried any more');
  await h.finger(page, cdp, [at.title[0], top + 3], { to: [at.title[0], menuTitle.y0 + 3], ms: 700, holdFirst: true });
  await h.quiet(page);
  assert.ok(await menuUp(page), 'carried back');
  await tap(page, at.help);
  assert.equal(await menuTop(page), -1, 'help covers the menu');
  await tapButton(page, 'Esc');
  assert.ok(await menuUp(page), 'Esc closed help, the menu is back');
}

// The puzzle is complete: the tune plays, then a box says so, closed with the page's Enter.
async function finished(page, tonesBefore) {
  await h.completeBoxShown(page, tonesBefore);
  await tapButton(page, 'Enter');
}

const W = 128, H = 70;  // level 1: 5 x 5 cells
const centre = ([c, r]) => [(c - 1) * W + W / 2, (r - 1) * H + H / 2];

// Each mode once, on the phone (smaller cells) and on the tablet.
test('tablet: a level-1 Tiled puzzle by touch alone, exchanges tapped and drawn', async () => {
  const context = await browser.newContext(phones.tablet);
  const page = await h.openGame(context, server.url, { args: '/N' });
  const cdp = await context.newCDPSession(page);
  await loadByTouch(page, 1, 'tiled');
  const save = await saveByTouch(page);
  assert.deepEqual([save.playMode, save.level], [1, 1], 'Tiled, level 1');
  await menuTour(page, cdp);
  await tap(page, at.ok);
  assert.equal(await menuTop(page), -1, 'OK closed the menu');

  const { swaps } = h.solvingExchanges(save);
  assert.ok(swaps.length > 5, 'the pieces were shuffled');
  const tonesBefore = await page.evaluate(() => window.jigsawPage.tones.length);
  for (const [n, [a, b]] of swaps.entries()) {
    if (n % 2 === 0) {
      // One finger drawn from a piece to the other exchanges them.
      await h.finger(page, cdp, centre(a), { to: centre(b), ms: 60 });
      await h.quiet(page, 150);
    } else {
      await tap(page, centre(a));
      await tap(page, centre(b));
    }
  }
  await finished(page, tonesBefore);

  // The menu by a long press on the picture; the save has every piece in its place.
  await h.finger(page, cdp, [320, 200], { ms: 700 });
  await h.quiet(page);
  assert.ok(await menuUp(page), 'a long press opened the menu');
  h.assertSolved(await saveByTouch(page), 'box');
  await context.close();
});

test("phone: a level-1 Drag 'n click puzzle by touch alone, every piece from the box", async () => {
  const context = await browser.newContext(phones.phone);
  const page = await h.openGame(context, server.url, { args: '/N' });
  const cdp = await context.newCDPSession(page);
  await loadByTouch(page, 1, 'drag');
  const save = await saveByTouch(page);
  assert.deepEqual([save.playMode, save.level], [0, 1], "Drag 'n click, level 1");
  await menuTour(page, cdp);

  const tonesBefore = await page.evaluate(() => window.jigsawPage.tones.length);
  const picks = h.boxPicks(save);
  for (const [n, { from, to }] of picks.entries()) {
    // The menu is up: [G]et, a tap on a piece of this cell's kind, a tap on the cell.
    await tap(page, at.get);
    await tap(page, centre(from));
    await tap(page, centre(to));
    if (n === picks.length - 1) break;
    // The menu again: by a long press and by the page's Menu button, in turn.
    if (n % 2 === 0) await h.finger(page, cdp, [620, 340], { ms: 700 });
    else await h.tapButton(page, 'Menu');
    await h.quiet(page);
    assert.ok(await menuUp(page), `the menu is up after piece ${n + 1}`);
  }
  await finished(page, tonesBefore);
  await tapButton(page, 'Menu');
  h.assertSolved(await saveByTouch(page), 'board');
  await context.close();
});

test('phone upright: a level-5 piece taken and put down by touch, zoomed in with two fingers', async () => {
  const context = await browser.newContext(devices['Pixel 5']);
  const page = await h.openGame(context, server.url, { args: '/N' });
  const cdp = await context.newCDPSession(page);
  await loadByTouch(page, 5, 'drag');
  const save = await saveByTouch(page);
  const columns = 16, rows = 14, cw = 640 / columns, ch = 350 / rows;
  assert.deepEqual([save.level, h.gridSize(save.expected)], [5, { columns, rows }], 'level 5: 16 x 14 cells');
  const cell = ([c, r]) => [Math.floor((c - 1) * cw + cw / 2), Math.floor((r - 1) * ch + ch / 2)];
  const frameBox = await page.locator('#frame').boundingBox();
  assert.ok(frameBox.width / columns < 30, `unzoomed a cell is ${frameBox.width / columns} CSS pixels wide`);

  // Of the pieces in the box's top left corner, the one cut farthest from there: it chirps
  // put down on its very own cell, and on no look-alike.
  const home = (piece) => [(piece - 1) % columns + 1, Math.floor((piece - 1) / columns) + 1];
  let from = null;
  for (const c of [1, 2]) {
    for (const r of [1, 2]) {
      const far = (cell) => home(save.box[cell[0]][cell[1]]).reduce((a, b) => a + b);
      if (save.box[c][r] && (!from || far([c, r]) > far(from))) from = [c, r];
    }
  }
  const piece = save.box[from[0]][from[1]], target = home(piece);
  await tap(page, at.get);

  // Two fingers spread three times apart zoom in; carried to the right and down, they show the top left.
  const middle = { x: frameBox.x + frameBox.width / 2, y: frameBox.y + frameBox.height / 2 };
  await h.pinch(cdp, middle, { apart: 60, factor: 3 });
  for (let n = 0; n < 4; n++) await h.pinch(cdp, middle, { by: { x: 150, y: 100 } });
  await h.quiet(page);
  const zoom = await page.evaluate(() => window.jigsawPage.zoom);
  assert.ok(zoom.scale > 2.5, `zoomed ${zoom.scale} times`);
  assert.deepEqual([zoom.x, zoom.y], [0, 0], 'the top left corner is shown');
  const screenBox = await page.locator('#screen').boundingBox();
  assert.ok(screenBox.width / columns >= 44, `zoomed a cell is ${screenBox.width / columns} CSS pixels wide`);

  await tap(page, cell(from));  // the piece is in hand
  // Carried by two fingers until the target cell is in view, then tapped.
  for (let n = 0; n < 8; n++) {
    const p = await h.pagePoint(page, ...cell(target));
    const by = { x: Math.max(-150, Math.min(0, middle.x - p.x)), y: Math.max(-100, Math.min(0, middle.y - p.y)) };
    if (by.x === 0 && by.y === 0) break;
    await h.pinch(cdp, middle, { by });
  }
  await h.quiet(page);
  const q = await h.pagePoint(page, ...cell(target));
  assert.ok(q.x > frameBox.x && q.x < frameBox.x + frameBox.width && q.y > frameBox.y && q.y < frameBox.y + frameBox.height,
    'the target cell is in view');
  const tonesBefore = await page.evaluate(() => window.jigsawPage.tones.length);
  await tap(page, cell(target));
  await page.waitForFunction((n) => window.jigsawPage.tones.slice(n).some(([, hz]) => hz > 2000), tonesBefore,
    { timeout: 5000 });  // a piece put down in its place chirps

  await tapButton(page, 'Whole screen');
  assert.equal(await page.evaluate(() => window.jigsawPage.zoom.scale), 1, 'the whole screen again');
  await tapButton(page, 'Menu');
  const after = await saveByTouch(page);
  assert.equal(after.board[target[0]][target[1]], piece, `piece ${piece} lies on cell ${target}`);
  await context.close();
});

test('phone layout: on its side the game takes the whole height, upright the whole width; fingertip-sized keys', async () => {
  for (const [name, options, turn] of [['landscape', devices['Pixel 5 landscape'], false], ['portrait', devices['Pixel 5'], true]]) {
    const context = await browser.newContext(options);
    const page = await h.openGame(context, server.url, { args: '/N' });
    await h.quiet(page);
    const view = page.viewportSize();
    const screen = await page.locator('#screen').boundingBox();
    assert.ok(Math.abs(screen.width / screen.height - 4 / 3) < 0.01, `${name}: 4:3`);
    if (name === 'landscape') assert.ok(screen.height >= view.height - 2, `${name}: ${screen.height} of ${view.height} high`);
    else assert.ok(screen.width >= view.width - 1, `${name}: ${screen.width} of ${view.width} wide`);
    assert.equal(await page.locator('#turn').isVisible(), turn, `${name}: the word about turning the phone`);
    for (const key of ['Menu', 'Help', 'Esc', 'Enter', 'Full screen']) {
      const b = await page.getByRole('button', { name: key, exact: true }).boundingBox();
      assert.ok(b.width >= 44 && b.height >= 44, `${name}: ${key} is ${b.width} x ${b.height}`);
      assert.ok(b.x >= screen.x + screen.width || b.y >= screen.y + screen.height, `${name}: ${key} is outside the game`);
    }
    // The browser's own full screen, and back.
    await h.tapButton(page, 'Full screen');
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await h.tapButton(page, 'Leave full screen');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await context.close();
  }
});
