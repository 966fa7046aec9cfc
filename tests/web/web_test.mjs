// The web build in a real Chromium: node --experimental-websocket web_test.mjs SITE CHECK
// CHECK is one of the names in `checks` below. Exits 77 (skipped) when the web
// build is missing. The checks that read the game's text or replay its
// recording find the native tools in KARVO_SCREEN_TEXT, KARVO_REPLAY and
// KARVO_GAME_DIR, and the stage solutions in KARVO_SOLUTIONS.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, serve, sleep, waitFor } from './cdp.mjs';

const [site, check] = process.argv.slice(2);
if (!site || !existsSync(`${site}/KarvoWorlds.wasm`)) {
  console.log(`no web build in ${site}: build it with scripts/web.sh --build`);
  process.exit(77);
}
const work = mkdtempSync(join(tmpdir(), 'karvo-web-test-'));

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
  return { colours: colours.size, prompt };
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
const titleGone = (page, seconds) =>
  waitFor('the title to give way', seconds, async () => !showsTitle(await page.evaluate(readCanvas)));

// The game's text at play-field (x, y), read off the canvas with the game's
// own font by the native screen-text tool (the canvas as a 5-5-5 TGA).
const canvasTga = `(() => {
  const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 240).data;
  const out = new Uint8Array(18 + 320 * 240 * 2);
  out.set([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 1, 240, 0, 16, 0x20]);
  for (let i = 0; i < 320 * 240; i++) {
    const v = (d[4 * i] >> 3) << 10 | (d[4 * i + 1] >> 3) << 5 | d[4 * i + 2] >> 3;
    out[18 + 2 * i] = v & 255;
    out[19 + 2 * i] = v >> 8;
  }
  let text = '';
  for (let i = 0; i < out.length; i += 8192) text += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
  return btoa(text);
})()`;
async function screenText(page, x, y, count) {
  const file = join(work, 'canvas.tga');
  writeFileSync(file, Buffer.from(await page.evaluate(canvasTga), 'base64'));
  return execFileSync(tool('KARVO_SCREEN_TEXT'), [file, String(x), String(y), String(count)]).toString().trim();
}
function tool(name) {
  if (!process.env[name]) throw new Error(`${name} is not set`);
  return process.env[name];
}

