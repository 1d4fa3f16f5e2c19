// What the page's browser tests share: the program's own pictures of a
// session (`talven --headless`), the page's canvas and screenshots, and a
// pixel comparison that says where they differ.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Browser } from './browser.mjs';
import { decodePng, readPalettePng } from './png.mjs';
import { serve } from '../../tools/serve_web.mjs';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const binary = resolve(process.env.TALVEN_BINARY || join(root, 'build/talven'));
export const pagePath = resolve(process.env.TALVEN_PAGE || join(root, 'build-web/site/index.html'));
export const sampleConfig = readFileSync(join(root, 'TALVEN1.CFG'));
export const clock = '03-15-2026 21:05:30';

// The sample configuration file with another offset on line 2.
export function configWithOffset(text) {
  return Buffer.from(sampleConfig.toString('latin1').replace(/\r\n[^\r\n]*\r\n/, `\r\n${text}\r\n`), 'latin1');
}

// Runs `talven` with these arguments in a fresh folder holding the sample
// configuration file (or the one given); its output.
export function talven(args, { config = sampleConfig, files = {} } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'talven-web-test-'));
  try {
    writeFileSync(join(dir, 'TALVEN1.CFG'), config);
    for (const [name, text] of Object.entries(files)) writeFileSync(join(dir, name), text);
    const out = execFileSync(binary, args, { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
    return { dir, out: out.toString('utf8') };
  } catch (e) {
    rmSync(dir, { recursive: true, force: true });
    throw e;
  }
}

// Screenshots of `talven --headless` at the same clock: one script command
// a line, "keys" lines with the script's escapes. Returns the pictures by
// name, and what it printed as out.
export function headless(lines, { config = sampleConfig, args = [], at = clock } = {}) {
  const { dir, out } = talven(['--headless', '--clock', at, '--script', 'script.txt', ...args],
                              { config, files: { 'script.txt': lines.join('\n') + '\n' } });
  try {
    const pictures = { out };
    for (const line of lines) {
      const name = line.match(/^screenshot (.*)$/)?.[1];
      if (name) pictures[name] = readPalettePng(join(dir, name)).rgb;
    }
    return pictures;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export function scriptKeys(text) {
  return `keys ${text.replace(/\\/g, '\\\\').replace(/\r/g, '\\r')}`;
}

export function assertSamePixels(actual, expected, what) {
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

// One page of the browser, driven as the tests drive it.
export class PageSession {
  constructor(browser, origin, pageUrl) {
    this.browser = browser;
    this.origin = origin;
    this.pageUrl = pageUrl;
  }

  // The page loaded afresh with nothing in its storage but the preferences
  // of the model given (the compact one, which the program's own pictures
  // of the same keys show); with model null, nothing at all, as on a first
  // visit.
  async freshPage(url = this.pageUrl, { model = 'classic' } = {}) {
    await this.browser.page('Storage.clearDataForOrigin', { origin: this.origin, storageTypes: 'local_storage' });
    let seeded = null;
    if (model) {
      ({ identifier: seeded } = await this.browser.page('Page.addScriptToEvaluateOnNewDocument', {
        source: `try { if (localStorage.getItem('talven/TALVEN1.PRF') === null) ` +
                `localStorage.setItem('talven/TALVEN1.PRF', 'model=${model}\\r\\n'); } catch (e) {}`,
      }));
    }
    try {
      await this.browser.navigate(url);
    } finally {
      if (seeded) await this.browser.page('Page.removeScriptToEvaluateOnNewDocument', { identifier: seeded });
    }
    await this.idle();
  }

  async idle() {
    await this.browser.evaluate('talvenPage.whenIdle()');
  }

  // Each character a key, "\r" being Enter; then until the page is idle.
  async type(text) {
    for (const c of text) await this.browser.key(c === '\r' ? 'Enter' : c);
    await this.idle();
  }

  async canvasRgb() {
    const base64 = await this.browser.evaluate(`(() => {
      const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
      let s = '';
      for (let i = 0; i < data.length; i += 4) s += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
      return btoa(s);
    })()`);
    return Buffer.from(base64, 'base64');
  }

  // The whole page as the browser paints it, after the next frame.
  async screenshot() {
    await this.browser.evaluate('new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))');
    const { data } = await this.browser.page('Page.captureScreenshot', { format: 'png' });
    return decodePng(Buffer.from(data, 'base64'));
  }
}

// The page served on 127.0.0.1 and a fresh browser: its origin, its address
// (with the still clock when `stillClock`), its server (which a test may
// replace), a session on it, and close().
export async function openPage({ stillClock = true } = {}) {
  const served = await serve(dirname(pagePath));
  const origin = served.url.replace(/\/$/, '');
  const pageUrl = `${served.url}${basename(pagePath)}` + (stillClock ? `?clock=${encodeURIComponent(clock)}` : '');
  const browser = await Browser.launch();
  return {
    browser, origin, pageUrl, server: served.server, session: new PageSession(browser, origin, pageUrl),
    async close() {
      await browser.close();
      this.server.close();
    },
  };
}
