// The page in a real browser against the program itself: the same session
// typed into the page and run by `talven --headless` must give the same
// pixels. Run by `make test-web` (node --test); TALVEN_BINARY names the
// program, TALVEN_PAGE the page (build/talven and build-web/index.html by
// default), CHROMIUM the browser.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { Browser } from './browser.mjs';
import { readPalettePng } from './png.mjs';
import { serve } from '../../tools/serve_web.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const binary = resolve(process.env.TALVEN_BINARY || join(root, 'build/talven'));
const pagePath = resolve(process.env.TALVEN_PAGE || join(root, 'build-web/index.html'));
const sampleConfig = readFileSync(join(root, 'TALVEN1.CFG'));
const clock = '03-15-2026 21:05:30';

let browser, server, origin, pageUrl;
const figures = { keyMs: [] };

before(async () => {
  const served = await serve(dirname(pagePath));
  server = served.server;
  origin = served.url.replace(/\/$/, '');
  pageUrl = `${served.url}${basename(pagePath)}?clock=${encodeURIComponent(clock)}`;
  browser = await Browser.launch();
});

after(async () => {
  await browser?.close();
  server?.close();
  const raw = statSync(pagePath).size;
  const gzipped = gzipSync(readFileSync(pagePath), { level: 9 }).length;
  const keys = figures.keyMs.sort((a, b) => a - b);
  const median = keys.length ? keys[Math.floor(keys.length / 2)] : NaN;
  console.log(`page: ${raw} bytes, ${gzipped} gzipped (${(gzipped / 1024).toFixed(1)} KiB)`);
  console.log(`first picture: ${figures.firstPictureMs?.toFixed(1)} ms after the load started`);
  console.log(`keys answered: median ${median.toFixed(1)} ms, slowest ${keys.at(-1)?.toFixed(1)} ms ` +
              `over ${keys.length} keys`);
});

// The page loaded afresh with nothing in its storage.
async function freshPage(url = pageUrl) {
  await browser.page('Storage.clearDataForOrigin', { origin, storageTypes: 'local_storage' });
  await browser.navigate(url);
  await idle();
}

async function idle() {
  await browser.evaluate('talvenPage.whenIdle()');
}

// Each character a key, "\r" being Enter; then until the page is idle.
async function type(text) {
  for (const c of text) await browser.key(c === '\r' ? 'Enter' : c);
  await idle();
}

async function canvasRgb() {
  const base64 = await browser.evaluate(`(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    let s = '';
    for (let i = 0; i < data.length; i += 4) s += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return btoa(s);
  })()`);
  return Buffer.from(base64, 'base64');
}

// Screenshots of `talven --headless` at the same clock: one script command
// a line, "keys" lines with the script's escapes. Returns the pictures by
// name, and what it printed as out.
function headless(lines, { config = sampleConfig, args = [] } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'talven-web-test-'));
  try {
    writeFileSync(join(dir, 'TALVEN1.CFG'), config);
    writeFileSync(join(dir, 'script.txt'), lines.join('\n') + '\n');
    const out = execFileSync(binary, ['--headless', '--clock', clock, '--script', 'script.txt', ...args],
                             { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
    const pictures = { out: out.toString('utf8') };
    for (const line of lines) {
      const name = line.match(/^screenshot (.*)$/)?.[1];
      if (name) pictures[name] = readPalettePng(join(dir, name)).rgb;
    }
    return pictures;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function scriptKeys(text) {
  return `keys ${text.replace(/\\/g, '\\\\').replace(/\r/g, '\\r')}`;
}

function assertSamePixels(actual, expected, what) {
  assert.equal(actual.length, expected.length, what);
  let differing = 0, first = -1;
  for (let i = 0; i < actual.length; i += 3) {
    if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2]) {
      if (first < 0) first = i / 3;
      ++differing;
    }
  }
  if (differing > 0) {
    const name = join(tmpdir(), `talven-web-${what.replace(/\W+/g, '-')}.rgb`);
    writeFileSync(name, actual);
    assert.fail(`${what}: ${differing} pixels differ, the first at (${first % 640}, ${Math.floor(first / 640)}); ` +
                `the page's pixels are in ${name} (640 x 480 RGB)`);
  }
}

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

test('the buttons under the picture send the keys', async () => {
  const expected = headless([scriptKeys('\rZo3'), 'screenshot keys.png', scriptKeys('d2\r28\r2024\r'),
                             scriptKeys('\b\b1\r45\r'), 'screenshot date.png']);
  await freshPage();
  for (const key of ['Enter', 'Z', 'o', '3']) await browser.click(`button[data-key="${key}"]`);
  await idle();
  assertSamePixels(await canvasRgb(), expected['keys.png'], 'after Enter, Z, o, 3 by buttons');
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

test('a precise model kept by the program elsewhere leaves the page in the compact one, its view still taken', async () => {
  // The page has no precise model: the stored choice does not stop it, the
  // rest of the file still applies and "m" changes nothing.
  const expected = headless([scriptKeys('\r'), 'screenshot mirrored.png'], { args: ['--orientation', 'mirrored'] });
  await freshPage();
  await browser.evaluate(
    "localStorage.setItem('talven/TALVEN1.PRF', 'model=precise\\r\\norientation=mirrored\\r\\npalette=day\\r\\n')");
  await browser.navigate(pageUrl);
  await idle();
  await type('\r');
  assertSamePixels(await canvasRgb(), expected['mirrored.png'], 'observation with model=precise stored');
  await type('m');
  assertSamePixels(await canvasRgb(), expected['mirrored.png'], 'after m on the page');
  assert.match(await browser.evaluate("localStorage.getItem('talven/TALVEN1.PRF')"), /orientation=mirrored/);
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

test('the picture keeps a whole-number scale and 4:3 on any window size', async () => {
  await freshPage();
  const cases = [[1400, 1200, 1], [1000, 700, 1], [1000, 700, 2], [2600, 1700, 1], [500, 420, 1]];
  try {
    for (const [width, height, ratio] of cases) {
      await browser.page('Emulation.setDeviceMetricsOverride',
                         { width, height, deviceScaleFactor: ratio, mobile: false });
      const shown = await browser.evaluate(`new Promise(done => requestAnimationFrame(() => {
        const c = document.getElementById('screen'), k = document.getElementById('keys');
        done({ w: parseFloat(c.style.width), h: parseFloat(c.style.height),
               room: Math.min(window.innerWidth, document.getElementById('stage').clientWidth),
               roomHeight: window.innerHeight - k.offsetHeight - 12 });
      }))`);
      const what = `${width} x ${height} at ${ratio}`;
      assert.ok(Math.abs(shown.w * 3 - shown.h * 4) < 0.01, `${what}: ${shown.w} x ${shown.h}`);
      const scale = shown.w * ratio / 640;
      const fits = Math.floor(Math.min(shown.room * ratio / 640, shown.roomHeight * ratio / 480));
      if (fits >= 1) {
        assert.equal(scale, fits, `${what}: scale ${scale}, ${fits} fits`);
      } else {
        assert.ok(shown.w <= shown.room && shown.h <= shown.roomHeight, `${what}: smaller than the picture`);
      }
    }
  } finally {
    await browser.page('Emulation.clearDeviceMetricsOverride');
  }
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
