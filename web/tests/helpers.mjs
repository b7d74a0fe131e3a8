// helpers.mjs: what the browser tests share: a static server for web/dist, headless Chromium, and a
// player's hands and eyes on the game's screen (clicks and pixels in the screen's own 640-wide pixels).
import http from 'node:http';
import fs from 'node:fs';
import crypto from 'node:crypto';
import zlib from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const distDir = process.env.JIGSAW_WEB_DIST || path.resolve(here, '..', 'dist');
export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// Serves web/dist (or `dir`) as a static server does: only GET of files inside it, with a
// validator (ETag) so the browser can ask "modified?" and get 304. With `gzip`, text and the
// program go compressed when the browser accepts it, as a server set up for it sends them.
// `sent` counts the body bytes put on the wire, by path; `dir` can be changed to serve another
// build; `stop()` ends every connection and serves nothing more (the network is gone).
export async function startServer({ dir = distDir, gzip = false } = {}) {
  const sent = {};
  const state = { dir, sent, stopped: false };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const root = state.dir;
    const file = path.join(root, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ''));
    if (state.stopped || !file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    const etag = '"' + crypto.createHash('sha1').update(body).digest('hex') + '"';
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', ETag: etag };
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    let out = body;
    if (gzip && path.extname(file) !== '.png' && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      out = zlib.gzipSync(body);
      headers['Content-Encoding'] = 'gzip';
    }
    sent[url.pathname] = (sent[url.pathname] || 0) + out.length;
    headers['Content-Length'] = out.length;
    res.writeHead(200, headers);
    res.end(out);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return Object.assign(state, {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
    stop: () => { state.stopped = true; server.closeAllConnections(); },
  });
}

export async function launch() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // playwright-core gives every launch a fresh profile folder of its own.
  return chromium.launch({ executablePath: chromiumPath, args });
}

// A page with the game running: its first picture is on the canvas.
export async function openGame(context, baseUrl, { args = '', page = null } = {}) {
  page = page || await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(baseUrl + 'index.html' + (args ? '?args=' + encodeURIComponent(args) : ''));
  await page.waitForFunction(() => window.jigsawPage && window.jigsawPage.ready && window.jigsawPage.frames > 0,
    null, { timeout: 30000 });
  return page;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until the canvas has not changed for `ms` (the game has done what the last input asked).
export async function quiet(page, ms = 250, timeout = 15000) {
  const end = Date.now() + timeout;
  let frames = await page.evaluate(() => window.jigsawPage.frames);
  let since = Date.now();
  while (Date.now() < end) {
    await sleep(40);
    const now = await page.evaluate(() => window.jigsawPage.frames);
    if (now !== frames) { frames = now; since = Date.now(); } else if (Date.now() - since >= ms) return;
  }
  throw new Error('the screen never came to rest');
}

// Where screen pixel (x, y) of the game is on the page, through the canvas's CSS scaling.
export async function pagePoint(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  const lines = await page.evaluate(() => window.jigsawPage.lines);
  return { x: box.x + (x + 0.5) * box.width / 640, y: box.y + (y + 0.5) * box.height / lines };
}

export async function moveTo(page, x, y) {
  const p = await pagePoint(page, x, y);
  await page.mouse.move(p.x, p.y);
}

export async function click(page, x, y, button = 'left') {
  const p = await pagePoint(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down({ button });
  await sleep(30);
  await page.mouse.up({ button });
}

// Keys as the player types them (names as in KeyboardEvent.key, e.g. 'l', 'Enter', 'F10').
export async function press(page, ...keys) {
  for (const k of keys) {
    await page.keyboard.press(k, { delay: 20 });
    await sleep(60);
  }
}

// The canvas's pixels as [r, g, b] of screen pixel (x, y).
export async function pixel(page, x, y) {
  return page.evaluate(([x, y]) => {
    const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
    return [d[0], d[1], d[2]];
  }, [x, y]);
}

// The whole canvas as RGB triples, row after row (sent over as base64: an array of numbers is slow).
export async function screenRgb(page) {
  const { width, height, b64 } = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let text = '';
    for (let i = 0; i < d.length; i += 0x8000) text += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, b64: btoa(text) };
  });
  const rgba = Buffer.from(b64, 'base64');
  const data = new Uint8Array(width * height * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4) { data[j++] = rgba[i]; data[j++] = rgba[i + 1]; data[j++] = rgba[i + 2]; }
  return { width, height, data };
}

