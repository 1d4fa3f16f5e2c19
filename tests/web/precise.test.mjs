// The precise model in the page: the same pixels as `talven --headless
// --model precise` at moments of a transit with its shadow, an
// occultation and an eclipse; "m" remembered; the day's events under the
// picture as `talven events` lists them. Run by `make test-web`.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';

import { assertSamePixels, headless, openPage, scriptKeys, talven } from './session.mjs';

let opened, browser, origin, pageUrl, session;

before(async () => {
  opened = await openPage({ stillClock: false });
  ({ browser, origin, pageUrl, session } = opened);
});

after(async () => {
  await opened?.close();
});

// The page at a still clock ("MM-DD-YYYY HH:MM:SS"; the tests' browser and
// program both run on UT, so the sample's offset 0 holds).
const at = clock => `${session.pageUrl}?clock=${encodeURIComponent(clock)}`;

// Each row of the list: the record it shows, its text, whether it is marked
// in progress.
function eventsShown() {
  return browser.evaluate(`[...document.querySelectorAll('#events div')].map(d =>
    ({ ut: d.dataset.ut, moon: d.dataset.moon, kind: d.dataset.kind, text: d.textContent,
       now: d.classList.contains('now') }))`);
}

// The rows as the records they show, each with its local time where the
// row begins, after the mark.
function assertRowsAre(shown, listed, what) {
  assert.deepEqual(shown.map(r => [r.ut, r.moon, r.kind]), listed.map(e => [e.ut, e.moon, e.kind]), what);
  for (const [i, e] of listed.entries()) {
    assert.equal(shown[i].text.slice(1, 7), e.local.slice(11, 16) + ' ', `${what}: row ${i} ${shown[i].text}`);
  }
}

// The events list once the search after the last picture has run.
async function settledEvents() {
  await browser.evaluate(`new Promise(done => { const t = setInterval(() => {
    if (document.getElementById('events').children.length) { clearInterval(t); done(); } }, 20); })`);
  await session.idle();
  return eventsShown();
}

// `talven events` for the day from a moment "YYYY-MM-DD HH:MM", its records.
function events(from, to, offset = '0') {
  const { dir, out } = talven(['events', '--from', from, '--to', to, '--offset', offset, '--format', 'json']);
  rmSync(dir, { recursive: true, force: true });
  return JSON.parse(out);
}

test('"m" turns the page to the precise model, pixel for pixel the program\'s at a transit, an occultation and an eclipse', async () => {
  // The moments the program's own snapshot tests use (UT): Titan and its
  // shadow on the globe; Iapetus behind the globe, seen inverted with Mimas
  // identified; Rhea in Saturn's shadow beyond the limb. Zoomed in fully.
  const moments = [
    ['transit', '04-13-2025 16:17:00', 'ZZZZZZZ'],
    ['occultation', '07-23-2007 16:30:00', 'ZZZZZZZ1'],
    ['eclipse', '10-12-2024 05:51:00', 'ZZZZZZZ'],
    ['tabulated years', '03-15-2026 21:05:30', 'ZZZ'],
  ];
  for (const [what, clock, keys] of moments) {
    const expected = headless([scriptKeys(`\r${keys}`), 'screenshot precise.png'], { at: clock, args: ['--model', 'precise'] });
    const compact = headless([scriptKeys(`\r${keys}`), 'screenshot compact.png'], { at: clock });
    await session.freshPage(at(clock));
    await session.type(`\r${keys}`);
    assertSamePixels(await session.canvasRgb(), compact['compact.png'], `${what}: the compact model first`);
    await session.type('m');
    assertSamePixels(await session.canvasRgb(), expected['precise.png'], `${what}: precise`);
    assert.match(await browser.evaluate("localStorage.getItem('talven/TALVEN1.PRF')"), /model=precise/);
  }
  // Remembered: the next load starts in the precise model.
  const [, clock, keys] = moments[0];
  const expected = headless([scriptKeys(`\r${keys}`), 'screenshot precise.png'], { at: clock, args: ['--model', 'precise'] });
  await browser.navigate(at(clock));
  await session.idle();
  await session.type(`\r${keys}`);
  assertSamePixels(await session.canvasRgb(), expected['precise.png'], 'precise after a reload');
  assert.equal(await browser.evaluate('document.title'), 'talven (precise)');
});

