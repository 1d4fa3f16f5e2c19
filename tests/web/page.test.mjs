// The page in a real browser against the program itself: the same session
// typed into the page and run by `talven --headless` must give the same
// pixels. Run by `make test-web` (node --test); TALVEN_BINARY names the
// program, TALVEN_PAGE the page (build/talven and build-web/site/index.html by
// default), CHROMIUM the browser.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

import { assertSamePixels, clock, headless, openPage, pagePath, sampleConfig, scriptKeys } from './session.mjs';

let opened, browser, origin, pageUrl, session;
const figures = { keyMs: [] };

before(async () => {
  opened = await openPage();
  ({ browser, origin, pageUrl, session } = opened);
});

after(async () => {
  await opened?.close();
  const raw = statSync(pagePath).size;
  const gzipped = gzipSync(readFileSync(pagePath), { level: 9 }).length;
  const keys = figures.keyMs.sort((a, b) => a - b);
  const median = keys.length ? keys[Math.floor(keys.length / 2)] : NaN;
  console.log(`page: ${raw} bytes, ${gzipped} gzipped (${(gzipped / 1024).toFixed(1)} KiB)`);
  console.log(`first picture: ${figures.firstPictureMs?.toFixed(1)} ms after the load started`);
  console.log(`keys answered: median ${median.toFixed(1)} ms, slowest ${keys.at(-1)?.toFixed(1)} ms ` +
              `over ${keys.length} keys`);
});

const freshPage = url => session.freshPage(url);
const idle = () => session.idle();
const type = text => session.type(text);
const canvasRgb = () => session.canvasRgb();

test('a session typed into the page shows what the program shows, pixel for pixel', async () => {
  const steps = [
    ['title and offset prompt', ''],
    ['observation', '\r'],
    ['zoomed out', 'Z'],
    ['orbits', 'o'],
    ['data page', 't'],
    ['back from the data page', '\r'],
    ['help', 'h'],
    ['second help page', '\r'],
    ['back from help', '\r'],
    ['a date typed', 'd1\r1\r2003\r0\r30\r'],
    ['a moon identified', '6'],
    // Around the three orientations and back, so that the view the page
    // keeps for the next start is the one it started in.
    ['the view as through a star diagonal', 'v'],
    ['the view as the eye sees it', 'v'],
    ['the view as an inverting telescope shows it again', 'V'],
  ];
  const lines = [];
  steps.forEach(([, keys], i) => {
    if (keys) lines.push(scriptKeys(keys));
    lines.push(`screenshot step${i}.png`);
  });
  const expected = headless(lines);

  await freshPage();
  figures.firstPictureMs = await browser.evaluate('talvenPage.stats.firstPictureMs');
  for (const [i, [what, keys]] of steps.entries()) {
    if (keys) await type(keys);
    assertSamePixels(await canvasRgb(), expected[`step${i}.png`], what);
  }
  figures.keyMs.push(...await browser.evaluate('talvenPage.stats.keyMs'));
});

test('the offset typed at the prompt is there again after a reload', async () => {
  await freshPage();
  await type('-5\r');
  const stored = await browser.evaluate("localStorage.getItem('talven/TALVEN1.CFG')");
  assert.equal(stored.split('\r\n')[1], '-5 ');
  assert.equal(stored.split('\r\n')[0], sampleConfig.toString('latin1').split(/\r?\n/)[0]);

  await browser.navigate(pageUrl);
  await idle();
  const expected = headless(['screenshot title.png'], { config: Buffer.from(stored, 'latin1') });
  assertSamePixels(await canvasRgb(), expected['title.png'], 'title after the reload');
});

test('a stored configuration file that cannot be read gives way to the sample file', async () => {
  const expected = headless(['screenshot title.png']);
  await freshPage();
  await browser.evaluate("localStorage.setItem('talven/TALVEN1.CFG', 'one line only')");
  await browser.navigate(pageUrl);
  await idle();
  assertSamePixels(await canvasRgb(), expected['title.png'], 'title from the sample file');
  assert.match(await browser.evaluate("document.getElementById('notice').textContent"), /could not be used/);
  assert.equal(await browser.evaluate("localStorage.getItem('talven/TALVEN1.CFG')"), sampleConfig.toString('latin1'));
});

test('stored files the program cannot take are said once and kept; text is stored as UTF-8, whole', async () => {
  const stored = name => browser.evaluate(`localStorage.getItem('talven/${name}')`);
  const store = (name, text) => browser.evaluate(`localStorage.setItem('talven/${name}', ${JSON.stringify(text)})`);
  const notices = () => browser.evaluate("Array.from(document.querySelectorAll('#notice p'), p => p.textContent)");
  const startWith = async (name, text) => {
    await freshPage();
    await store(name, text);
    await browser.navigate(pageUrl);
    await idle();
  };
  // The file, what the storage holds, keys that would save it, what the page says.
  const cases = [
    ['TALVEN1.CFG', 'label\r\n 5 \r\n' + 'x'.repeat(70 * 1024), '-3\r', /^The stored TALVEN1\.CFG is larger than 64 KB/],
    ['TALVEN1.PRF', 'palette=night\r\n#' + 'x'.repeat(70 * 1024), '\rnv', /^The stored TALVEN1\.PRF is larger than 64 KB/],
    ['TALVEN1.PRF', 'not a preferences file\r\n', '\rnv', /^The stored preferences file is not one the program wrote/],
  ];
  for (const [name, text, keys, said] of cases) {
    await startWith(name, text);
    const seen = await notices();
    assert.equal(seen.length, 1, seen.join('\n'));
    assert.match(seen[0], said);
    await type(keys);
    assert.equal(await stored(name), text, `${name} kept as it was`);
    assert.equal((await notices()).length, 1, 'said once');
  }

  // Characters beyond Latin-1 in the label and in the user's own lines.
  const label = 'Beobachtungen in K\u00f6ln \u2609 \u571f\u661f \u{1fa90}';
  await startWith('TALVEN1.CFG', `${label}\r\n 5 \r\nthe 8-inch \u2713\r\n`);
  await type('-3\r');
  assert.equal(await stored('TALVEN1.CFG'), `${label}\r\n-3 \r\nthe 8-inch \u2713\r\n`);
  assert.deepEqual(await notices(), []);
});

