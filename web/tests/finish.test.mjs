// finish.test.mjs: a Drag 'n click puzzle finished in the page: the last piece, a look-alike on a
// flat picture, completes the board; the tune and "The puzzle is complete!" follow, and the very
// first key after the message is heard (F1 opens the help at once).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './helpers.mjs';

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

// A saved level-1 Drag 'n click puzzle of a flat picture (every piece alike): 24 pieces on the
// board, none at home, and piece 1 alone in box cell (1, 1); cell (5, 5) is empty.
function nearlyFinishedSave() {
  const bytes = new Uint8Array(2052);
  const word = (o, v) => { bytes[o] = v & 0xFF; bytes[o + 1] = v >> 8; };
  const cell = (base, c, r) => base + ((c - 1) * 16 + (r - 1)) * 2;
  word(0, 0);  // Drag 'n click
  word(2, 1);  // level 1
  for (let k = 1; k <= 25; k++) word(4 + 2 * (k - 1), 1);
  for (let c = 1; c <= 5; c++) {
    for (let r = 1; r <= 5; r++) {
      word(cell(516, c, r), 1);
      if (c === 5 && r === 5) continue;
      const home = (r - 1) * 5 + c;
      word(cell(1028, c, r), home % 24 + 2);
    }
  }
  word(cell(1540, 1, 1), 1);
  return bytes;
}

async function put(page, name, bytes) {
  await page.evaluate(([name, data]) => window.Module.FS.writeFile('/puzzles/' + name, new Uint8Array(data)),
    [name, Array.from(bytes)]);
}

test('a Drag \'n click puzzle finished with a look-alike is announced, and the next key is heard', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await h.openGame(context, server.url, { args: '/N' });
  const black = new Array(16).fill([0, 0, 0]);
  black[15] = [255, 255, 255];
  await put(page, 'FLAT.PCX', h.encodePcx(640, 350, new Uint8Array(640 * 350), black));
  await put(page, 'FLAT.PZF', nearlyFinishedSave());
  await h.quiet(page);
  // The picture's name is typed into the list's name box.
  await h.press(page, 'l');
  await h.quiet(page);
  await h.press(page, 'f', 'l', 'a', 't', 'Enter');
  await h.quiet(page);
  await h.press(page, 'y');      // resume the saved puzzle
  await h.quiet(page);
  await h.press(page, 'Enter');  // "Puzzle loaded and cut"
  await h.quiet(page);
  await h.press(page, 'g');
  await h.quiet(page);
  const tonesBefore = await page.evaluate(() => window.jigsawPage.tones.length);
  await h.click(page, 64, 35);   // the last piece; it lands on (5, 5) and completes the board
  // The message box's light green title bar, once the tune has played.
  await h.waitForPixel(page, 225, 148, h.colour.lightGreen, 20000);
  await h.silence(page);
  const save = h.decodeSave(await h.readGameFile(page, 'FLAT.PZF'));
  assert.equal(save.box[1][1], 1, 'the save on disk is the one resumed');

  await h.press(page, 'Enter');  // closes "The puzzle is complete!"
  await h.quiet(page);
  const board = await h.screenRgb(page);
  assert.ok(h.share(board, { x0: 0, y0: 0, x1: 639, y1: 349 }, h.colour.black) > 0.99, 'the finished board');
  await h.press(page, 'F1');
  await h.sleep(1500);
  await h.quiet(page);
  const after = await h.screenRgb(page);
  assert.ok(h.share(after, { x0: 0, y0: 0, x1: 639, y1: 349 }, h.colour.black) < 0.9,
    'F1 right after the message opened the help window');
  const tones = (await page.evaluate(() => window.jigsawPage.tones)).slice(tonesBefore);
  assert.ok(tones.filter(([, hz]) => hz > 200 && hz < 1500).length >= 10, 'the completion tune played');
  await context.close();
});