export async function waitForPixel(page, x, y, rgb, timeout = 10000) {
  await page.waitForFunction(([x, y, rgb]) => {
    const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
    return d[0] === rgb[0] && d[1] === rgb[1] && d[2] === rgb[2];
  }, [x, y, rgb], { timeout, polling: 50 });
}

// A file of the game's folder, as the program wrote it; null if there is none.
export async function readGameFile(page, name) {
  const b64 = await page.evaluate((name) => {
    let d;
    try { d = window.Module.FS.readFile('/puzzles/' + name); } catch (e) { return null; }
    let text = '';
    for (let i = 0; i < d.length; i += 0x8000) text += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(text);
  }, name);
  return b64 === null ? null : new Uint8Array(Buffer.from(b64, 'base64'));
}

export async function gameFiles(page) {
  return page.evaluate(() => window.Module.FS.readdir('/puzzles').filter((n) => n !== '.' && n !== '..').sort());
}

// The 16 colours of the EGA's default palette, as the screen shows them.
export const colour = {
  black: [0, 0, 0], blue: [0, 0, 170], green: [0, 170, 0], cyan: [0, 170, 170], red: [170, 0, 0],
  magenta: [170, 0, 170], brown: [170, 85, 0], lightGrey: [170, 170, 170], darkGrey: [85, 85, 85],
  lightBlue: [85, 85, 255], lightGreen: [85, 255, 85], lightCyan: [85, 255, 255], lightRed: [255, 85, 85],
  lightMagenta: [255, 85, 255], yellow: [255, 255, 85], white: [255, 255, 255],
};

// A 16-colour, 4-plane PCX picture: its pixels (colour numbers) and its palette as the game
// shows it (the top two bits of each channel pick one of the 64 colours).
export function decodePcx(bytes) {
  const word = (o) => bytes[o] | bytes[o + 1] << 8;
  const width = word(8) - word(4) + 1, height = word(10) - word(6) + 1;
  const planes = bytes[65], perLine = word(66);
  if (bytes[0] !== 0x0A || bytes[2] !== 1 || bytes[3] !== 1 || planes !== 4) throw new Error('not a 4-plane PCX');
  const palette = [];
  for (let i = 0; i < 16; i++) palette.push([0, 1, 2].map((c) => (bytes[16 + i * 3 + c] >> 6) * 85));
  const pixels = new Uint8Array(width * height);
  let at = 128;
  const line = new Uint8Array(perLine * planes);
  for (let y = 0; y < height; y++) {
    for (let n = 0; n < line.length;) {
      let b = bytes[at++], count = 1;
      if ((b & 0xC0) === 0xC0) { count = b & 0x3F; b = bytes[at++]; }
      while (count-- > 0 && n < line.length) line[n++] = b;
    }
    for (let x = 0; x < width; x++) {
      let v = 0;
      for (let p = 0; p < 4; p++) if (line[p * perLine + (x >> 3)] & (0x80 >> (x & 7))) v |= 1 << p;
      pixels[y * width + x] = v;
    }
  }
  return { width, height, pixels, palette };
}

// The saved puzzle's record: play mode, level, class table and the three grids, each grid
// indexed [column][row] from 1 (the file holds them column after column).
export function decodeSave(bytes) {
  if (bytes.length !== 2052) throw new Error('a saved puzzle is 2052 bytes, not ' + bytes.length);
  const word = (o) => { const v = bytes[o] | bytes[o + 1] << 8; return v >= 0x8000 ? v - 0x10000 : v; };
  const grid = (base) => {
    const g = [];
    for (let c = 1; c <= 16; c++) { g[c] = []; for (let r = 1; r <= 16; r++) g[c][r] = word(base + ((c - 1) * 16 + (r - 1)) * 2); }
    return g;
  };
  const classTable = [0];
  for (let k = 1; k <= 256; k++) classTable[k] = word(4 + 2 * (k - 1));
  return { playMode: word(0), level: word(2), classTable, expected: grid(516), board: grid(1028), box: grid(1540) };
}

// The columns and rows a grid uses (its cells that hold a piece or an expected class).
export function gridSize(g) {
  let columns = 0, rows = 0;
  for (let c = 1; c <= 16; c++) for (let r = 1; r <= 16; r++) if (g[c][r] !== 0) { columns = Math.max(columns, c); rows = Math.max(rows, r); }
  return { columns, rows };
}

