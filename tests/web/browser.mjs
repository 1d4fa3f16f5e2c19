// A small client of the DevTools protocol for the page's tests: starts
// Debian's chromium headless with --remote-debugging-pipe (commands on its
// file descriptor 3, answers and events on 4, each JSON message ended by a
// NUL byte) and drives one page through it. Plain Node, nothing downloaded.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

// CHROMIUM names the browser; otherwise the first chromium on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch { /* not here */ }
    }
  }
  throw new Error('chromium not found on PATH; install the Debian package chromium or set CHROMIUM');
}

export class Browser {
  static async launch() {
    const profile = mkdtempSync(join(tmpdir(), 'talven-chromium-'));
    const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--force-color-profile=srgb',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--disable-quic', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
                  '--window-size=1024,900', 'about:blank'];
    // The sandbox refuses to run as the superuser.
    if (process.getuid?.() === 0) args.unshift('--no-sandbox');
    const child = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', d => { stderr = (stderr + d).slice(-4000); });
    const browser = new Browser(child, profile, () => stderr);
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    browser.sessionId = sessionId;
    browser.targetId = targetId;
    await browser.page('Page.enable');
    await browser.page('Runtime.enable');
    // The page's time zone UT whatever the machine's, as the program's
    // sample configuration file has it: the page offers the device's offset.
    await browser.page('Emulation.setTimezoneOverride', { timezoneId: 'UTC' });
    return browser;
  }

  constructor(child, profile, stderr) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffered = Buffer.alloc(0);
    child.stdio[4].on('data', chunk => {
      buffered = Buffer.concat([buffered, chunk]);
      for (let end = buffered.indexOf(0); end >= 0; end = buffered.indexOf(0)) {
        const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
        buffered = buffered.subarray(end + 1);
        this.receive(message);
      }
    });
    child.on('exit', code => {
      for (const { fail } of this.pending.values()) fail(new Error(`chromium ended (${code}): ${stderr()}`));
      this.pending.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!waiting) return;
      if (message.error) waiting.fail(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.done(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((done, fail) => {
      this.pending.set(id, { done, fail, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // A command to the page's session.
  page(method, params = {}) { return this.send(method, params, this.sessionId); }

  // Resolves with the first event of that name the page sends from now on.
  nextEvent(method) {
    return new Promise(done => {
      const listener = message => {
        if (message.method !== method || message.sessionId !== this.sessionId) return;
        this.listeners = this.listeners.filter(l => l !== listener);
        done(message.params);
      };
      this.listeners.push(listener);
    });
  }

  async navigate(url) {
    const loaded = this.nextEvent('Page.loadEventFired');
    const { errorText } = await this.page('Page.navigate', { url });
    if (errorText) throw new Error(`${url}: ${errorText}`);
    await loaded;
  }

  // The value of an expression in the page, promises awaited.
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.page('Runtime.evaluate',
      { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) {
      throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    }
    return result.value;
  }

  // One key pressed and released as the keyboard gives it.
  async key(name) {
    const named = { Enter: [13, '\r'], Backspace: [8, ''], Escape: [27, ''], Tab: [9, ''] };
    const [code, text] = named[name] || [name.toUpperCase().charCodeAt(0), name];
    const event = { key: name, windowsVirtualKeyCode: code, text, unmodifiedText: text };
    await this.page('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', ...event });
    await this.page('Input.dispatchKeyEvent', { type: 'keyUp', key: name, windowsVirtualKeyCode: code });
  }

  // A mouse click in the middle of the element the selector finds.
  async click(selector) {
    const box = await this.evaluate(`(() => {
      const element = document.querySelector(${JSON.stringify(selector)});
      element.scrollIntoView({ block: 'center' });
      const r = element.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.page('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
    }
  }

  async close() {
    const ended = new Promise(done => this.child.once('exit', done));
    try { await this.send('Browser.close'); } catch { /* already gone */ }
    await ended;
    rmSync(this.profile, { recursive: true, force: true });
  }
}