test('under the picture: the next 24 hours of events as `talven events` lists them, the ones in progress marked', async () => {
  // Rhea is behind the globe and in its shadow at 21:05; both end later.
  const cases = [
    ['03-15-2026 21:05:30', '', '2026-03-15 21:05', '2026-03-16 21:05'],
    // The moment changed with "d": 1 January 2003, 00:30.
    ['03-15-2026 21:05:30', 'd1\r1\r2003\r0\r30\r', '2003-01-01 00:30', '2003-01-02 00:30'],
  ];
  for (const [clock, keys, from, to] of cases) {
    await session.freshPage(at(clock));
    await session.type('\r');
    if (keys) {
      const before = await settledEvents();
      await session.type(keys);
      await browser.evaluate(`new Promise(done => { const t = setInterval(() => {
        if (document.getElementById('events').textContent !== ${JSON.stringify(before.map(r => r.text).join(''))}) {
          clearInterval(t); done(); } }, 20); })`);
    }
    const shown = await settledEvents();
    assertRowsAre(shown, events(from, to), `events from ${from}`);

    // In progress: a contact whose start came before the moment and whose
    // end is in the list, from a longer search of the program's.
    const dayBefore = events(new Date(Date.parse(from.replace(' ', 'T') + 'Z') - 86400e3).toISOString()
                               .slice(0, 16).replace('T', ' '), from);
    const phase = e => e.kind.split(/-(?=start$|end$)/);
    const open = new Set();
    for (const e of dayBefore) {
      const [phenomenon, edge] = phase(e);
      if (edge === 'start') open.add(`${e.moon} ${phenomenon}`);
      if (edge === 'end') open.delete(`${e.moon} ${phenomenon}`);
    }
    const marked = new Set();
    for (const r of shown) {
      const [phenomenon, edge] = phase(r);
      if (edge === 'end' && open.has(`${r.moon} ${phenomenon}`)) {
        marked.add(`${r.ut} ${r.moon} ${r.kind}`);
        open.delete(`${r.moon} ${phenomenon}`);
      }
      if (edge === 'start') open.delete(`${r.moon} ${phenomenon}`);
    }
    const shownMarked = shown.filter(r => r.now).map(r => `${r.ut} ${r.moon} ${r.kind}`);
    assert.deepEqual(new Set(shownMarked), marked, `in progress at ${from}`);
    assert.ok(shown.filter(r => r.now).every(r => r.text.startsWith('\u25b8')), 'the mark leads the row');
    if (!keys) assert.ok(marked.size >= 2, `Rhea's occultation and eclipse at ${from}`);
  }
});

test('the events follow the observer\'s offset in their local column', async () => {
  await session.freshPage(at('03-15-2026 21:05:30'));
  await session.type('-5.5\r');
  const shown = await settledEvents();
  assertRowsAre(shown, events('2026-03-15 15:35', '2026-03-16 15:35', '-5.5'), 'events at offset -5.5');
});

test('on the running clock the events move on at the next minute', async () => {
  // The page's clock set to 55 seconds into a minute, so that the next one
  // comes five seconds after the load.
  const { identifier } = await browser.page('Page.addScriptToEvaluateOnNewDocument', { source: `{
    const real = Date.now;
    const shift = (55000 - (real() % 60000) + 60000) % 60000;
    Date.now = () => real() + shift; }` });
  try {
    await session.freshPage();
    await session.type('\r');
    await settledEvents();
    // Once for the load's minute, then again for the next.
    assert.equal(await browser.evaluate('talvenPage.stats.eventsMs.length'), 1);
    await browser.evaluate(`new Promise(done => { const t = setInterval(() => {
      if (talvenPage.stats.eventsMs.length >= 2) { clearInterval(t); done(); } }, 50); })`);
    await session.idle();
    const minute = await browser.evaluate('new Date(Date.now()).toISOString().slice(0, 16).replace("T", " ")');
    const next = new Date(Date.parse(minute.replace(' ', 'T') + 'Z') + 86400e3).toISOString().slice(0, 16).replace('T', ' ');
    const shown = await eventsShown();
    assertRowsAre(shown, events(minute, next), `events from ${minute}`);
  } finally {
    await browser.page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }
});
