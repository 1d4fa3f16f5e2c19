// The page as it is used at the telescope: on a phone's screen, on the
// device's own time, kept awake, installed and opened with no network, in
// night vision from the first frame, with storage that fails. Run with the
// page's other browser tests by `make test-web`.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { pathToFileURL } from 'node:url';

import { assertSamePixels, clock, configWithOffset, headless, openPage, pagePath, scriptKeys } from './session.mjs';
import { serve } from '../../tools/serve_web.mjs';

let opened, browser, origin, pageUrl, session;

before(async () => {
  opened = await openPage();
  ({ browser, origin, pageUrl, session } = opened);
});

after(async () => {
  await opened?.close();
});

// Runs the body with the page's Date (and the program's local clock) in
// that time zone, then back in UT, where the tests' browser keeps it.
async function inTimeZone(timezoneId, body) {
  await browser.page('Emulation.setTimezoneOverride', { timezoneId });
  try {
    await body();
  } finally {
    await browser.page('Emulation.setTimezoneOverride', { timezoneId: 'UTC' });
  }
}

// Scripts that run before the page's own on every load until the body ends.
async function withScriptBeforePage(source, body) {
  const { identifier } = await browser.page('Page.addScriptToEvaluateOnNewDocument', { source });
  try {
    await body();
  } finally {
    await browser.page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }
}

function noticeText() {
  return browser.evaluate("document.getElementById('notice').textContent");
}

test('the picture fills phones, tablets and desktops, sharp, with buttons to tap and no scrolling', async () => {
  // Width, height, device scale; the picture's CSS width expected and why.
  const cases = [
    // A phone upright: 1170 device pixels across, one whole step (640)
    // would fill a third of the area, so the largest 4:3 that fits.
    [390, 844, 3, true, 1168 / 3],
    // The phone on its side: the full height of 390 (1170 device pixels),
    // the buttons beside; two whole steps would cover 67% of that area.
    [844, 390, 3, true, 1560 / 3],
    // A tablet upright at scale 2: the full width.
    [768, 1024, 2, true, 768],
    // A desktop screen: the full height with the buttons beside; two whole
    // steps (1280) would cover only 79% of that.
    [1920, 1080, 1, false, 1440],
  ];
  try {
    for (const [width, height, ratio, mobile, expectedWidth] of cases) {
      const what = `${width} x ${height} at ${ratio}`;
      await browser.page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile });
      await session.freshPage();
      const shown = await browser.evaluate(`new Promise(done => requestAnimationFrame(() => {
        const box = e => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
        const canvas = document.getElementById('screen');
        done({ canvas: box(canvas), rendering: getComputedStyle(canvas).imageRendering,
               buttons: [...document.querySelectorAll('#keys button')].map(box),
               scrollWidth: document.scrollingElement.scrollWidth, scrollHeight: document.scrollingElement.scrollHeight,
               innerWidth, innerHeight });
      }))`);
      const { canvas, buttons } = shown;
      assert.ok(Math.abs(canvas.w - expectedWidth) < 0.02, `${what}: picture ${canvas.w} wide, ${expectedWidth} expected`);
      // The browser lays out in 64ths of a pixel.
      assert.ok(Math.abs(canvas.w * 3 - canvas.h * 4) < 0.1, `${what}: ${canvas.w} x ${canvas.h} is not 4:3`);
      assert.equal(shown.rendering, 'pixelated', `${what}: sampling`);
      assert.ok(shown.scrollWidth <= width && shown.scrollHeight <= height,
                `${what}: page scrolls (${shown.scrollWidth} x ${shown.scrollHeight})`);
      const inside = r => r.x >= 0 && r.y >= 0 && r.x + r.w <= width + 0.01 && r.y + r.h <= height + 0.01;
      const apart = (a, b, gap) => a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x ||
                                   a.y + a.h + gap <= b.y || b.y + b.h + gap <= a.y;
      assert.ok(inside(canvas), `${what}: picture outside the window`);
      assert.ok(buttons.length >= 25);
      for (const [i, b] of buttons.entries()) {
        assert.ok(b.w >= 44 && b.h >= 44, `${what}: button ${i} is ${b.w} x ${b.h}`);
        assert.ok(inside(b), `${what}: button ${i} outside the window`);
        assert.ok(apart(b, canvas, 0), `${what}: button ${i} over the picture`);
        for (const other of buttons.slice(i + 1)) assert.ok(apart(b, other, 8), `${what}: button ${i} crowded`);
      }
    }
  } finally {
    await browser.page('Emulation.clearDeviceMetricsOverride');
  }
});

