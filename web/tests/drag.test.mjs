// drag.test.mjs: Drag 'n click in the page: pieces taken from the box with the mouse follow the
// pointer to their cells and are put down there; the screen and the save show them in place.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './helpers.mjs';

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

const W = 128, H = 70;  // level 1 on the 350-line screen: 5 x 5 cells
const centre = ([c, r]) => [(c - 1) * W + W / 2, (r - 1) * H + H / 2];

async function enter(page) {
  await h.press(page, 'Enter');
  await h.quiet(page);
}

// With the main menu up: saves, and reads the record back.
async function saveFromMenu(page) {
  await h.press(page, 's');
  await h.quiet(page);
  await enter(page);  // the "saved" box; the menu stays
  return h.decodeSave(await h.readGameFile(page, 'CITY.PZF'));
}

// Whether a cell of the screen shows the picture's own pixels there.
function cellShowsPicture(screen, picture, [c, r]) {
  for (let y = (r - 1) * H + 2; y < r * H - 2; y++) {
    for (let x = (c - 1) * W + 2; x < c * W - 2; x++) {
      const want = picture.palette[picture.pixels[y * 640 + x]];
      const i = (y * 640 + x) * 3;
      if (screen.data[i] !== want[0] || screen.data[i + 1] !== want[1] || screen.data[i + 2] !== want[2]) return false;
    }
  }
  return true;
}

test('three pieces taken from the box and put down on their cells with the mouse', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await h.openGame(context, server.url, { args: '/N' });
  const picture = h.decodePcx(await h.readGameFile(page, 'CITY.PCX'));
  await h.quiet(page);
  await h.press(page, 'l');
  await h.quiet(page);
  await enter(page);                  // the file
  await enter(page);                  // level 1
  await h.press(page, 'ArrowDown');   // Drag 'n click
  await enter(page);
  await enter(page);                  // "loaded and cut": the menu is up
  let save = await saveFromMenu(page);
  assert.equal(save.playMode, 0, "Drag 'n click");
  assert.deepEqual(h.gridSize(save.board), { columns: 0, rows: 0 }, 'the board starts empty');

  const placed = [];
  for (let n = 0; n < 3; n++) {
    // The piece in the box cell taken next, and the board cell its class belongs in.
    const from = [1 + n, 2];
    const piece = save.box[from[0]][from[1]];
    assert.ok(piece > 0, `box cell ${from} holds a piece`);
    let to = null;
    for (let c = 1; c <= 5 && !to; c++) {
      for (let r = 1; r <= 5 && !to; r++) {
        if (save.expected[c][r] === save.classTable[piece] && save.board[c][r] === 0) to = [c, r];
      }
    }
    await h.press(page, 'g');
    await h.quiet(page);
    await h.click(page, ...centre(from));
    await h.quiet(page);
    // Held, it follows the pointer; over its own cell it shows the picture there.
    await h.moveTo(page, centre(to)[0] + 20, centre(to)[1] + 10);
    await h.quiet(page);
    await h.moveTo(page, ...centre(to));
    await h.quiet(page);
    await h.click(page, ...centre(to));
    await h.quiet(page);
    await h.moveTo(page, 639, 349);
    await h.quiet(page);
    assert.ok(cellShowsPicture(await h.screenRgb(page), picture, to), `piece ${piece} shows in cell ${to}`);
    placed.push([piece, to]);
    await h.press(page, 'F10');
    await h.quiet(page);
    save = await saveFromMenu(page);
  }
  for (const [piece, [c, r]] of placed) {
    assert.equal(save.board[c][r], piece, `the save has piece ${piece} on cell ${c},${r}`);
  }
  const inBox = new Set();
  for (let c = 1; c <= 16; c++) for (let r = 1; r <= 16; r++) if (save.box[c][r]) inBox.add(save.box[c][r]);
  for (const [piece] of placed) assert.ok(!inBox.has(piece), `piece ${piece} left the box`);
  assert.equal(inBox.size, 22, 'the other pieces are still in the box');
  await context.close();
});
