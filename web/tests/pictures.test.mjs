// pictures.test.mjs: pictures from the computer: PNG and JPEG through the converter, PCX as it is,
// by the button and by drag and drop; what cannot be a picture is refused; an added picture plays.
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

// A picture drawn by the browser itself: four bands of strong colours, as PNG or JPEG bytes.
async function drawnPicture(page, type, width = 320, height = 200) {
  const b64 = await page.evaluate(async ([type, width, height]) => {
    const c = new OffscreenCanvas(width, height);
    const g = c.getContext('2d');
    const bands = ['#ff0000', '#00c000', '#0000ff', '#ffff00'];
    bands.forEach((colour, i) => { g.fillStyle = colour; g.fillRect(0, i * height / 4, width, height / 4); });
    const blob = await c.convertToBlob({ type, quality: 0.95 });
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  }, [type, width, height]);
  return Buffer.from(b64, 'base64');
}

async function upload(page, files) {
  await page.evaluate(() => { window.jigsawPage.lastImport = null; });
  await page.setInputFiles('#pick', files);
  await page.waitForFunction(() => window.jigsawPage.lastImport, null, { timeout: 30000 });
  return page.evaluate(() => window.jigsawPage.lastImport);
}

// The colour the converted picture shows in the middle of each band, as [r, g, b].
function bandColours(pcx) {
  return [0, 1, 2, 3].map((i) => pcx.palette[pcx.pixels[Math.floor((i + 0.5) * pcx.height / 4) * pcx.width + 320]]);
}

test('pictures of each kind are added under DOS names; what is no picture is refused', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await h.openGame(context, server.url, { args: '/N' });
  const png = await drawnPicture(page, 'image/png');
  const jpeg = await drawnPicture(page, 'image/jpeg');
  const tiny = await drawnPicture(page, 'image/png', 8, 8);
  const valley = fs.readFileSync(path.join(samples, 'VALLEY.PCX'));

  const cases = [
    { file: { name: 'My Photo.png', mimeType: 'image/png', buffer: png }, added: 'MYPHOTO.PCX', converted: true },
    { file: { name: 'sunset.jpeg', mimeType: 'image/jpeg', buffer: jpeg }, added: 'SUNSET.PCX', converted: true },
    // A second picture of a name already there never replaces the first (a save may refer to it).
    { file: { name: 'my-photo.png', mimeType: 'image/png', buffer: png }, added: 'MY-PHOTO.PCX', converted: true },
    { file: { name: 'myphoto.png', mimeType: 'image/png', buffer: png }, added: 'MYPHOTO2.PCX', converted: true },
    // "Tall pictures (VGA)" ticked: made for the 480-line screen.
    { file: { name: 'Wide View.jpg', mimeType: 'image/jpeg', buffer: jpeg }, added: 'WIDEVIEW.PCX', converted: true, tall: true },
    { file: { name: 'valley.pcx', mimeType: 'image/x-pcx', buffer: valley }, added: 'VALLEY2.PCX', same: valley },
    { file: { name: 'notes.png', mimeType: 'image/png', buffer: Buffer.from('these are not pixels\n') }, error: /not a PNG, JPEG/ },
    { file: { name: 'icon.png', mimeType: 'image/png', buffer: tiny }, error: /too small/ },
  ];
  for (const c of cases) {
    const before = await h.gameFiles(page);
    await page.setChecked('#tall', !!c.tall);
    const result = await upload(page, c.file);
    if (c.error) {
      assert.deepEqual(result.added, [], `${c.file.name} is not added`);
      assert.equal(result.errors.length, 1);
      assert.match(result.errors[0], c.error, `${c.file.name}: ${result.errors[0]}`);
      assert.ok(result.errors[0].startsWith(c.file.name + ': '), 'the error names the file as the player knows it');
      assert.match(await page.locator('#status').textContent(), c.error, 'the page says why');
      assert.deepEqual(await h.gameFiles(page), before, 'the folder is unchanged');
      continue;
    }
    assert.deepEqual(result, { added: [c.added], errors: [] }, c.file.name);
    const bytes = await h.readGameFile(page, c.added);
    if (c.same) {
      assert.deepEqual(bytes, new Uint8Array(c.same), `${c.added} is the file as it was`);
    } else {
      const pcx = h.decodePcx(bytes);
      const lines = c.tall ? 480 : 350;
      assert.deepEqual([pcx.width, pcx.height], [640, lines], `${c.added} fits the ${lines}-line screen`);
      const [red, green, blue, yellow] = bandColours(pcx);
      assert.ok(red[0] > 128 && red[1] < 128 && red[2] < 128, `red stays red in ${c.added}: ${red}`);
      assert.ok(green[1] > 128 && green[0] < 128 && green[2] < 128, `green stays green: ${green}`);
      assert.ok(blue[2] > 128 && blue[0] < 128 && blue[1] < 128, `blue stays blue: ${blue}`);
      assert.ok(yellow[0] > 128 && yellow[1] > 128 && yellow[2] < 128, `yellow stays yellow: ${yellow}`);
    }
  }
  // The added files are kept in the browser with the rest of the folder, the choice of lines too.
  await page.getByLabel('Tall pictures (VGA)').setChecked(true);
  assert.match(await page.locator('#tall-choice').getAttribute('title'), /640 x 480.*VGA/, 'the tooltip says what it does');
  await page.evaluate(() => window.jigsawPage.flush());
  await page.reload();
  await page.waitForFunction(() => window.jigsawPage && window.jigsawPage.ready);
  for (const name of ['MYPHOTO.PCX', 'SUNSET.PCX', 'MY-PHOTO.PCX', 'MYPHOTO2.PCX', 'WIDEVIEW.PCX', 'VALLEY2.PCX']) {
    assert.ok((await h.gameFiles(page)).includes(name), `${name} is still there after a reload`);
  }
  assert.equal(await page.isChecked('#tall'), true, '"Tall pictures (VGA)" stays ticked');
  await context.close();
});

