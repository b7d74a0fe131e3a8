// ending.test.mjs: how the program ends in the page: its last text screen stays readable, the page
// says it has ended and offers to start again; host options come from the page's address.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './helpers.mjs';

let server, browser;
before(async () => { server = await h.startServer(); browser = await h.launch(); });
after(async () => { await browser.close(); await server.close(); });

const endings = [
  { name: 'Quit from the main menu, confirmed', args: '/N', keys: ['q', 'y'], code: 0, text: /^$/ },
  { name: 'a machine without EGA or VGA', args: '--adapter hercules', keys: [], code: 1,
    text: /You can't use this program without an EGA or VGA card[\s\S]*Hercules/ },
];

for (const e of endings) {
  test(`the end of the program: ${e.name}`, async () => {
    const context = await browser.newContext({ viewport: { width: 900, height: 700 } });
    const page = await context.newPage();
    await page.goto(server.url + 'index.html?args=' + encodeURIComponent(e.args));
    await page.waitForFunction(() => window.jigsawPage && window.jigsawPage.ready);
    if (e.keys.length) {
      await page.waitForFunction(() => window.jigsawPage.frames > 0);
      await h.quiet(page);
      await h.press(page, ...e.keys);
    }
    await page.waitForFunction(() => window.jigsawPage.exitCode !== null, null, { timeout: 15000 });
    assert.equal(await page.evaluate(() => window.jigsawPage.exitCode), e.code);
    assert.equal(await page.locator('#text').isVisible(), true, 'the text screen is shown');
    assert.match((await page.textContent('#text')).trim(), e.text);
    assert.equal(await page.locator('#ended').isVisible(), true, 'the page says the program has ended');
    await Promise.all([page.waitForEvent('load'), page.click('#again')]);
    await page.waitForFunction(() => window.jigsawPage && window.jigsawPage.ready);
    // The program starts again from the beginning: it waits in the menu, or ends as before
    // (the refusal of the adapter may already have come by the time the page is asked).
    if (e.keys.length) await page.waitForFunction(() => window.jigsawPage.frames > 0 && window.jigsawPage.exitCode === null);
    else await page.waitForFunction((code) => window.jigsawPage.exitCode === code, e.code);
    await context.close();
  });
}
