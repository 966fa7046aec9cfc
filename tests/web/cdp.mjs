// A small DevTools-protocol driver for Debian's Chromium: starts a headless
// browser with a fresh profile, serves the page's folder on 127.0.0.1 and
// talks to one tab. No browser download and no npm packages.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

// The page's folder on a free port of 127.0.0.1.
export function serve(folder) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(folder, path === '/' ? 'index.html' : path);
    try {
      if (!file.startsWith(folder) || !statSync(file).isFile()) throw new Error('no file');
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(readFileSync(file));
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

export const sleep = ms => new Promise(r => setTimeout(r, ms));

// Polls `check` until it gives a true value or the time runs out.
export async function waitFor(what, seconds, check) {
  const end = Date.now() + seconds * 1000;
  let last = '';
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
    } catch (e) {
      last = ` (last: ${e.message})`;   // the page may still be loading
    }
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}${last}`);
    await sleep(100);
  }
}

export async function launch({ width = 1000, height = 600 } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'karvo-chromium-'));
  // Chromium's sandbox cannot start as root (CI runs as root): only then without it.
  const sandbox = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const browser = spawn(process.env.KARVO_CHROMIUM || '/usr/bin/chromium', [
    '--headless', ...sandbox, '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', `--window-size=${width},${height}`,
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('chromium did not start:\n' + log)), 30000);
    browser.stderr.on('data', d => {
      log += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(log);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    browser.on('exit', code => reject(new Error(`chromium ended (${code}):\n${log}`)));
  });
  const socket = new WebSocket(address);
  await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = reject; });
  let nextId = 1;
  const pending = new Map();
  const listeners = [];
  socket.onmessage = event => {
    const message = JSON.parse(event.data);
    if (message.id && pending.has(message.id)) {
      const { resolve, reject } = pending.get(message.id);
      pending.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error)));
      else resolve(message.result);
    } else if (message.method) {
      for (const l of listeners) l(message);
    }
  };
  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    socket.send(JSON.stringify({ id, method, params, sessionId }));
  });
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const tab = (method, params) => send(method, params, sessionId);
  const problems = [];
  const consoleLines = [];
  listeners.push(m => {
    if (m.sessionId !== sessionId) return;
    if (m.method === 'Runtime.consoleAPICalled')
      consoleLines.push(m.params.type + ': ' + m.params.args.map(a => a.value ?? a.description).join(' '));
    if (m.method === 'Runtime.consoleAPICalled' && (m.params.type === 'error' || m.params.type === 'assert'))
      problems.push('console error: ' + m.params.args.map(a => a.value ?? a.description).join(' '));
    if (m.method === 'Runtime.exceptionThrown')
      problems.push('exception: ' + (m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text));
    if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error')
      problems.push('browser error: ' + m.params.entry.text + ' ' + (m.params.entry.url || ''));
  });
  await tab('Runtime.enable');
  await tab('Log.enable');
  await tab('Page.enable');

  const page = {
    problems,
    consoleLines,
    async goto(url) { await tab('Page.navigate', { url }); },
    async reload() { await tab('Page.reload', { ignoreCache: true }); },
    async evaluate(expression) {
      const r = await tab('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails) throw new Error('in the page: ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
      return r.result.value;
    },
    // A key as the keyboard sends it: its place (code), its DOM key and its
    // Windows key code, down and later up; `modifiers` 1 while Alt is held.
    async key(type, code, key, keyCode, modifiers = 0) {
      await tab('Input.dispatchKeyEvent', { type, code, key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, modifiers });
    },
    async press(code, key, keyCode, holdMs = 120) {
      await page.key('keyDown', code, key, keyCode);
      await sleep(holdMs);
      await page.key('keyUp', code, key, keyCode);
    },
    // The tab's own counters (TaskDuration: seconds of the tab's main thread at work).
    // A click of the left button at (x, y) of the page, as a mouse gives it.
    async mouse(x, y) {
      for (const type of ['mousePressed', 'mouseReleased'])
        await tab('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    },
    // A script that runs in every page before the page's own.
    async beforeLoad(source) { await tab('Page.addScriptToEvaluateOnNewDocument', { source }); },
    // The browser's storage quota for the page's origin, as a full disk would leave it.
    async limitStorage(bytes) {
      const origin = await page.evaluate('location.origin');
      await tab('Storage.overrideQuotaForOrigin', { origin, quotaSize: bytes });
    },
    async metrics() {
      await tab('Performance.enable');
      const { metrics } = await tab('Performance.getMetrics');
      return Object.fromEntries(metrics.map(m => [m.name, m.value]));
    },
    async screenshot(file) {
      const { data } = await tab('Page.captureScreenshot', { format: 'png' });
      (await import('node:fs')).writeFileSync(file, Buffer.from(data, 'base64'));
    },
    async close() {
      try { await send('Browser.close'); } catch { /* already gone */ }
      await Promise.race([new Promise(r => browser.on('exit', r)), sleep(5000)]);
      if (browser.exitCode === null) browser.kill('SIGKILL');
      rmSync(profile, { recursive: true, force: true });
    },
  };
  return page;
}