test('a PCX dropped on the page is added as it is', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await h.openGame(context, server.url, { args: '/N' });
  const island = fs.readFileSync(path.join(samples, 'ISLAND.PCX'));
  const dataTransfer = await page.evaluateHandle((b64) => {
    const bytes = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
    const dt = new DataTransfer();
    dt.items.add(new File([bytes], 'Holiday island.pcx', { type: 'image/x-pcx' }));
    return dt;
  }, island.toString('base64'));
  await page.dispatchEvent('body', 'dragenter', { dataTransfer });
  assert.equal(await page.locator('#drop').isVisible(), true, 'the page shows where to drop');
  await page.dispatchEvent('body', 'dragover', { dataTransfer });
  await page.dispatchEvent('body', 'drop', { dataTransfer });
  await page.waitForFunction(() => window.jigsawPage.lastImport);
  assert.deepEqual(await page.evaluate(() => window.jigsawPage.lastImport), { added: ['HOLIDAYI.PCX'], errors: [] });
  assert.equal(await page.locator('#drop').isVisible(), false);
  assert.deepEqual(await h.readGameFile(page, 'HOLIDAYI.PCX'), new Uint8Array(island));
  await context.close();
});

test('an uploaded PNG is listed at once, with no reload, loads as a puzzle and shows as the converter made it', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await h.openGame(context, server.url, { args: '/N' });
  // The list opened once before the picture comes: it is read again when it opens next.
  await h.quiet(page);
  await h.press(page, 'l');
  await h.quiet(page);
  await h.press(page, 'Escape');
  await h.quiet(page);
  const loadedAt = await page.evaluate(() => performance.timeOrigin);
  const result = await upload(page, { name: 'My Photo.png', mimeType: 'image/png', buffer: await drawnPicture(page, 'image/png') });
  assert.deepEqual(result.added, ['MYPHOTO.PCX']);
  assert.equal(await page.locator('#status').textContent(), 'Added MYPHOTO.PCX: [L]oad lists it.');

  // In the list (rows 10 pixels apart from y 98): CITY, DRAUGHTS, FRACTAL, ISLAND, MYPHOTO, ...
  await h.press(page, 'l');
  await h.quiet(page);
  await h.click(page, 130, 98 + 4 * 10 + 4);
  await h.quiet(page);
  for (const step of ['level 1', 'Tiled']) {
    await h.press(page, 'Enter');
    await h.quiet(page);
  }
  await h.press(page, 'Enter');  // "loaded and cut"
  await h.quiet(page);
  const saved = await h.gameFiles(page);
  assert.ok(!saved.includes('MYPHOTO.PZF'), 'nothing saved yet');

  // Show the completed puzzle: the picture the converter wrote, colour for colour.
  await h.press(page, 'w');
  await h.parkPointer(page);
  await h.quiet(page);
  const screen = await h.screenRgb(page);
  const pcx = h.decodePcx(await h.readGameFile(page, 'MYPHOTO.PCX'));
  let wrong = 0;
  for (let y = 0; y < 350; y++) {
    for (let x = 0; x < 640; x++) {
      if (x >= 620 && y >= 330) continue;  // the pointer
      const want = pcx.palette[pcx.pixels[y * 640 + x]];
      const i = (y * 640 + x) * 3;
      if (screen.data[i] !== want[0] || screen.data[i + 1] !== want[1] || screen.data[i + 2] !== want[2]) wrong++;
    }
  }
  assert.equal(wrong, 0, 'the screen shows the uploaded picture');

  // And it plays: a save of it records a Tiled level-1 puzzle.
  await h.press(page, 'Escape');
  await h.quiet(page);
  await h.press(page, 's');
  await h.quiet(page);
  const save = h.decodeSave(await h.readGameFile(page, 'MYPHOTO.PZF'));
  assert.deepEqual([save.playMode, save.level, h.gridSize(save.box)], [1, 1, { columns: 5, rows: 5 }]);
  assert.equal(await page.evaluate(() => performance.timeOrigin), loadedAt, 'the page was never reloaded');
  await context.close();
});