const key = {
  1: ['Digit1', '1', 49], Up: ['ArrowUp', 'ArrowUp', 38], Right: ['ArrowRight', 'ArrowRight', 39],
  Left: ['ArrowLeft', 'ArrowLeft', 37], Enter: ['Enter', 'Enter', 13], Escape: ['Escape', 'Escape', 27],
  Space: ['Space', ' ', 32], R: ['KeyR', 'r', 82], S: ['KeyS', 's', 83], D: ['KeyD', 'd', 68],
  Star: ['NumpadMultiply', '*', 106], Alt: ['AltLeft', 'Alt', 18],
};
for (const c of 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') key[c] = [`Key${c}`, c.toLowerCase(), c.charCodeAt(0)];
const press = (page, name, ms) => page.press(...key[name], ms);
const steps = page => page.evaluate('Module._webStepsPaced()');

// Waits until the game has taken `count` more steps.
async function stepsPass(page, count) {
  const end = (await steps(page)) + count;
  await waitFor(`${count} steps`, 10 + count / 40, async () => (await steps(page)) >= end);
}

// A stage's key plan from a demo file: each key's presses and releases by
// frame, the four key bytes a frame being Left, Right, jump and Escape.
function planOf(demoFile, frames = Infinity) {
  const bytes = readFileSync(demoFile);
  const names = ['Left', 'Right', 'Up', 'Escape'];
  const held = [false, false, false, false];
  const events = [];
  const count = Math.min((bytes.length - 2) >> 2, frames);
  for (let f = 0; f < count; f++)
    for (let k = 0; k < 4; k++) {
      const down = bytes[2 + 4 * f + k] >= 128;
      if (down !== held[k]) events.push({ frame: f, type: down ? 'keyDown' : 'keyUp', name: names[k] });
      held[k] = down;
    }
  return { events, frames: count, held: names.filter((_, k) => held[k]) };
}

// Sends a plan's key events as real keys, each while the game is on the step
// before the frame it belongs to: step `base + f` reads frame f's keys (the
// game reads its keys at once after counting a step, and a key that arrives
// while it waits is read at the next one). The keys still held at the plan's
// end are let go after its last frame, unless `keep` names them. Returns how
// many steps late the latest event was.
async function playPlan(page, plan, base, keep = []) {
  let late = 0;
  const at = async frame => {
    const target = base + frame - 1;
    let last = -1, since = Date.now();
    for (;;) {
      const s = await steps(page);
      if (s >= target) {
        late = Math.max(late, s - target);
        return;
      }
      if (s !== last) [last, since] = [s, Date.now()];
      else if (Date.now() - since > 10000) throw new Error(`the game stopped stepping at step ${s}`);
      await sleep(Math.max(0, (target - s) * 1000 / 85 - 6));
    }
  };
  for (const e of plan.events) {
    await at(e.frame);
    await page.key(e.type, ...key[e.name]);
  }
  await at(plan.frames);
  for (const name of plan.held) if (!keep.includes(name)) await page.key('keyUp', ...key[name]);
  return late;
}

// Starts a game with 1 from the title and gives the step a plan's first frame
// is to be read on. The stage reads its own first frame three steps after the
// one the 1 arrived on; stage 1's plan still reaches the exit when it starts 2
// to 19 frames later than that, so it starts 9 frames late: a step more or
// less on a loaded machine holds either way.
async function startGame(page) {
  await page.key('keyDown', ...key[1]);
  const seen = await steps(page);
  await sleep(40);
  await page.key('keyUp', ...key[1]);
  return seen + 12;
}

// The recorded demo (R on the title records the next stage) from the page's files.
async function recordedDemo(page) {
  const bytes = await page.evaluate("(() => { try { return Array.from(Module.FS.readFile('/save/RECORD.DMO')); } catch (e) { return null; } })()");
  return bytes && Buffer.from(bytes);
}
function framesWith(demo, k) {
  let n = 0;
  for (let i = 2 + k; i < demo.length; i += 4) if (demo[i] >= 128) n++;
  return n;
}
function firstFrameWith(demo, k) {
  for (let f = 0; 2 + 4 * f + k < demo.length; f++) if (demo[2 + 4 * f + k] >= 128) return f;
  return -1;
}
const RIGHT = 1, JUMP = 2;

// The scripted pad a test puts in place of the browser's before the page loads:
// the page's own pad code reads it through navigator.getGamepads().
const scriptedPad = `(() => {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'Scripted pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                timestamp: 0, axes: [0, 0, 0, 0], buttons };
  window.karvoPad = {
    pad, reads: 0,
    hold(b, down) { buttons[b].pressed = down; buttons[b].value = down ? 1 : 0; pad.timestamp++; },
    stick(x) { pad.axes[0] = x; pad.timestamp++; },
  };
  Navigator.prototype.getGamepads = function () { window.karvoPad.reads++; return [pad, null, null, null]; };
})()`;
const PAD = { A: 0, Back: 8, Start: 9, Right: 15 };
const padHold = (page, b, down) => page.evaluate(`window.karvoPad.hold(${b}, ${down})`);
async function padPress(page, b) {
  await padHold(page, b, true);
  await stepsPass(page, 8);
  await padHold(page, b, false);
  await stepsPass(page, 4);
}

async function reload(page) {
  await page.evaluate('window.karvoBeforeReload = true');
  await page.reload();
  await waitFor('the reloaded game', 120, () => page.evaluate("!window.karvoBeforeReload && !!(window.Module && Module.calledRun)"));
}

// A click as a mouse gives it, at the middle of the element.
async function click(page, selector) {
  const box = await page.evaluate(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
                                           e.scrollIntoView({ block: 'center' });
                                           const r = e.getBoundingClientRect();
                                           return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
  await page.mouse(box[0], box[1]);
}

const checks = {
  // The page loads without a console error and draws the title.
  async load(page) {
    const t0 = Date.now();
    const c = await titleShown(page, 120);
    console.log(`title after ${((Date.now() - t0) / 1000).toFixed(1)} s with ${c.colours} colours, prompt ${c.prompt.length} pixels`);
    const [fromNavigation, fromScript] = await page.evaluate('[window.karvoFirstPicture, window.karvoFirstPicture - window.karvoPageStarted]');
    console.log(`first picture ${Math.round(fromNavigation)} ms after the navigation began, ${Math.round(fromScript)} ms after the page's script`);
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

  // Keys start a game and stage 1's solution, played as real key presses,
  // reaches the exit: the next stage's number is on the HUD, and the page's
  // recording of the keys it read reaches the exit in the native replay too.
  // A key the loaded machine sends late may still miss a jump: then the game
  // goes back to the title and plays the plan again, three games at most.
  async stage(page) {
    await titleShown(page, 120);
    const plan = planOf(join(tool('KARVO_SOLUTIONS'), 'stage01.dmo'));
    for (let game = 1; game <= 3; game++) {
      await press(page, 'R');
      await page.key('keyDown', ...key.Right);   // the plans hold Right from their first frame
      const base = await startGame(page);
      const late = await playPlan(page, plan, base);
      let stage = '';
      try {
        await waitFor('the next stage', 20, async () => {
          await press(page, 'Space');
          stage = await screenText(page, 204, 18, 5);
          return stage.replace(/ /g, '') === '2';
        });
      } catch { /* a life lost on the way: stage 1 again */ }
      const demo = await recordedDemo(page);
      const jumpAt = demo ? firstFrameWith(demo, JUMP) : -1;
      console.log(`game ${game}: HUD stage "${stage}"; keys up to ${late} steps late; the first jump read at frame ${jumpAt}, the plan's ${plan.events.find(e => e.name === 'Up').frame}`);
      if (stage.replace(/ /g, '') === '2') {
        const file = join(work, 'RECORD.DMO');
        writeFileSync(file, demo);
        const replay = execFileSync(tool('KARVO_REPLAY'), ['--game-dir', tool('KARVO_GAME_DIR'), '--stage', '1', '--demo', file, '--no-draw']).toString();
        console.log(`the page's recording replayed: ${replay.trim()}`);
        if (JSON.parse(replay).result !== 1) throw new Error('the recording of the page does not reach the exit');
        return;
      }
      // Escape leaves the stage; on the title it would end the game.
      if (!showsTitle(await page.evaluate(readCanvas))) await press(page, 'Escape');
      await titleShown(page, 60);
    }
    throw new Error('stage 1 was not left by its exit in three games');
  },

  // A game played to its end (stage 1 most of the way, then lost four times)
  // enters the hall of fame; a name typed with keys is kept in the browser's
  // database: after a reload the title's hall-of-fame page shows it.
  async hall_of_fame(page) {
    await titleShown(page, 120);
    const plan = planOf(join(tool('KARVO_SOLUTIONS'), 'stage01.dmo'), 2400);
    // A jump missed on a loaded machine may end the game too poor for the
    // table: then it is back on the title, and another game goes.
    for (let game = 1; ; game++) {
      await page.key('keyDown', ...key.Right);
      const base = await startGame(page);
      // Then walking on into the next pit, life after life.
      await playPlan(page, plan, base, ['Right']);
      const where = await waitFor('the hall of fame', 150, async () =>
        (await screenText(page, 48, 50, 5)) === 'LEVEL' ? 'table' : showsTitle(await page.evaluate(readCanvas)) && 'title');
      if (where === 'table') break;
      await page.key('keyUp', ...key.Right);
      console.log(`game ${game} ended without a place in the table`);
      if (game === 3) throw new Error('three games without a place in the hall of fame');
    }
    await page.key('keyUp', ...key.Right);
    const saves = await page.evaluate('Module.karvoSaves || 0');
    for (const letter of 'WEB') await press(page, letter, 100);
    const row = async k => screenText(page, 48, 60 + 9 * k, 28);
    let place = -1;
    for (let k = 0; k < 15 && place < 0; k++) if (/^\d\d WEB /.test(await row(k))) place = k;
    if (place < 0) throw new Error('the typed name is not in the table on screen');
    const typed = await row(place);
    await press(page, 'Enter');
    await waitFor('the stored table', 20, async () => (await page.evaluate('Module.karvoSaves || 0')) > saves);
    console.log(`typed: "${typed}" at place ${place + 1}`);
    await reload(page);
    await titleShown(page, 120);
    const stored = await page.evaluate("Module.FS.readFile('/save/KarvoWorlds.hi', { encoding: 'utf8' })");
    if (!/^WEB\r?$/m.test(stored)) throw new Error(`KarvoWorlds.hi after the reload has no WEB:\n${stored}`);
    // S shows the hall-of-fame page on the title, from the table the game read.
    await page.key('keyDown', ...key.S);
    let shown = '';
    try {
      await waitFor('the hall-of-fame page', 10, async () => (shown = await row(place)) === typed);
    } finally {
      await page.key('keyUp', ...key.S);
    }
    console.log(`after the reload the title's page shows: "${shown}"`);
  },

  // A scripted pad through the page's own pad code: A starts a game from the
  // title, the D-pad and the stick walk, Start pauses, Back leaves the stage.
  async pad(page) {
    await titleShown(page, 120);
    await press(page, 'R');
    await padPress(page, PAD.A);
    await titleGone(page, 30);
    await stepsPass(page, 20);
    await padHold(page, PAD.Right, true);
    await stepsPass(page, 85);
    await padHold(page, PAD.Right, false);
    await page.evaluate('window.karvoPad.stick(0.9)');
    await stepsPass(page, 85);
    await page.evaluate('window.karvoPad.stick(0)');
    await padPress(page, PAD.Start);
    const paused = await waitFor('PAUSED', 10, async () => (await screenText(page, 136, 62, 6)) === 'PAUSED');
    await padPress(page, PAD.Start);
    await waitFor('the stage going on', 10, async () => (await screenText(page, 136, 62, 6)) !== 'PAUSED');
    await padPress(page, PAD.Back);
    await titleShown(page, 30);
    const demo = await waitFor('the recording', 20, () => recordedDemo(page));
    const right = framesWith(demo, RIGHT);
    const reads = await page.evaluate('window.karvoPad.reads');
    console.log(`pad read ${reads} times; ${paused ? 'PAUSED shown; ' : ''}Right held in ${right} recorded frames of ${(demo.length - 2) / 4}`);
    if (right < 150 || right > 190) throw new Error(`${right} frames walked right, not the 170 the D-pad and the stick held`);
  },

  // The button and Alt+Enter take the picture to full screen and back, scaled
  // by whole factors.
  async fullscreen(page) {
    await titleShown(page, 120);
    const state = () => page.evaluate(`[document.fullscreenElement ? document.fullscreenElement.id : '',
                                        document.getElementById('screen').style.width,
                                        document.getElementById('stage').clientWidth, document.getElementById('stage').clientHeight]`);
    const inFull = async () => (await state())[0] === 'stage';
    const fitted = () => waitFor('the picture scaled by the largest whole factor', 5, async () => {
      const [, width, w, h] = await state();
      return parseInt(width, 10) === 320 * Math.max(1, Math.floor(Math.min(w / 320, h / 240))) && `${w} x ${h}: ${width}`;
    });
    const altEnter = async () => {
      await page.key('keyDown', ...key.Alt, 1);
      await page.key('keyDown', ...key.Enter, 1);
      await page.key('keyUp', ...key.Enter, 1);
      await page.key('keyUp', ...key.Alt);
    };
    console.log(`in the window ${await fitted()}`);
    await click(page, '#fullscreen');
    await waitFor('full screen from the button', 10, inFull);
    console.log(`full screen from the button ${await fitted()}`);
    await altEnter();
    await waitFor('the window again from Alt+Enter', 10, async () => !(await inFull()));
    console.log(`back in the window ${await fitted()}`);
    await altEnter();
    await waitFor('full screen from Alt+Enter', 10, inFull);
    console.log(`full screen from Alt+Enter ${await fitted()}`);
  },

  // Escape on the title ends the game as on the desktop; the page says so and
  // the next key starts it again.
  async quit(page) {
    await titleShown(page, 120);
    await press(page, 'Escape');
    const status = () => page.evaluate("document.getElementById('status').textContent");
    console.log(`the page says: ${await waitFor('the end told', 10, async () => /has ended/.test(await status()) && status())}`);
    await page.evaluate('window.karvoBeforeReload = true');
    await press(page, 'Space');
    await waitFor('the game again', 120, () => page.evaluate("!window.karvoBeforeReload && !!(window.Module && Module.calledRun)"));
    await titleShown(page, 60);
  },

  // A save the browser refuses (its storage full) is told on the page, and
  // the game goes on (it waits in the sync of the file it writes).
  async save_refused(page) {
    await titleShown(page, 120);
    await page.limitStorage(4096);
    await press(page, 'Star', 150);
    const message = await waitFor('the message', 20, () => page.evaluate("document.getElementById('message').hidden ? '' : document.getElementById('message').textContent"));
    console.log(`the page says: ${message}`);
    if (!/Saving failed/.test(message)) throw new Error('no failed save told');
    await stepsPass(page, 85);
  },

  // A file the game writes (the screenshot key on the title) is stored in
  // the browser's database at once and is there after a reload: the path the
  // hall of fame, the settings and the demo take as well.
  async saves(page) {
    await titleShown(page, 120);
    const saves = () => page.evaluate('Module.karvoSaves || 0');
    const before = await saves();
    await press(page, 'Star', 300);
    await waitFor('the stored screenshot', 20, async () => (await saves()) > before);
    const size = await page.evaluate("Module.FS.stat('/save/DUMP.TGA').size");
    if (size < 320 * 240 * 2) throw new Error(`DUMP.TGA has only ${size} bytes`);
    await reload(page);
    const again = await page.evaluate("(() => { try { return Module.FS.stat('/save/DUMP.TGA').size; } catch (e) { return -1; } })()");
    console.log(`DUMP.TGA: ${size} bytes written, ${again} bytes after the reload`);
    if (again !== size) throw new Error('the screenshot did not survive the reload');
  },

  // The panel's controls: a key in use is refused in KarvoSetup's words, a
  // free one is taken without reaching the game, Reset brings today's keys
  // back, and after Apply the game walks on the new key and not on the old.
  async controls(page) {
    await titleShown(page, 120);
    const status = () => page.evaluate("document.getElementById('controls-status').textContent");
    const slot = "#controls button.slot[data-action='1'][data-slot='0']";
    const slotText = () => page.evaluate(`document.querySelector("${slot}").textContent`);
    const rebind = async (name, expected) => {
      await click(page, slot);
      await waitFor('the slot waiting', 5, async () => /^Press the new key for Walk right/.test(await status()));
      await press(page, name);
      await waitFor(`"${expected}"`, 5, async () => (await status()) === expected);
    };
    await rebind('Up', 'Up is already used by Jump: pick another, or change Jump first.');
    await rebind('D', 'Walk right: D.');
    if ((await slotText()) !== 'D') throw new Error(`the slot shows ${await slotText()}`);
    // D on the title starts a demo: the waiting slot kept it from the game.
    await stepsPass(page, 40);
    if (!showsTitle(await page.evaluate(readCanvas))) throw new Error('the key for the slot reached the game');
    // A key for a focused panel control is the control's: 1 does not start a game.
    await page.evaluate("document.getElementById('music-volume').focus()");
    await press(page, '1');
    await stepsPass(page, 40);
    if (!showsTitle(await page.evaluate(readCanvas))) throw new Error('a key for the focused volume slider reached the game');
    await page.evaluate('document.activeElement.blur()');
    await click(page, '#reset-controls');
    await waitFor('the reset', 5, async () => (await status()) === 'Every action has its usual keys and pad button again.');
    if ((await slotText()) !== 'Right') throw new Error(`after the reset the slot shows ${await slotText()}`);
    await rebind('D', 'Walk right: D.');
    await page.evaluate('window.karvoBeforeReload = true');
    await click(page, "#settings button[type='submit']");
    await waitFor('the reloaded game', 120, () => page.evaluate("!window.karvoBeforeReload && !!(window.Module && Module.calledRun)"));
    await titleShown(page, 120);
    const file = await page.evaluate("Module.FS.readFile('/save/KarvoWorlds.cfg', { encoding: 'utf8' })");
    if (!/^right = D$/m.test(file)) throw new Error(`KarvoWorlds.cfg has no "right = D":\n${file}`);
    if ((await slotText()) !== 'D') throw new Error(`after the reload the slot shows ${await slotText()}`);
    // The old key first, then the new one, each for a second.
    await press(page, 'R');
    await press(page, '1');
    await titleGone(page, 30);
    await stepsPass(page, 20);
    for (const name of ['Right', 'D']) {
      await page.key('keyDown', ...key[name]);
      await stepsPass(page, 85);
      await page.key('keyUp', ...key[name]);
    }
    await press(page, 'Escape');
    await titleShown(page, 30);
    const demo = await waitFor('the recording', 20, () => recordedDemo(page));
    const right = framesWith(demo, RIGHT);
    console.log(`Walk right held in ${right} of ${(demo.length - 2) / 4} recorded frames`);
    if (right < 75 || right > 100) throw new Error(`${right} frames walked right: the game does not walk on D alone`);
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
      document.querySelector("#settings button[type='submit']").click();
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
  if (check === 'pad') await page.beforeLoad(scriptedPad);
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
  rmSync(work, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