// How much of a rectangle (inclusive bounds, screen pixels) shows `rgb`, 0..1.
export function share(screen, { x0, y0, x1, y1 }, rgb) {
  let hits = 0, all = 0;
  for (let y = y0; y <= y1; y++) {
    for (let x = x0; x <= x1; x++) {
      const i = (y * screen.width + x) * 3;
      all++;
      if (screen.data[i] === rgb[0] && screen.data[i + 1] === rgb[1] && screen.data[i + 2] === rgb[2]) hits++;
    }
  }
  return hits / all;
}

// Parks the pointer in the bottom right corner, where the game draws nothing of interest.
export async function parkPointer(page) {
  await moveTo(page, 639, 349);
}

// Waits until the speaker has been silent for `ms` (a tune has played to its end).
export async function silence(page, ms = 400, timeout = 20000) {
  await page.waitForFunction((ms) => {
    const p = window.jigsawPage;
    const last = p.tones[p.tones.length - 1];
    return p.tone === 0 && (!last || performance.now() - last[0] >= ms);
  }, ms, { timeout, polling: 50 });
}

// Waits for the completion tune (tones between 200 and 1500 Hz; a placed piece's chirp is higher)
// among the tones after the first `since`.
export async function completionTune(page, since = 0) {
  await page.waitForFunction((n) => window.jigsawPage.tones.slice(n).some(([, hz]) => hz > 200 && hz < 1500),
    since, { timeout: 15000 });
}

// The puzzle is complete: the tune (after the first `since` tones) plays to its end, then a box
// over the 350-line screen says so.
export async function completeBoxShown(page, since) {
  await completionTune(page, since);
  await silence(page, 600);
  await quiet(page);
  assert.ok(share(await screenRgb(page), { x0: 250, y0: 160, x1: 390, y1: 190 }, colour.lightGrey) > 0.5,
    'a box says the puzzle is complete');
}

// Exchanges that put every cell's expected class in place, computed on a copy of the grid.
export function solvingExchanges(save) {
  const { columns, rows } = gridSize(save.box);
  const cls = (piece) => save.classTable[piece];
  const cells = [];
  for (let r = 1; r <= rows; r++) for (let c = 1; c <= columns; c++) cells.push([c, r]);
  const grid = save.box.map((col) => col && col.slice());
  const swaps = [];
  for (let i = 0; i < cells.length; i++) {
    const [c, r] = cells[i];
    if (cls(grid[c][r]) === save.expected[c][r]) continue;
    const j = cells.findIndex(([c2, r2], k) => k > i && cls(grid[c2][r2]) === save.expected[c][r]);
    assert.ok(j > i, 'every expected class is somewhere on the board');
    const [c2, r2] = cells[j];
    [grid[c][r], grid[c2][r2]] = [grid[c2][r2], grid[c][r]];
    swaps.push([[c, r], [c2, r2]]);
  }
  return { swaps, columns, rows };
}

// Loads the first sample picture (CITY.PCX) at level 1, Tiled, and saves it from the menu.
export async function loadTiledAndSave(page) {
  await quiet(page);
  await press(page, 'l');
  await quiet(page);
  for (const step of ['file', 'level 1', 'Tiled', 'loaded and cut']) {
    await press(page, 'Enter');
    await quiet(page);
  }
  await press(page, 's');
  await quiet(page);
  await press(page, 'Enter');  // the "saved" box
  await quiet(page);
  await press(page, 'Enter');  // OK: back to the puzzle
  await quiet(page);
  const bytes = await readGameFile(page, 'CITY.PZF');
  assert.ok(bytes, 'the save is in the folder');
  return decodeSave(bytes);
}