test('in full screen the buttons come along', async () => {
  await session.freshPage();
  await browser.click('#fullscreen');
  const seen = await browser.evaluate(`new Promise(done => requestAnimationFrame(() => done({
    full: document.fullscreenElement && document.fullscreenElement.id,
    keys: document.fullscreenElement && document.fullscreenElement.contains(document.getElementById('keys')) })))`);
  assert.deepEqual(seen, { full: 'app', keys: true });
  await browser.evaluate('document.exitFullscreen()');
});

test('the first start offers the device\'s own offset from UT, daylight saving included', async () => {
  // Local time to UT at the page's clock: +4 in New York on 15 March 2026
  // (daylight saving since the 8th), -5.5 in India.
  for (const [zone, offset] of [['America/New_York', ' 4 '], ['Asia/Kolkata', '-5.5 ']]) {
    await inTimeZone(zone, async () => {
      const expected = headless(['screenshot title.png'], { config: configWithOffset(offset) });
      await session.freshPage();
      assertSamePixels(await session.canvasRgb(), expected['title.png'], `offset prompt in ${zone}`);
      // Enter takes it, and it is what the page keeps.
      await session.type('\r');
      const stored = await browser.evaluate("localStorage.getItem('talven/TALVEN1.CFG')");
      assert.equal(stored.split('\r\n')[1], offset, zone);
    });
  }
});

test('a change of the device\'s time zone while the page runs is said once and its new offset offered', async () => {
  await inTimeZone('America/New_York', async () => {
    // The computer's clock: the page looks again at every second. The
    // configuration holds lines of the observer's own after the offset.
    const running = pageUrl.replace(/\?.*$/, '');
    await session.freshPage(running);
    const noted = (await browser.evaluate("localStorage.getItem('talven/TALVEN1.CFG')")) + 'the 8-inch\r\n';
    await browser.evaluate(`localStorage.setItem('talven/TALVEN1.CFG', ${JSON.stringify(noted)})`);
    await browser.navigate(running);
    await session.idle();
    await session.type('\r');
    assert.equal(await noticeText(), '');
    // Whatever the real date, daylight saving or not.
    const hoursNow = () => browser.evaluate('new Date().getTimezoneOffset() / 60');
    const before = await hoursNow();
    await browser.page('Emulation.setTimezoneOverride', { timezoneId: 'Europe/Berlin' });
    const after = await hoursNow();
    await browser.evaluate(`new Promise(done => { const t = setInterval(() => {
      if (document.getElementById('notice').textContent) { clearInterval(t); done(); } }, 50); })`);
    // Two more seconds pass: still one notice.
    await new Promise(done => setTimeout(done, 2200));
    assert.equal(await browser.evaluate("document.querySelectorAll('#notice p').length"), 1);
    assert.ok((await noticeText()).includes(`now ${after} h from UT (it was ${before} h)`), await noticeText());
    // Nothing changed by itself: the kept offset is still New York's.
    assert.equal((await browser.evaluate("localStorage.getItem('talven/TALVEN1.CFG')")).split('\r\n')[1], ` ${before} `);
    await browser.click('#notice button');
    await session.idle();
    const expected = headless(['screenshot title.png'], { config: configWithOffset(`${after} `) });
    assertSamePixels(await session.canvasRgb(), expected['title.png'], 'the prompt offers the new offset');
    assert.equal(await noticeText(), '');
    // The new offset is kept, and so are the observer's lines after it.
    assert.equal(await browser.evaluate("localStorage.getItem('talven/TALVEN1.CFG')"),
                 noted.replace(/\r\n[^\r\n]*\r\n/, `\r\n${after < 0 ? '' : ' '}${after} \r\n`));
  });
});

