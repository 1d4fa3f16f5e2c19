// The page at the eyepiece held either way: every button reachable with the
// night's list as long as it gets, only the list scrolling; the precise
// model on a first visit, and the model in use named on the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { rmSync } from 'node:fs';

import { openPage, talven } from './session.mjs';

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

// An evening in Vienna with Saturn up: the site from the browser's
// position, granted, at a still clock (UT, the sample's offset 0).
const evening = '01-04-2027 19:00:00';
const vienna = { latitude: 48.2, longitude: 16.4 };

// `talven tonight` at the site for the night under way then, its JSON.
function tonight() {
  const { dir, out } = talven(['tonight', '--site', `${vienna.latitude},${vienna.longitude}`, '--date', '2027-01-04',
                              '--format', 'json']);
  rmSync(dir, { recursive: true, force: true });
  return JSON.parse(out);
}

// The site set as an observer does it: "site", then "here".
async function siteFromPosition() {
  await browser.click('#site');
  await browser.click('#here');
  await browser.evaluate(`new Promise(done => { const t = setInterval(() => {
    if (talvenPage.shownList()?.list === 'night') { clearInterval(t); done(); } }, 20); })`);
  await session.idle();
}

test('held upright or sideways, with the position granted: the night\'s events as talven tonight lists them, ' +
     'every button on screen and taking the tap, only the list scrolling, no row wrapped', async () => {
  const cases = [[390, 844, 3, true], [844, 390, 3, true], [640, 360, 1, true]];
  const expected = tonight();
  assert.ok(expected.events.length >= 3, `${expected.events.length} events tonight`);
  await browser.send('Browser.grantPermissions', { permissions: ['geolocation'], origin: opened.origin });
  await browser.page('Emulation.setGeolocationOverride', { ...vienna, accuracy: 10 });
  try {
    for (const [width, height, deviceScaleFactor, mobile] of cases) {
      const what = `${width} x ${height}`;
      await browser.page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile });
      await session.freshPage(`${opened.pageUrl.replace(/\?.*$/, '')}?clock=${encodeURIComponent(evening)}`);
      await session.type('\r');
      await browser.evaluate(eventsListed);
      await siteFromPosition();
      assert.match(await browser.evaluate("localStorage.getItem('talven/TALVEN1.PRF')"), /^site=48\.2,16\.4\r?$/m);
      const shown = await browser.evaluate(`[...document.querySelectorAll('#events div')].map(d =>
        [d.dataset.ut, d.dataset.moon, d.dataset.kind])`);
      assert.deepEqual(shown, expected.events.map(e => [e.ut, e.moon, e.kind]), `${what}: the night's events`);
      const night = await browser.evaluate("document.getElementById('night').textContent");
      assert.match(night, /Saturn .*highest 16:33 \(43\u00b0\)/, `${what}: ${night}`);
      const layout = await browser.evaluate(layoutProbe);
      assert.ok(layout.buttons >= 27, `${what}: ${layout.buttons} buttons`);
      assert.deepEqual(layout.unreachable, [], `${what}: buttons out of reach`);
      assert.equal(layout.pageScrolls, false, `${what}: the page scrolls`);
      assert.equal(layout.sideScrolls, false, `${what}: the side scrolls`);
      if (layout.listOverflows) assert.equal(layout.listScrollable, 'auto', `${what}: the list cannot scroll`);
      assert.ok(layout.fontPx >= 12, `${what}: the list at ${layout.fontPx} px`);
      if (width === 390 || width === 844) assert.deepEqual(layout.wrapped, [], `${what}: rows wrapped`);
    }
    // All of the next 24 hours instead, and back.
    await browser.click('#site');
    await browser.click('#wholeday');
    await browser.evaluate(`new Promise(done => { const t = setInterval(() => {
      if (talvenPage.shownList()?.list === 'day') { clearInterval(t); done(); } }, 20); })`);
    assert.ok((await browser.evaluate('talvenPage.shownList().events.length')) > expected.events.length);
    await browser.click('#site');
    await browser.click('#wholeday');
    await browser.evaluate(`new Promise(done => { const t = setInterval(() => {
      if (talvenPage.shownList()?.list === 'night') { clearInterval(t); done(); } }, 20); })`);
  } finally {
    await browser.page('Emulation.clearDeviceMetricsOverride');
    await browser.page('Emulation.clearGeolocationOverride');
  }
});

test('a site typed in that is no site is said, and keeps the list as it was', async () => {
  await session.freshPage();
  await session.type('\r');
  await browser.evaluate(eventsListed);
  await browser.click('#site');
  await browser.evaluate("document.getElementById('sitetext').value = '91,200'");
  await browser.click('#setsite');
  await session.idle();
  assert.match(await browser.evaluate("document.getElementById('notice').textContent"), /"91,200" is not LATITUDE,LONGITUDE/);
  assert.equal(await browser.evaluate('talvenPage.shownList().site'), null);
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