// A 16-colour, 4-plane PCX file of `pixels` (colour numbers, row after row) and `palette`
// (16 [r, g, b]), run-length coded as any writer of the format does.
export function encodePcx(width, height, pixels, palette) {
  const perLine = Math.ceil(width / 8) + (Math.ceil(width / 8) % 2);
  const out = [];
  const header = new Uint8Array(128);
  const word = (o, v) => { header[o] = v & 0xFF; header[o + 1] = v >> 8; };
  header[0] = 10; header[1] = 5; header[2] = 1; header[3] = 1;
  word(8, width - 1); word(10, height - 1); word(12, width); word(14, height);
  palette.forEach(([r, g, b], i) => { header[16 + 3 * i] = r; header[17 + 3 * i] = g; header[18 + 3 * i] = b; });
  header[65] = 4; word(66, perLine); word(68, 1);
  out.push(...header);
  for (let y = 0; y < height; y++) {
    for (let p = 0; p < 4; p++) {
      const line = new Uint8Array(perLine);
      for (let x = 0; x < width; x++) if ((pixels[y * width + x] >> p) & 1) line[x >> 3] |= 0x80 >> (x & 7);
      for (let i = 0; i < perLine;) {
        let n = 1;
        while (i + n < perLine && line[i + n] === line[i] && n < 63) n++;
        if (n > 1 || line[i] >= 0xC0) out.push(0xC0 | n, line[i]); else out.push(line[i]);
        i += n;
      }
    }
  }
  return Buffer.from(out);
}

// ------------------------------------------------------------ a finger on a touch screen
// Touches go through the DevTools protocol (`cdp`, a CDPSession of the page): one finger or
// two, as a phone's screen reports them. No mouse event is sent.

async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 })) });
}

// A tap on screen pixel (x, y) of the game.
export async function tap(page, x, y) {
  const p = await pagePoint(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

// A tap on one of the page's buttons, found by its accessible name.
export async function tapButton(page, name) {
  const b = await page.getByRole('button', { name, exact: true }).boundingBox();
  assert.ok(b, `the button "${name}" is shown`);
  await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
}

// A finger put down on screen pixel `from`, held `ms`, carried to `to` (if given) in `steps`,
// and lifted there. `holdFirst` holds before carrying (a long press that then moves).
export async function finger(page, cdp, from, { to = null, ms = 0, holdFirst = false, steps = 6 } = {}) {
  const p = await pagePoint(page, ...from);
  await touch(cdp, 'touchStart', [p]);
  if (holdFirst) await sleep(ms);
  if (to) {
    const q = await pagePoint(page, ...to);
    for (let i = 1; i <= steps; i++) {
      await sleep(25);
      await touch(cdp, 'touchMove', [{ x: p.x + (q.x - p.x) * i / steps, y: p.y + (q.y - p.y) * i / steps }]);
    }
  }
  if (!holdFirst) await sleep(ms);
  await touch(cdp, 'touchEnd', []);
}

// Two fingers `apart` CSS pixels apart around the page point `at`, spread (or pinched) by
// `factor` and carried by `by` ({x, y} CSS pixels) together, then lifted.
export async function pinch(cdp, at, { apart = 60, factor = 1, by = { x: 0, y: 0 }, steps = 8 } = {}) {
  const at2 = (d, c) => [{ x: c.x - d / 2, y: c.y }, { x: c.x + d / 2, y: c.y }];
  await touch(cdp, 'touchStart', at2(apart, at));
  for (let i = 1; i <= steps; i++) {
    await sleep(20);
    const d = apart * (1 + (factor - 1) * i / steps);
    await touch(cdp, 'touchMove', at2(d, { x: at.x + by.x * i / steps, y: at.y + by.y * i / steps }));
  }
  await touch(cdp, 'touchEnd', []);
  await sleep(50);
}

// Drag 'n click: the board's cells in row order, each with a box cell holding a piece of its
// kind, no box cell used twice (taking a piece leaves its box cell empty).
export function boxPicks(save) {
  const { columns, rows } = gridSize(save.expected);
  const box = save.box.map((column) => column && column.slice());
  const picks = [];
  for (let r = 1; r <= rows; r++) {
    for (let c = 1; c <= columns; c++) {
      let from = null;
      for (let bc = 1; bc <= columns && !from; bc++) {
        for (let br = 1; br <= rows && !from; br++) if (box[bc][br] && save.classTable[box[bc][br]] === save.expected[c][r]) from = [bc, br];
      }
      assert.ok(from, `a piece for cell ${c},${r} is in the box`);
      box[from[0]][from[1]] = 0;
      picks.push({ from, to: [c, r] });
    }
  }
  return picks;
}

// Every cell of the save's `grid` ('board' or 'box') holds a piece of the kind expected there.
export function assertSolved(save, grid) {
  const { columns, rows } = gridSize(save.expected);
  for (let c = 1; c <= columns; c++) {
    for (let r = 1; r <= rows; r++) assert.equal(save.classTable[save[grid][c][r]], save.expected[c][r], `cell ${c},${r}`);
  }
}
