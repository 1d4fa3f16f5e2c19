// The page at the eyepiece held either way: every button reachable with the
// night's list as long as it gets, only the list scrolling; the precise
// model on a first visit, and the model in use named on the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { openPage } from './session.mjs';

let opened, browser, session;

before(async () => {
  opened = await openPage();
  ({ browser, session } = opened);
});

after(async () => {
  await opened?.close();
});

// Every button of the page: its centre on screen and the button itself
// what a tap there reaches; what scrolls and what does not.
const eventsListed = `new Promise(done => { const t = setInterval(() => {
  if (document.getElementById('events').children.length) { clearInterval(t); done(); } }, 20); })`;
const layoutProbe = `new Promise(done => requestAnimationFrame(() => {
  // The buttons shown: not those of a closed form or a hidden panel.
  const buttons = [...document.querySelectorAll('button')].filter(b => b.checkVisibility({ checkVisibilityCSS: true }));
  const unreachable = buttons.filter(b => {
    const r = b.getBoundingClientRect();
    const x = r.x + r.width / 2, y = r.y + r.height / 2;
    if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) return true;
    const hit = document.elementFromPoint(x, y);
    return !hit || !b.contains(hit);
  }).map(b => b.textContent + ' at ' + JSON.stringify(b.getBoundingClientRect()));
  const side = document.getElementById('side');
  const list = document.getElementById('list');
  const rows = [...document.getElementById('events').children];
  const fontPx = parseFloat(getComputedStyle(list).fontSize);
  const lineHeight = rows.length ? Math.min(...rows.map(r => r.getBoundingClientRect().height)) : 0;
  done({ buttons: buttons.length, unreachable,
         pageScrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
         sideScrolls: side.scrollHeight > side.clientHeight + 1,
         listOverflows: list.scrollHeight > list.clientHeight + 1, listScrollable: getComputedStyle(list).overflowY,
         rows: rows.length, fontPx,
         wrapped: rows.filter(r => r.getBoundingClientRect().height > 1.5 * lineHeight).map(r => r.textContent) });
}))`;

test('held upright or sideways, every button is on screen and takes the tap, and only the list scrolls', async () => {
  const cases = [[390, 844, 3, true], [844, 390, 3, true], [640, 360, 1, true]];
  try {
    for (const [width, height, deviceScaleFactor, mobile] of cases) {
      const what = `${width} x ${height}`;
      await browser.page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile });
      await session.freshPage();
      await session.type('\r');
      await browser.evaluate(eventsListed);
      const shown = await browser.evaluate(layoutProbe);
      assert.ok(shown.buttons >= 27, `${what}: ${shown.buttons} buttons`);
      assert.deepEqual(shown.unreachable, [], `${what}: buttons out of reach`);
      assert.ok(shown.rows > 5, `${what}: ${shown.rows} rows of events`);
      assert.equal(shown.pageScrolls, false, `${what}: the page scrolls`);
      assert.equal(shown.sideScrolls, false, `${what}: the side scrolls`);
      if (shown.listOverflows) assert.equal(shown.listScrollable, 'auto', `${what}: the list cannot scroll`);
    }
  } finally {
    await browser.page('Emulation.clearDeviceMetricsOverride');
  }
});

test('a first visit shows the precise model and names it; m turns to the compact one, which is kept', async () => {
  await session.freshPage(undefined, { model: null });
  await session.type('\r');
  assert.equal(await browser.evaluate('document.title'), 'talven (precise)');
  assert.match(await browser.evaluate("document.getElementById('model').textContent"), /^precise model/);
  assert.match(await browser.evaluate("localStorage.getItem('talven/TALVEN1.PRF')"), /model=precise/);
  await session.type('m');
  assert.match(await browser.evaluate("document.getElementById('model').textContent"), /^compact model/);
  await browser.navigate(opened.pageUrl);
  await session.idle();
  await session.type('\r');
  assert.equal(await browser.evaluate('document.title'), 'talven');
  assert.match(await browser.evaluate("document.getElementById('model').textContent"), /^compact model/);
});
