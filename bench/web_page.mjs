// The page's figures in headless chromium: its size; its first picture's
// time after the load starts (median of 5 loads), also with the processor
// slowed four times through the DevTools protocol (a slow phone); the
// time until a key is answered on the canvas in the precise model
// (slowest of a session's keys); and how long the day's events take to
// search after the picture. Fails above 500 KB gzipped, 300 ms, 1 s or
// 20 ms. Usage: node bench/web_page.mjs build-web/site/index.html
import { readFileSync } from 'node:fs';
import { basename, dirname, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { Browser } from '../tests/web/browser.mjs';
import { serve } from '../tools/serve_web.mjs';

const page = resolve(process.argv[2] || 'build-web/site/index.html');
const limits = { gzippedBytes: 500 * 1024, firstPictureMs: 300, slowFirstPictureMs: 1000, keyMs: 20 };
const bytes = readFileSync(page);
const gzipped = gzipSync(bytes, { level: 9 }).length;

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const { server, url } = await serve(dirname(page));
const browser = await Browser.launch();
const idle = () => browser.evaluate('talvenPage.whenIdle()');
let first, slowFirst, keys, events;
try {
  const address = `${url}${basename(page)}?clock=${encodeURIComponent('03-15-2026 21:05:30')}`;
  const firstPictures = async () => {
    const times = [];
    for (let load = 0; load < 5; ++load) {
      await browser.navigate(address);
      await idle();
      times.push(await browser.evaluate('talvenPage.stats.firstPictureMs'));
    }
    return median(times);
  };
  first = await firstPictures();
  await browser.page('Emulation.setCPUThrottlingRate', { rate: 4 });
  try {
    slowFirst = await firstPictures();
  } finally {
    await browser.page('Emulation.setCPUThrottlingRate', { rate: 1 });
  }
  // A session in the precise model, ending with a date typed in 2003,
  // outside the tabulated years: the events search runs after each
  // picture and is waited for, so that every key meets an idle page.
  await browser.navigate(address);
  await idle();
  const settle = async () => {
    await idle();
    await browser.evaluate('new Promise(done => setTimeout(done, 30))');
    await idle();
  };
  for (const key of ['Enter', 'm']) {
    await browser.key(key);
    await settle();
  }
  await browser.evaluate('talvenPage.stats.keyMs.length = 0');
  for (const key of ['Z', 'Z', 'Z', 'z', 'o', 'o', '3', '6', 'n', 'n', 't', 'Enter', 'h', 'Enter', 'Enter', 'v', 'v',
                     'v', 'm', 'm', ...'d1|Enter|1|Enter|2003|Enter|0|Enter|30|Enter'.split(/\|/).flatMap(
                       k => k.length > 1 && k !== 'Enter' ? [...k] : [k])]) {
    await browser.key(key);
    await settle();
  }
  keys = await browser.evaluate('talvenPage.stats.keyMs');
  events = await browser.evaluate('talvenPage.stats.eventsMs');
} finally {
  await browser.close();
  server.close();
}
const slowest = Math.max(...keys);
console.log(`talven page: ${bytes.length} bytes, ${gzipped} gzipped (limit ${limits.gzippedBytes}); ` +
            `first picture median ${first.toFixed(1)} ms of 5 loads (limit ${limits.firstPictureMs} ms), ` +
            `${slowFirst.toFixed(1)} ms with the processor slowed 4x (limit ${limits.slowFirstPictureMs} ms); ` +
            `precise model: slowest of ${keys.length} keys answered in ${slowest.toFixed(1)} ms ` +
            `(limit ${limits.keyMs} ms); the day's events searched after the picture in ` +
            `${events.map(ms => ms.toFixed(1)).join(' ms (2026, tabulated years), ')} ms (2003, from the theories)`);
const failed = gzipped > limits.gzippedBytes || first > limits.firstPictureMs ||
               slowFirst > limits.slowFirstPictureMs || slowest > limits.keyMs;
if (failed) {
  console.error('web_page: over a limit');
  process.exit(1);
}