test('the page tells what came of each added file: pictures listed, a save sent to its picture', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await h.openGame(context, server.url, { args: '/N' });
  const png = await drawnPicture(page, 'image/png');
  const save = Buffer.alloc(2052);
  const status = async () => ({
    text: await page.locator('#status').textContent(),
    error: await page.locator('#status').evaluate((e) => e.classList.contains('error')),
    reload: await page.locator('#relist').isVisible(),
  });
  // Each picture is in [L]oad's list at once, also while a changed puzzle is open: no reload is offered.
  const cases = [
    // files added one after another, what the status line then says
    { files: [{ name: 'first.png', mimeType: 'image/png', buffer: png }], says: 'Added FIRST.PCX: [L]oad lists it.' },
    { files: [{ name: 'second.png', mimeType: 'image/png', buffer: png }, { name: 'third.png', mimeType: 'image/png', buffer: png }],
      says: 'Added SECOND.PCX, THIRD.PCX: [L]oad lists them.' },
    { files: [{ name: 'city.pzf', mimeType: 'application/octet-stream', buffer: save }],
      says: 'Added CITY.PZF: [L]oad CITY.PCX to resume it.' },
    { files: [{ name: 'nothere.pzf', mimeType: 'application/octet-stream', buffer: save }],
      says: 'Added NOTHERE.PZF, the save of NOTHERE.PCX, which is not in the folder: add the picture too.' },
    { files: [{ name: 'fourth.png', mimeType: 'image/png', buffer: png }, { name: 'notes.png', mimeType: 'image/png', buffer: Buffer.from('no pixels') }],
      says: /^Added FOURTH.PCX: \[L\]oad lists it\. notes\.png: .*not a PNG, JPEG/, error: true },
  ];
  for (const c of cases) {
    await upload(page, c.files);
    const s = await status();
    if (typeof c.says === 'string') assert.equal(s.text, c.says);
    else assert.match(s.text, c.says);
    assert.equal(s.error, !!c.error, `${s.text}: shown as an error or not`);
    assert.equal(s.reload, false, 'no reload is offered');
  }
  await h.quiet(page);
  await h.press(page, 'l');
  await h.quiet(page);
  for (const step of ['file', 'level 1', 'Tiled', 'loaded and cut', 'menu OK']) {
    await h.press(page, 'Enter');
    await h.quiet(page);
  }
  await h.click(page, 64, 35);
  await h.quiet(page);
  await h.click(page, 192, 105);
  await h.quiet(page);
  assert.equal(await page.evaluate(() => window.Module._web_puzzle_unsaved()), 1, 'the puzzle has changed');
  await upload(page, { name: 'fifth.png', mimeType: 'image/png', buffer: png });
  assert.deepEqual(await status(), { text: 'Added FIFTH.PCX: [L]oad lists it.', error: false, reload: false });
  await context.close();
});

test('while photos are converted, the status line says which one, and then what came of them', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await h.openGame(context, server.url, { args: '/N' });
  const png = await drawnPicture(page, 'image/png');
  const valley = fs.readFileSync(path.join(samples, 'VALLEY.PCX'));
  // Every text the status line has when the browser next draws a frame after a change: what
  // the player sees (a text replaced before any frame is never seen).
  await page.evaluate(() => {
    const line = document.getElementById('status');
    const seen = window.statusSeen = [];
    new MutationObserver(() => requestAnimationFrame(() => {
      if (seen[seen.length - 1] !== line.textContent) seen.push(line.textContent);
    })).observe(line, { childList: true, characterData: true, subtree: true });
  });
  await upload(page, [
    { name: 'beach.png', mimeType: 'image/png', buffer: png },
    { name: 'valley.pcx', mimeType: 'image/x-pcx', buffer: valley },  // taken as it is: nothing to wait for
    { name: 'hills.png', mimeType: 'image/png', buffer: png },
  ]);
  await page.waitForFunction(() => window.statusSeen.length && window.statusSeen[window.statusSeen.length - 1].startsWith('Added'));
  assert.deepEqual(await page.evaluate(() => window.statusSeen), [
    'Converting beach.png (1 of 3)\u2026',
    'Converting hills.png (3 of 3)\u2026',
    'Added BEACH.PCX, VALLEY2.PCX, HILLS.PCX: [L]oad lists them.',
  ]);
  await context.close();
});