test('storage that throws or is missing is said once, and the program goes on', async () => {
  const refusing = `
    for (const name of ['getItem', 'setItem']) {
      Storage.prototype[name] = () => { throw new DOMException('refused', 'QuotaExceededError'); };
    }`;
  await withScriptBeforePage(refusing, async () => {
    await session.freshPage();
    await session.type('-5\r');
    assert.equal(await browser.evaluate("document.querySelectorAll('#notice p').length"), 1);
    assert.match(await noticeText(), /storage cannot be (read|written) \(QuotaExceededError\)/);
  });
  // Storage refused, the offset typed still holds for this session: the
  // picture is the one for -5, in the precise model of a first visit.
  const minusFive = headless([scriptKeys('-5\r'), 'screenshot observation.png'], { args: ['--model', 'precise'] });
  assertSamePixels(await session.canvasRgb(), minusFive['observation.png'], 'observation with storage refused');

  // A page from a data: address has no storage at all.
  const page = readFileSync(pagePath).toString('base64');
  await browser.navigate(`data:text/html;base64,${page}`);
  await session.idle();
  assert.match(await noticeText(), /storage cannot be read \(SecurityError\)/);
  await session.type('\r');
  assert.ok(await browser.evaluate('talvenPage.stats.pictures') > 0);
});

test('"Start again" after a clock setting that is no moment starts on the computer\'s clock', async () => {
  const expected = headless(['screenshot title.png']);
  await session.freshPage(pageUrl.replace(/\?.*$/, '?clock=13-45-2026'));
  assert.equal(await browser.evaluate('talvenPage.isEnded()'), true);
  assert.match(await browser.evaluate("document.getElementById('credits').textContent"), /is not a moment/);
  await browser.click('#again');
  await session.idle();
  assert.equal(await browser.evaluate('talvenPage.isEnded()'), false);
  assertSamePixels(await session.canvasRgb(), expected['title.png'], 'title after starting again');
  assert.equal(await browser.evaluate('location.search'), '');
  // On the running clock the observation screen moves on by itself.
  await session.type('\r');
  const before = await session.canvasRgb();
  await new Promise(done => setTimeout(done, 1200));
  assert.notDeepEqual(await session.canvasRgb(), before, 'the clock shown does not run');
});

test('the screen is kept awake on the running clock, let go when turned off, hidden or ended, taken again in view', async () => {
  await browser.send('Browser.setPermission', { permission: { name: 'screen-wake-lock' }, setting: 'granted', origin });
  const state = () => browser.evaluate('talvenPage.awake.state');
  const settled = async expected => {
    for (let i = 0; i < 50 && await state() !== expected; ++i) await new Promise(done => setTimeout(done, 20));
    return state();
  };
  // A clock that stands still needs no awake screen.
  await session.freshPage();
  await session.type('\r');
  assert.notEqual(await state(), 'held');
  await session.freshPage(pageUrl.replace(/\?.*$/, ''));
  await session.type('\r');
  assert.equal(await settled('held'), 'held');
  await browser.click('#awake');
  assert.equal(await settled('released'), 'released');
  await browser.click('#awake');
  assert.equal(await settled('held'), 'held');
  // Another tab in front hides the page and the browser lets go; back in
  // view the page takes the lock again.
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  try {
    await browser.send('Target.activateTarget', { targetId });
    assert.equal(await settled('released'), 'released');
    assert.equal(await browser.evaluate('document.visibilityState'), 'hidden');
    await browser.send('Target.activateTarget', { targetId: browser.targetId });
    assert.equal(await settled('held'), 'held');
  } finally {
    await browser.send('Target.closeTarget', { targetId });
  }
  await session.type('x');
  assert.equal(await settled('released'), 'released');
  await browser.click('#again');
  await session.type('\r');
  assert.equal(await settled('held'), 'held');
  // Where the browser has no wake lock the page runs all the same.
  await withScriptBeforePage('delete Navigator.prototype.wakeLock;', async () => {
    await session.freshPage(pageUrl.replace(/\?.*$/, ''));
    await session.type('\r');
    assert.equal(await state(), 'unsupported');
    assert.equal(await browser.evaluate("document.getElementById('awake').disabled"), true);
    assert.ok(await browser.evaluate('talvenPage.stats.pictures') > 0);
  });
});

