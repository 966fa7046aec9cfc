// The web build in a real Chromium: node --experimental-websocket web_test.mjs SITE CHECK
// CHECK is one of: load, attract, keys, saves, sound, speed. Exits 77 (skipped) when
// the web build is missing.
import { existsSync } from 'node:fs';
import { launch, serve, sleep, waitFor } from './cdp.mjs';

const [site, check] = process.argv.slice(2);
if (!site || !existsSync(`${site}/KarvoWorlds.wasm`)) {
  console.log(`no web build in ${site}: build it with scripts/web.sh --build`);
  process.exit(77);
}

// The canvas as the page shows it: colour count, and the pixels of the
// title's prompt line ("PRESS 1 OR 2 ...", light yellow at y 12..19).
const readCanvas = `(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, 320, 240).data;
  const colours = new Set();
  for (let i = 0; i < d.length; i += 4) colours.add(d[i] << 16 | d[i + 1] << 8 | d[i + 2]);
  const prompt = [];
  for (let y = 10; y < 22; y++)
    for (let x = 16; x < 290; x++) {
      const i = (y * 320 + x) * 4;
      if (d[i] > 200 && d[i + 1] > 200 && d[i + 2] < 150) prompt.push(y * 320 + x);
    }
  return { colours: colours.size, prompt, pictures: window.Module && Module.karvoPictures };
})()`;

let reference = null;   // the prompt's pixels the first time the title showed
function showsTitle(canvas) {
  if (canvas.colours < 16 || canvas.prompt.length < 150) return false;
  if (!reference) return true;
  const mine = new Set(canvas.prompt);
  const same = reference.filter(p => mine.has(p)).length;
  return same >= 0.95 * reference.length && canvas.prompt.length <= 1.05 * reference.length;
}

async function titleShown(page, seconds) {
  const canvas = await waitFor('the title', seconds, async () => {
    const c = await page.evaluate(readCanvas);
    return showsTitle(c) ? c : null;
  });
  if (!reference) reference = canvas.prompt;
  return canvas;
}

const key = {
  1: ['Digit1', '1', 49], Up: ['ArrowUp', 'ArrowUp', 38], Right: ['ArrowRight', 'ArrowRight', 39],
  Left: ['ArrowLeft', 'ArrowLeft', 37], Enter: ['Enter', 'Enter', 13], Escape: ['Escape', 'Escape', 27],
  Space: ['Space', ' ', 32],
};
const press = (page, name, ms) => page.press(...key[name], ms);

