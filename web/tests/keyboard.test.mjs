// keyboard.test.mjs: the page for a keyboard player and a screen reader: Tab reaches every
// control and leaves the game, keys go to the game only from its canvas, the "Keyboard only"
// switch plays a whole puzzle without the mouse, and axe-core finds nothing serious.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { devices } from 'playwright-core';
import * as h from './helpers.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

const laptop = { viewport: { width: 1280, height: 800 } };
const menuTitle = { x0: 153, y0: 63, x1: 270, y1: 69 };
async function menuShown(page) {
  await h.quiet(page);
  return h.share(await h.screenRgb(page), menuTitle, h.colour.lightBlue) > 0.95;
}

// What has the focus: the element's id, or its accessible text.
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  return e.id || e.getAttribute('aria-label') || e.textContent.trim();
});

// Tabs until `want` has the focus (at most once round the page).
async function tabTo(page, want) {
  for (let n = 0; n < 30; n++) {
    if (await focused(page) === want) return;
    await page.keyboard.press('Tab');
  }
  assert.fail(`Tab never reached ${want}`);
}

test('Tab reaches every control of the page; keys reach the game only from its canvas', async () => {
  const context = await browser.newContext(laptop);
  const page = await h.openGame(context, server.url, { args: '/N' });
  await h.quiet(page);
  const game = page.getByRole('application', { name: /jigsaw16/ });
  assert.equal(await game.count(), 1, 'the canvas has a name');
  assert.match(await game.getAttribute('aria-describedby'), /controls/);
  assert.ok(await page.locator('#controls').isVisible(), 'a line says how to play with keys');
  assert.equal(await page.getByRole('status').getAttribute('aria-live'), 'polite', 'the status line is read out');
  assert.equal(await focused(page), 'screen', 'the game has the focus at start');
  assert.equal(await page.locator('#touch-hint').isVisible(), false, 'no word about fingers without a touch screen');

  const controls = await page.evaluate(() => Array.from(document.querySelectorAll('#bar button, #bar input, #bar summary'))
    .filter((e) => e.offsetParent !== null).map((e) => e.id || e.textContent.trim()));
  assert.ok(controls.length >= 9, `the bar's controls: ${controls}`);
  const reached = new Set();
  for (let n = 0; n < 40; n++) {
    await page.keyboard.press('Tab');
    reached.add(await focused(page));
  }
  for (const c of controls) assert.ok(reached.has(c), `Tab reached ${c}`);
  assert.ok(reached.has('screen'), 'and came round to the game again');

  // A key typed on a control is the control's: [L]oad does not open.
  await tabTo(page, 'mute');
  const before = await h.screenRgb(page);
  await page.keyboard.press('l');
  await h.sleep(300);
  assert.deepEqual((await h.screenRgb(page)).data, before.data, 'the game did not hear the key');
  await page.keyboard.press('Space');
  assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'true', 'Space worked the sound button');
  await page.keyboard.press('Enter');
  assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'false', 'and Enter');

  // Back in the game, a puzzle loaded, Enter closes the menu; the page's Menu button, worked by
  // keys, opens it.
  await tabTo(page, 'screen');
  await h.press(page, 'l');
  await h.quiet(page);
  for (const step of ['file', 'level 1', 'Tiled', 'loaded and cut']) {
    await h.press(page, 'Enter');
    await h.quiet(page);
  }
  await page.keyboard.press('Enter');
  assert.equal(await menuShown(page), false, 'Enter in the game closed the menu');
  await tabTo(page, 'Menu');
  await page.keyboard.press('Enter');
  assert.equal(await menuShown(page), true, 'the Menu button opened it');
  assert.equal(await focused(page), 'Menu', 'the button keeps the focus');
  await tabTo(page, 'Help');
  await page.keyboard.press('Space');
  assert.equal(await menuShown(page), false, 'the Help button covered it with help');
  await tabTo(page, 'Esc');
  await page.keyboard.press('Enter');
  assert.equal(await menuShown(page), true, 'the Esc button closed help');

  // "Keyboard only" over a changed puzzle does not restart the game under it: the page asks for a save first.
  await page.evaluate(() => { window.stillHere = true; });
  await tabTo(page, 'keyboard-only');
  await page.keyboard.press('Space');
  await h.sleep(300);
  assert.equal(await page.evaluate(() => window.stillHere), true, 'the page was not reloaded');
  assert.match(await page.getByRole('status').innerText(), /save your puzzle, then reload/);
  assert.equal(await page.evaluate(() => localStorage.getItem('jigsaw16.keyboardOnly')), '1', 'the choice is kept');
  await context.close();
});

for (const [name, options] of [['laptop', laptop], ['phone', devices['Pixel 5']]]) {
  test(`${name}: axe-core finds no serious or critical violation`, async () => {
    const context = await browser.newContext(options);
    const page = await h.openGame(context, server.url, { args: '/N' });
    await h.quiet(page);
    await page.addScriptTag({ path: axePath });
    const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    assert.deepEqual(violations, []);
    await context.close();
  });
}

test("\"Keyboard only\": a level-1 Drag 'n click puzzle finished by keys alone", async () => {
  const context = await browser.newContext(laptop);
  const page = await h.openGame(context, server.url, { args: '/N' });
  await h.quiet(page);
  await tabTo(page, 'keyboard-only');
  // The switch starts the game again, with the game's own /M.
  await Promise.all([page.waitForEvent('load'), page.keyboard.press('Space')]);
  await page.waitForFunction(() => window.jigsawPage && window.jigsawPage.ready && window.jigsawPage.frames > 0,
    null, { timeout: 30000 });
  assert.equal(await page.isChecked('#keyboard-only'), true, 'the switch is kept');
  assert.ok(await page.evaluate(() => window.Module.arguments.includes('/M')), 'the game runs with /M');
  assert.equal(await focused(page), 'screen', 'the game has the focus again');
  await h.quiet(page);

  const step = async (...keys) => { await h.press(page, ...keys); await h.quiet(page, 150); };
  await step('l');
  await step('Enter');               // the first file: CITY.PCX
  await step('Enter');               // level 1
  await step('ArrowDown', 'Enter');  // Drag 'n click
  await step('Enter');               // "loaded and cut": the menu is up
  await step('s');
  await step('Enter');               // the "saved" box; the menu stays
  const save = h.decodeSave(await h.readGameFile(page, 'CITY.PZF'));
  assert.deepEqual([save.playMode, save.level], [0, 1]);

  // Each held piece lands on the empty cell after the last one put down: fill the board in
  // row order, taking from the box (the frame starts top left) a piece of each cell's kind.
  const tonesBefore = await page.evaluate(() => window.jigsawPage.tones.length);
  for (const [n, { from }] of h.boxPicks(save).entries()) {
    if (n > 0) await step('F10');
    await step('g');
    await step(...Array(from[0] - 1).fill('ArrowRight'), ...Array(from[1] - 1).fill('ArrowDown'), 'Enter');
    await step('Enter');  // put down
  }
  // The tune, then "The puzzle is complete!".
  await h.completeBoxShown(page, tonesBefore);
  await step('Enter');
  await step('F10', 's');
  h.assertSolved(h.decodeSave(await h.readGameFile(page, 'CITY.PZF')), 'board');
  await context.close();
});