test('after one visit the page installs and opens with the network gone; from file:// it runs too', async () => {
  // The page's folder is what is served, and holds nothing else (the
  // build's files and the Debian sources are kept apart).
  assert.deepEqual(readdirSync(dirname(pagePath)).sort(),
                   ['index.html', 'talven-192.png', 'talven-512.png', 'talven-offline.js', 'talven.webmanifest']);
  const address = `${origin}/`;
  await browser.navigate(address);
  await session.idle();
  assert.equal(await browser.evaluate('navigator.serviceWorker.ready.then(r => Boolean(r.active))'), true);
  const { installabilityErrors } = await browser.page('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = JSON.parse(await browser.evaluate("fetch('talven.webmanifest').then(r => r.text())"));
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.background_color, '#000000');
  assert.equal(manifest.theme_color, '#000000');
  assert.equal(await browser.evaluate("document.querySelector('meta[name=theme-color]').content"), '#000000');

  // The network cut: the server gone altogether.
  const expected = headless(['screenshot title.png']);
  opened.server.closeAllConnections();
  await new Promise(done => opened.server.close(done));
  try {
    await browser.navigate(address);
    await session.idle();
    assertSamePixels(await session.canvasRgb(), expected['title.png'], 'title with no network');
    assert.equal(await browser.evaluate("fetch('talven-512.png').then(r => r.ok)"), true);
  } finally {
    const served = await serve(dirname(pagePath), Number(new URL(origin).port));
    opened.server = served.server;
  }

  await browser.navigate(pathToFileURL(pagePath).href);
  await session.idle();
  assertSamePixels(await session.canvasRgb(), expected['title.png'], 'title from file://');
});

// True when no pixel of the picture has green or blue; the count of lit ones.
function onlyRed(picture) {
  let lit = 0, worst = null;
  for (let i = 0; i < picture.rgb.length; i += 3) {
    const [r, g, b] = picture.rgb.subarray(i, i + 3);
    if (g !== 0 || b !== 0) worst ??= { x: (i / 3) % picture.width, y: Math.floor(i / 3 / picture.width), r, g, b };
    if (r > 0) ++lit;
  }
  return { worst, lit };
}

test('in night vision every pixel of the page is red or black: selected, on the exit page, from the first frame', async () => {
  const assertRed = async what => {
    const { worst, lit } = onlyRed(await session.screenshot());
    assert.equal(worst, null, `${what}: pixel ${JSON.stringify(worst)}`);
    assert.ok(lit > 1000, `${what}: only ${lit} pixels lit`);
  };
  await session.freshPage();
  await session.type('\rn');
  await browser.evaluate('talvenPage.notice("A notice for the test.")');
  await assertRed('observation');
  await browser.evaluate('document.getSelection().selectAllChildren(document.body)');
  await assertRed('all the text selected');

  // The exit page in a window too small for it: it scrolls, its bar red.
  try {
    await browser.page('Emulation.setDeviceMetricsOverride', { width: 360, height: 300, deviceScaleFactor: 1, mobile: false });
    await session.type('x');
    assert.equal(await browser.evaluate("document.getElementById('side').scrollHeight > document.getElementById('side').clientHeight"), true);
    await assertRed('exit page');
  } finally {
    await browser.page('Emulation.clearDeviceMetricsOverride');
  }

  // A later load with night kept: the page's own colours are red before the
  // program has started, also when the clock setting is refused.
  await withScriptBeforePage(`document.addEventListener('DOMContentLoaded', () => {
      window.firstColour = getComputedStyle(document.querySelector('#keys button')).color;
      window.programStarted = talvenPage.stats.pictures > 0 || talvenPage.isEnded(); });`, async () => {
    for (const address of [pageUrl, pageUrl.replace(/\?.*$/, '?clock=never')]) {
      await browser.navigate(address);
      await session.idle();
      assert.equal(await browser.evaluate('window.programStarted'), false);
      assert.match(await browser.evaluate('window.firstColour'), /^rgb\(\d+, 0, 0\)$/, address);
      await assertRed(address);
    }
  });
});
