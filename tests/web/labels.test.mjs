// The aids at the eyepiece on the page: the moons' names by their button,
// the eyepiece's field by the form under the buttons, and the scale, on a
// phone upright and on its side, each picture the program's own. Run with
// the page's other browser tests by `make test-web`.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { assertSamePixels, headless, openPage, scriptKeys } from './session.mjs';

let opened, browser, session;

before(async () => {
  opened = await openPage();
  ({ browser, session } = opened);
});

after(async () => {
  await opened?.close();
});

const text = id => browser.evaluate(`document.getElementById('${id}').textContent`);

// Until the day's events are listed under the picture: they move the
// buttons once they come, and a click must not land while they do.
async function eventsListed() {
  await browser.evaluate(`new Promise(done => { const t = setInterval(() => {
    if (document.getElementById('events').children.length) { clearInterval(t); done(); } }, 20); })`);
  await session.idle();
}

// The form's three fields filled in (the others emptied) and sent.
async function sendField(values) {
  await browser.evaluate(`(() => {
    document.querySelector('#field details').open = true;
    const values = ${JSON.stringify(values)};
    for (const name of ['arcmin', 'telescope', 'eyepiece']) {
      document.getElementById('field-' + name).value = values[name] || '';
    }
  })()`);
  await browser.click('#field-set');
  await session.idle();
}

test('labels, the field and the scale on a phone, upright and on its side, pixel for pixel the program\'s', async () => {
  // Labels on at the start zoom; the field of a 25 mm eyepiece of 52
  // degrees on a 1200 mm telescope; zoomed in three steps with a field of
  // 3 arcminutes, whose circle falls inside the view.
  const expected = headless([
    scriptKeys('\r'), scriptKeys('l'), 'screenshot labels.png',
    scriptKeys('f1200\r25\r52\r'), 'screenshot optics.png',
    scriptKeys('ZZZ'), scriptKeys('f0\r3\r'), 'screenshot narrow.png',
  ]);
  try {
    for (const [width, height] of [[390, 844], [844, 390]]) {
      const what = `${width} x ${height}`;
      await browser.page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 3, mobile: true });
      await session.freshPage();
      await session.type('\r');
      await eventsListed();
      await browser.click('button[data-key="l"]');
      await session.idle();
      assertSamePixels(await session.canvasRgb(), expected['labels.png'], `${what}: labels`);
      assert.equal(await text('field-report'), '', `${what}: no field, nothing said of one`);

      await sendField({ telescope: '1200', eyepiece: '25,52' });
      assertSamePixels(await session.canvasRgb(), expected['optics.png'], `${what}: the field from the optics`);
      assert.match(await text('field-report'), /(Outside|inside) the 65\.0' field/, `${what}: the figure`);
      assert.equal(await browser.evaluate("document.getElementById('field-arcmin').placeholder"), '65.0');
      assert.equal(await text('field-complaint'), '');

      await session.type('ZZZ');
      await sendField({ arcmin: '3' });
      assertSamePixels(await session.canvasRgb(), expected['narrow.png'], `${what}: a narrow field zoomed in`);
      assert.match(await text('field-report'), /^Outside the 3\.0' field: [A-Z][a-z]+(, [A-Z][a-z]+)*$/, what);

      // A value that gives no field is said by the form; the picture stays.
      await sendField({ arcmin: 'wide' });
      assert.match(await text('field-complaint'), /"wide" is neither off nor a number of arcminutes/);
      assertSamePixels(await session.canvasRgb(), expected['narrow.png'], `${what}: after a bad value`);
      // The whole page still fits: nothing to scroll.
      const scroll = await browser.evaluate('[document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight]');
      assert.ok(scroll[0] <= width && scroll[1] <= height, `${what}: scrolls to ${scroll}`);
    }
  } finally {
    await browser.page('Emulation.clearDeviceMetricsOverride', {});
  }
});

test('the field set on the page is remembered for the next load', async () => {
  await session.freshPage();
  await session.type('\r');
  await eventsListed();
  await sendField({ arcmin: '12.5' });
  const stored = await browser.evaluate("localStorage.getItem('talven/TALVEN1.PRF')");
  assert.match(stored, /^field=12\.5\r$/m);
  await browser.navigate(opened.pageUrl);
  await session.idle();
  await session.type('\r');
  assert.match(await text('field-report'), /12\.5' field/);
  // Emptied, the form takes the field away.
  await sendField({});
  assert.equal(await text('field-report'), '');
  assert.match(await browser.evaluate("localStorage.getItem('talven/TALVEN1.PRF')"), /^field=off\r$/m);
});