const checks = {
  // The page loads without a console error and draws the title.
  async load(page) {
    const t0 = Date.now();
    const c = await titleShown(page, 120);
    console.log(`title after ${((Date.now() - t0) / 1000).toFixed(1)} s with ${c.colours} colours, prompt ${c.prompt.length} pixels`);
    const firstPicture = await page.evaluate('window.karvoFirstPicture - window.karvoPageStarted');
    console.log(`first picture ${Math.round(firstPicture)} ms after the page's script`);
  },

  // Left alone, the title gives way to a demo and comes back, twice.
  async attract(page) {
    await titleShown(page, 120);
    for (let round = 1; round <= 2; round++) {
      await waitFor(`the demo (round ${round})`, 200, async () => !showsTitle(await page.evaluate(readCanvas)));
      await titleShown(page, 400);
      console.log(`back on the title, round ${round}`);
    }
  },

  // Keys start a game: the title goes, and the player walks the stage.
  async keys(page) {
    await titleShown(page, 120);
    await press(page, '1');
    await waitFor('the stage', 30, async () => !showsTitle(await page.evaluate(readCanvas)));
    const steps = () => page.evaluate('Module._webStepsPaced()');
    const before = await page.evaluate(`(() => { const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 240).data; return Array.from(d.filter((_, i) => i % 64 === 0)); })()`);
    await page.key('keyDown', ...key.Right);
    const s0 = await steps();
    await waitFor('steps while the key is held', 10, async () => (await steps()) > s0 + 85);
    await page.key('keyUp', ...key.Right);
    const after = await page.evaluate(`(() => { const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 240).data; return Array.from(d.filter((_, i) => i % 64 === 0)); })()`);
    const changed = before.filter((v, i) => v !== after[i]).length;
    console.log(`${changed} of ${before.length} sampled bytes changed while Right was held`);
    if (changed < before.length / 20) throw new Error('the picture hardly changed while walking right');
  },

  // A file the game writes (the screenshot key on the title) is stored in
  // the browser's database at once and is there after a reload: the path the
  // hall of fame, the settings and the demo take as well.
  async saves(page) {
    await titleShown(page, 120);
    const saves = () => page.evaluate('Module.karvoSaves || 0');
    const before = await saves();
    await page.press('NumpadMultiply', '*', 106, 300);
    await waitFor('the stored screenshot', 20, async () => (await saves()) > before);
    const size = await page.evaluate("Module.FS.stat('/save/DUMP.TGA').size");
    if (size < 320 * 240 * 2) throw new Error(`DUMP.TGA has only ${size} bytes`);
    await page.evaluate('window.karvoBeforeReload = true');
    await page.reload();
    await waitFor('the reloaded game', 120, () => page.evaluate("!window.karvoBeforeReload && !!(window.Module && Module.calledRun)"));
    const again = await page.evaluate("(() => { try { return Module.FS.stat('/save/DUMP.TGA').size; } catch (e) { return -1; } })()");
    console.log(`DUMP.TGA: ${size} bytes written, ${again} bytes after the reload`);
    if (again !== size) throw new Error('the screenshot did not survive the reload');
  },

  // Sound comes out of the page: the title's module music, then the C64
  // player once the settings panel turns it on (the game restarts with it).
  async sound(page) {
    const peak = `new Promise(done => {
      const node = Module.karvoAudio.node, mix = node.onaudioprocess;
      let peak = 0, calls = 0;
      node.onaudioprocess = e => {
        mix(e);
        for (const v of e.outputBuffer.getChannelData(0)) peak = Math.max(peak, Math.abs(v));
        calls++;
      };
      setTimeout(() => done({ peak, calls }), 3000);
    })`;
    await titleShown(page, 120);
    const modules = await page.evaluate(peak);
    await page.evaluate(`(() => {
      document.getElementById('c64').checked = true;
      window.karvoBeforeReload = true;
      document.querySelector('#settings button').click();
    })()`);
    await waitFor('the game with the C64 player', 120, () =>
      page.evaluate('!window.karvoBeforeReload && !!(window.Module && Module.calledRun && Module._webStepsPaced() > 200)'));
    const c64 = await page.evaluate(peak);
    console.log(`peak level: modules ${modules.peak.toFixed(3)} in ${modules.calls} buffers, C64 ${c64.peak.toFixed(3)} in ${c64.calls} buffers`);
    if (modules.peak < 0.01 || c64.peak < 0.01) throw new Error('the page stayed silent');
  },

  // Steps a second over 10 s, with the sound running.
  async speed(page) {
    await titleShown(page, 120);
    await press(page, 'Space');   // a key: the sound may start
    await waitFor('the sound', 10, () => page.evaluate("Module.karvoAudio && Module.karvoAudio.context.state === 'running'"));
    const m0 = await page.metrics();
    const a = await page.evaluate('[Module._webStepsPaced(), performance.now()]');
    await sleep(10000);
    const b = await page.evaluate('[Module._webStepsPaced(), performance.now()]');
    const m1 = await page.metrics();
    const seconds = (b[1] - a[1]) / 1000;
    const rate = (b[0] - a[0]) / seconds;
    const busy = (m1.TaskDuration - m0.TaskDuration) / seconds;
    console.log(`steps per second: ${rate.toFixed(2)}; the tab's thread busy ${(100 * busy).toFixed(0)} % of the time on the title`);
    if (Math.abs(rate - 85) > 1) throw new Error(`steps per second ${rate.toFixed(2)}, not 85 ± 1`);
  },
};

const server = await serve(site);
const page = await launch();
let failed = false;
try {
  if (!checks[check]) throw new Error(`no check "${check}"`);
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await checks[check](page);
  if (page.problems.length) throw new Error('the page reported:\n' + page.problems.join('\n'));
  console.log(`${check}: passed`);
} catch (e) {
  failed = true;
  console.log(`${check}: FAILED: ${e.message}`);
  if (page.problems.length) console.log(page.problems.join('\n'));
  if (process.env.KARVO_WEB_SCREENSHOT) await page.screenshot(process.env.KARVO_WEB_SCREENSHOT);
} finally {
  await page.close();
  server.close();
}
process.exit(failed ? 1 : 0);
