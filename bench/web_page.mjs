// The page's figures in headless chromium: its size, its first picture's
// time after the load starts (median of 5 loads) and the time until a key is
// answered on the canvas (slowest of a session's keys); fails above
// 200 KB gzipped, 500 ms or 20 ms. Usage: node bench/web_page.mjs build-web/index.html
import { readFileSync } from 'node:fs';
import { basename, dirname, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { Browser } from '../tests/web/browser.mjs';
import { serve } from '../tools/serve_web.mjs';

const page = resolve(process.argv[2] || 'build-web/index.html');
const limits = { gzippedBytes: 200 * 1024, firstPictureMs: 500, keyMs: 20 };
const bytes = readFileSync(page);
const gzipped = gzipSync(bytes, { level: 9 }).length;

const { server, url } = await serve(dirname(page));
const browser = await Browser.launch();
const firsts = [];
let keys = [];
try {
  const address = `${url}${basename(page)}?clock=${encodeURIComponent('03-15-2026 21:05:30')}`;
  for (let load = 0; load < 5; ++load) {
    await browser.navigate(address);
    await browser.evaluate('talvenPage.whenIdle()');
    firsts.push(await browser.evaluate('talvenPage.stats.firstPictureMs'));
  }
  for (const key of ['Enter', 'Z', 'z', 'o', 'o', '3', '6', 'n', 'n', 't', 'Enter', 'h', 'Enter', 'Enter']) {
    await browser.key(key);
    await browser.evaluate('talvenPage.whenIdle()');
  }
  keys = await browser.evaluate('talvenPage.stats.keyMs');
} finally {
  await browser.close();
  server.close();
}
firsts.sort((a, b) => a - b);
const first = firsts[2];
const slowest = Math.max(...keys);
console.log(`talven page: ${bytes.length} bytes, ${gzipped} gzipped (limit ${limits.gzippedBytes}); ` +
            `first picture median ${first.toFixed(1)} ms of 5 loads (limit ${limits.firstPictureMs} ms); ` +
            `slowest of ${keys.length} keys answered in ${slowest.toFixed(1)} ms (limit ${limits.keyMs} ms)`);
const failed = gzipped > limits.gzippedBytes || first > limits.firstPictureMs || slowest > limits.keyMs;
if (failed) {
  console.error('web_page: over a limit');
  process.exit(1);
}
