// perf_web_idle.mjs: the whole browser's CPU while the game's page waits for the player, beside a
// blank page and a page running a bare animation-frame loop, all in one browser in one run.
// Run by perf_web_idle.sh (which starts the X server); prints one line per place and the verdict.
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import * as h from '../web/tests/helpers.mjs';

// playwright-core lives in web/node_modules, beside the browser tests.
const { chromium } = createRequire(new URL('../web/package.json', import.meta.url))('playwright-core');

const seconds = Number(process.env.IDLE_SECONDS || 20);
const settle = Number(process.env.SETTLE_SECONDS || 4);
const rounds = Number(process.env.ROUNDS || 2);
const bound = 0.5;  // % of one core above the blank page
const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;

const kinds = {};  // pid: the browser's kind of process (renderer, gpu-process, ...) or its name
function readCmdline(pid) {
  try { return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' '); } catch (e) { return ''; }
}

// User + system time of every process below this one (the browser and all its helpers), by pid.
function times() {
  const parent = {}, cpu = {}, kind = {};
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    let stat;
    try { stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8'); } catch (e) { continue; }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');  // fields from the 3rd on
    parent[pid] = f[1];
    cpu[pid] = Number(f[11]) + Number(f[12]);
    kind[pid] = ((readCmdline(pid).match(/--type=([\w-]+)/) || [])[1]) || stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
  }
  const mine = {};
  for (const pid of Object.keys(cpu)) {
    for (let p = pid; p && p !== '0' && p !== '1'; p = parent[p]) {
      if (p === String(process.pid) && pid !== p) { mine[pid] = cpu[pid]; kinds[pid] = kind[pid]; break; }
    }
  }
  return mine;
}

async function measure() {
  const before = times();
  await h.sleep(seconds * 1000);
  const after = times();
  let ticks = 0;
  const byKind = {};
  for (const [pid, t] of Object.entries(after)) {
    ticks += t - (before[pid] || 0);
    byKind[kinds[pid]] = (byKind[kinds[pid]] || 0) + t - (before[pid] || 0);
  }
  if (process.env.DETAIL) console.log('  ' + Object.entries(byKind).filter(([, t]) => t > 0).map(([k, t]) => `${k} ${(t / hz / seconds * 100).toFixed(2)} %`).join(', '));
  return ticks / hz / seconds * 100;
}

const only = process.env.PLACES ? process.env.PLACES.split(',') : null;  // e.g. PLACES='blank page,game: file list'
const allPlaces = {
  'blank page': async (page) => { await page.goto('about:blank'); },
  'animation-frame loop': async (page) => {
    await page.setContent('<canvas id=c width=640 height=480></canvas><script>' +
      'const g = c.getContext("2d"); let n = 0;' +
      '(function f() { g.fillStyle = n++ % 2 ? "#000" : "#111"; g.fillRect(0, 0, 1, 1); requestAnimationFrame(f); })();' +
      '</script>');
  },
  'game: main menu': async (page, server) => {
    await h.openGame(page.context(), server.url, { args: '/N', page });
    await h.quiet(page);
  },
  'game: file list': async (page, server) => {
    await h.openGame(page.context(), server.url, { args: '/N', page });
    await h.quiet(page);
    await h.press(page, 'l');
    await h.quiet(page);
  },
  'game: Tiled puzzle': async (page, server) => {
    await h.openGame(page.context(), server.url, { args: '/N', page });
    await h.quiet(page);
    await h.press(page, 'l');
    await h.quiet(page);
    for (const step of ['CITY', 'level 1', 'Tiled', 'loaded and cut', 'OK']) {
      await h.press(page, 'Enter');
      await h.quiet(page);
    }
  },
};

const places = Object.fromEntries(Object.entries(allPlaces).filter(([name]) => !only || only.includes(name)));

const server = await h.startServer();
const browser = await chromium.launch({
  executablePath: h.chromiumPath, headless: false,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
const figures = Object.fromEntries(Object.keys(places).map((k) => [k, []]));
try {
  for (let round = 0; round < rounds; round++) {
    for (const [name, reach] of Object.entries(places)) {
      const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
      const page = await context.newPage();
      await reach(page, server);
      await page.mouse.move(990, 690);  // the pointer parked on the page, off the game
      await h.sleep(settle * 1000);
      figures[name].push(await measure());
      await context.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}

const median = (a) => { const s = [...a].sort((x, y) => x - y); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };
const blank = median(figures['blank page']);
let worst = 0;
for (const [name, runs] of Object.entries(figures)) {
  const m = median(runs);
  const above = m - blank;
  if (name.startsWith('game')) worst = Math.max(worst, above);
  console.log(`${name.padEnd(22)} ${m.toFixed(2)} % of a core (runs: ${runs.map((r) => r.toFixed(2)).join(', ')})` +
    (name === 'blank page' ? '' : `, ${above >= 0 ? '+' : ''}${above.toFixed(2)} above the blank page`));
}
console.log(`the game above the blank page, worst place: ${worst.toFixed(2)} % (bound ${bound} %): ${worst <= bound ? 'within' : 'OVER'}`);
process.exitCode = worst <= bound ? 0 : 1;
