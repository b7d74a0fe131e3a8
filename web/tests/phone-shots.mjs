// phone-shots.mjs: the two phone screenshots of docs/web.md, taken again (run by hand, not a test):
//   cd web && node tests/phone-shots.mjs     (after scripts/build-web.sh)
import * as h from './helpers.mjs';
import { devices } from 'playwright-core';
const server = await h.startServer();
const browser = await h.launch();
const out = process.argv[2] || new URL('../../docs', import.meta.url).pathname;
for (const [name, dev] of [['landscape', devices['Pixel 5 landscape']], ['portrait', devices['Pixel 5']]]) {
  const context = await browser.newContext({ ...dev, deviceScaleFactor: 1.5 });
  const page = await h.openGame(context, server.url, { args: '/N' });
  const cdp = await context.newCDPSession(page);
  await h.quiet(page);
  const level = name === 'portrait' ? 5 : 1;
  await h.press(page, 'l'); await h.quiet(page); await h.press(page, 'Enter'); await h.quiet(page);
  for (let i = 1; i < level; i++) await h.press(page, 'ArrowDown');
  await h.press(page, 'Enter'); await h.quiet(page); await h.press(page, 'Enter'); await h.quiet(page);
  await h.press(page, 'Enter'); await h.quiet(page); await h.press(page, 'Enter'); await h.quiet(page);
  if (name === 'portrait') {
    const b = await page.locator('#frame').boundingBox();
    await h.pinch(cdp, { x: b.x + b.width / 2, y: b.y + b.height / 2 }, { apart: 60, factor: 2.5 });
    await h.tap(page, 300, 150);
  } else {
    await h.tap(page, 64, 35);
    await h.tap(page, 320, 175);
    await h.tap(page, 600, 300);
  }
  await h.quiet(page);
  await page.screenshot({ path: `${out}/web-phone-${name}.png` });
  await context.close();
}
await browser.close(); await server.close();