test('the buttons under the picture send the keys', async () => {
  const expected = headless([scriptKeys('\rZo3'), 'screenshot keys.png', scriptKeys('?'), 'screenshot more.png',
                             scriptKeys('\r'), scriptKeys('d2\r28\r2024\r'),
                             scriptKeys('\b\b1\r45\r'), 'screenshot date.png']);
  await freshPage();
  for (const key of ['Enter', 'Z', 'o', '3']) await browser.click(`button[data-key="${key}"]`);
  await idle();
  assertSamePixels(await canvasRgb(), expected['keys.png'], 'after Enter, Z, o, 3 by buttons');
  await browser.click('button[data-key="?"]');
  await idle();
  assertSamePixels(await canvasRgb(), expected['more.png'], 'the page of more commands by its button');
  await browser.click('button[data-key="Enter"]');
  for (const key of 'd|2|Enter|2|8|Enter|2|0|2|4|Enter|7|Backspace|Backspace|1|Enter|4|5|Enter'.split('|')) {
    await browser.click(`button[data-key="${key}"]`);
  }
  await idle();
  assertSamePixels(await canvasRgb(), expected['date.png'], 'a date entered by buttons');
});

test('night vision shows only red, as the program does, and is remembered', async () => {
  const expected = headless([scriptKeys('\r'), scriptKeys('n'), 'screenshot night.png']);
  const title = headless(['screenshot title.png'], { args: ['--palette', 'night'] });
  await freshPage();
  await type('\r');
  await browser.click('button[data-key="n"]');
  await idle();
  const night = await canvasRgb();
  let lit = 0;
  for (let i = 0; i < night.length; i += 3) {
    assert.ok(night[i + 1] === 0 && night[i + 2] === 0, `pixel ${i / 3} has green or blue`);
    if (night[i] > 0) ++lit;
  }
  assert.ok(lit > 1000, `only ${lit} pixels lit`);
  assertSamePixels(night, expected['night.png'], 'observation in night vision');
  // The page's own buttons turn red as well.
  const buttonColour = await browser.evaluate("getComputedStyle(document.querySelector('button')).color");
  assert.match(buttonColour, /^rgb\(\d+, 0, 0\)$/);

  await browser.navigate(pageUrl);
  await idle();
  assertSamePixels(await canvasRgb(), title['title.png'], 'title in night vision after a reload');
  await type('\rn');
  const day = await canvasRgb();
  assert.ok(day.some((v, i) => i % 3 !== 0 && v !== 0), 'day colours again after n');
});

test('the exit screen stays with its credits and the program starts again', async () => {
  const expected = headless(['screenshot title.png', scriptKeys('\rx')]);
  await freshPage();
  await type('\rx');
  assert.equal(await browser.evaluate('talvenPage.isEnded()'), true);
  // The exit screen's text as the program leaves it in the terminal.
  const credits = await browser.evaluate("document.getElementById('credits').textContent");
  assert.match(credits, /the talven developers/);
  assert.equal(credits, expected.out.replace(/^(\s*\n)+/, '').replace(/\s+$/, ''));
  await browser.click('#again');
  await idle();
  assert.equal(await browser.evaluate('talvenPage.isEnded()'), false);
  assertSamePixels(await canvasRgb(), expected['title.png'], 'title after starting again');
});

test('on the running clock the page waits with one timer for the next second', async () => {
  // Counts the page's timers and animation frames from its first script on.
  const { identifier } = await browser.page('Page.addScriptToEvaluateOnNewDocument', { source: `
    window.timerCount = { timeouts: 0, intervals: 0, frames: 0, most: 0, active: new Set() };
    const setTimeoutBefore = window.setTimeout, clearTimeoutBefore = window.clearTimeout;
    window.setTimeout = (f, ms, ...rest) => {
      const c = window.timerCount;
      const id = setTimeoutBefore(() => { c.active.delete(id); f(...rest); }, ms);
      c.timeouts++; c.active.add(id); c.most = Math.max(c.most, c.active.size);
      return id;
    };
    window.clearTimeout = id => { window.timerCount.active.delete(id); clearTimeoutBefore(id); };
    const setIntervalBefore = window.setInterval;
    window.setInterval = (...a) => { window.timerCount.intervals++; return setIntervalBefore(...a); };
    const frameBefore = window.requestAnimationFrame;
    window.requestAnimationFrame = f => { window.timerCount.frames++; return frameBefore(f); };
  ` });
  try {
    await freshPage(pageUrl.replace(/\?.*$/, ''));
    await type('\r');
    const start = await browser.evaluate('({ ...timerCount, active: undefined })');
    await new Promise(done => setTimeout(done, 2500));
    const end = await browser.evaluate('({ ...timerCount, active: undefined })');
    const timeouts = end.timeouts - start.timeouts;
    assert.ok(timeouts >= 2 && timeouts <= 4, `${timeouts} timers in 2.5 seconds`);
    assert.equal(end.intervals, 0);
    assert.equal(end.frames, 0);
    assert.ok(end.most <= 1, `${end.most} timers at once`);
  } finally {
    await browser.page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }
});
