// The page around the game: loads it, scales its picture by whole factors,
// full screen, the sound's start on the first click or key, and messages.
(function () {
  'use strict';
  var canvas = document.getElementById('screen');
  var stage = document.getElementById('stage');
  var status = document.getElementById('status');
  var box = document.getElementById('message');
  var soundNote = document.getElementById('sound-note');

  function showMessage(text) {
    box.hidden = false;
    var line = document.createElement('p');
    line.textContent = text;
    box.appendChild(line);
  }

  // The largest whole factor that fits; below 1 the picture is shown at 1.
  function fitPicture() {
    var k = Math.max(1, Math.floor(Math.min(stage.clientWidth / 320, stage.clientHeight / 240)));
    canvas.style.width = 320 * k + 'px';
    canvas.style.height = 240 * k + 'px';
  }
  window.addEventListener('resize', fitPicture);
  document.addEventListener('fullscreenchange', fitPicture);
  fitPicture();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function (e) { showMessage('Full screen was refused: ' + e.message); });
  }
  document.getElementById('fullscreen').addEventListener('click', function () { toggleFullscreen(); this.blur(); });
  document.getElementById('picture').addEventListener('click', function () {
    this.blur();
    canvas.toBlob(function (blob) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = 'karvo-worlds.png';
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    }, 'image/png');
  });

  if (typeof WebAssembly !== 'object') {
    status.textContent = 'This browser cannot run WebAssembly, which the game needs: please use a current browser.';
    status.className = 'problem';
    return;
  }

  // Browsers hold sound back until the player has clicked or pressed a key.
  function startSound() {
    var audio = window.Module && Module.karvoAudio;
    if (audio && audio.context.state !== 'running') audio.context.resume();
  }
  function noteSound(context) {
    function show() { soundNote.hidden = context.state === 'running'; }
    context.onstatechange = show;
    show();
  }
  window.addEventListener('pointerdown', startSound, true);
  window.addEventListener('keydown', startSound, true);

  // The game ends where the desktop's would (Escape or F12 on the title, a
  // fatal error); the next click or key starts it again.
  var ended = false;
  function playAgain() { if (ended) location.reload(); }
  window.addEventListener('keydown', playAgain);
  canvas.addEventListener('click', playAgain);

  var pictures = 0, started = 0;
  window.Module = {
    canvas: canvas,
    karvoMessage: showMessage,
    karvoToggleFullscreen: toggleFullscreen,
    karvoAudioOpened: noteSound,
    karvoGameEnded: function () {
      ended = true;
      status.textContent = 'The game has ended. Click the picture or press a key to play again.';
    },
    karvoPictureShown: function () {
      if (pictures++ === 0) {
        status.textContent = '';
        window.karvoFirstPicture = performance.now();
      }
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onAbort: function (what) { showMessage('The game stopped: ' + what); },
    setStatus: function (text) { if (text) status.textContent = text; },
    onRuntimeInitialized: function () { showSettings(); },
  };
  // No Web Audio: the game runs silently and says so.
  if (!(window.AudioContext || window.webkitAudioContext)) {
    soundNote.hidden = true;
    showMessage('This browser has no Web Audio: the game plays without sound.');
  }
  // The settings KarvoSetup offers on the desktop, in the game's own files:
  // KarvoWorlds.ini's third byte turns the C64 player on; KarvoWorlds.cfg
  // holds the controls, the volumes and the speed, edited by the game's own
  // rules (web_controls.cpp). They take effect when the game starts.
  var form = document.getElementById('settings');
  var controlsBody = document.querySelector('#controls tbody');
  var controlsStatus = document.getElementById('controls-status');
  var keepKey = document.getElementById('keep-key');
  var FULLSCREEN_ACTION = 8;   // Action's order in core/preferences.h
  var CAPTURE_SECONDS = 10;
  var controls = null;         // the game's answer: actions, pad buttons, volumes, speeds
  var capture = null;          // the slot waiting for a key: {action, slot, left, timer, alt}

  // A call of the game's controls code with numbers and strings; its answer is JSON.
  // (Not ccall: while the game sleeps between steps, ccall would wait for it to end.)
  function call(name, args) {
    var stack = Module.stackSave();
    try {
      var cArgs = (args || []).map(function (a) {
        if (typeof a !== 'string') return a;
        var size = 4 * a.length + 1, at = Module.stackAlloc(size);
        Module.stringToUTF8(a, at, size);
        return at;
      });
      return JSON.parse(Module.UTF8ToString(Module['_' + name].apply(null, cArgs)));
    } finally {
      Module.stackRestore(stack);
    }
  }
  function tell(text) { controlsStatus.textContent = text; }
  function told(answer) { if (answer.message) tell(answer.message); showControls(); }

  function showControls() {
    controls = call('webControlsState');
    controlsBody.textContent = '';
    controls.actions.forEach(function (action, a) {
      var row = controlsBody.insertRow();
      row.insertCell().textContent = action.label;
      action.keys.forEach(function (name, slot) {
        var button = document.createElement('button');
        button.type = 'button';
        button.className = 'slot';
        button.dataset.action = a;
        button.dataset.slot = slot;
        button.textContent = capture && capture.action === a && capture.slot === slot ? 'Press a key…' : name;
        button.addEventListener('click', function () { startCapture(a, slot); });
        row.insertCell().appendChild(button);
      });
      var pad = document.createElement('select');
      pad.className = 'pad';
      pad.add(new Option('None', -1));
      controls.padButtons.forEach(function (label, b) { pad.add(new Option(label, b)); });
      pad.value = action.pad;
      pad.addEventListener('change', function () {
        told(call('webControlsBindPad', [a, Number(pad.value)]));
      });
      row.insertCell().appendChild(pad);
    });
  }

  function startCapture(action, slot) {
    stopCapture();
    capture = { action: action, slot: slot, left: CAPTURE_SECONDS, alt: null };
    // Nothing keeps the focus: Space or Return is then the new key, not a click.
    if (document.activeElement) document.activeElement.blur();
    keepKey.disabled = false;
    showControls();
    captureTick();
    capture.timer = setInterval(captureTick, 1000);
  }
  function stopCapture() {
    if (!capture) return;
    clearInterval(capture.timer);
    capture = null;
    keepKey.disabled = true;
    showControls();
  }
  function captureTick() {
    var label = controls.actions[capture.action].label;
    if (capture.left === 0) {
      tell('No key was pressed: ' + label + ' keeps its key.');
      stopCapture();
      return;
    }
    tell('Press the new key for ' + label + ' (' + capture.left + ' s).');
    capture.left--;
  }
  function takeKey(code, alt) {
    var action = capture.action, slot = capture.slot;
    stopCapture();
    told(call('webControlsBindKey', [action, slot, code, alt ? 1 : 0]));
  }
  keepKey.addEventListener('click', function () {
    if (capture) tell(controls.actions[capture.action].label + ' keeps its key.');
    stopCapture();
  });
  document.getElementById('reset-controls').addEventListener('click', function () {
    stopCapture();
    told(call('webControlsReset'));
  });

  // Ahead of the game's own key handlers (registered later, on the same
  // window): a key for a waiting slot never reaches the game.
  window.addEventListener('keydown', function (e) {
    var focused = document.activeElement;
    if (!capture) {
      if ((e.code === 'Delete' || e.code === 'Backspace') && focused && focused.classList.contains('slot')) {
        e.preventDefault();
        e.stopImmediatePropagation();
        var slot = Number(focused.dataset.slot), action = Number(focused.dataset.action);
        told(call('webControlsClearKey', [action, slot]));
        var again = controlsBody.querySelector('[data-action="' + action + '"][data-slot="' + slot + '"]');
        if (again) again.focus();
        return;
      }
      // A key for a panel control (a slider, the speed list, a box) is the
      // control's: the game hears the keys again once the picture is clicked.
      if (focused && focused.closest('#panel') && /^(INPUT|SELECT|TEXTAREA|BUTTON)$/.test(focused.tagName))
        e.stopImmediatePropagation();
      return;
    }
    e.preventDefault();
    e.stopImmediatePropagation();
    if (e.repeat) return;
    // The full-screen toggle may be Alt+key: an Alt waits for the key that comes with it.
    if (capture.action === FULLSCREEN_ACTION && (e.code === 'AltLeft' || e.code === 'AltRight')) {
      capture.alt = e.code;
      return;
    }
    takeKey(e.code, capture.action === FULLSCREEN_ACTION && e.altKey);
  }, true);
  // An Alt let go with no key beside it is the toggle's key by itself.
  window.addEventListener('keyup', function (e) {
    if (!capture) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (capture.alt && e.code === capture.alt) takeKey(e.code, false);
  }, true);

  function showSettings() {
    var ini = null;
    try { ini = Module.FS.readFile('KarvoWorlds.ini'); } catch (e) { /* none yet: the defaults */ }
    document.getElementById('c64').checked = !!(ini && ini.length > 2 && ini[2]);
    call('webControlsLoad');
    showControls();
    document.getElementById('music-volume').value = controls.musicVolume;
    document.getElementById('effects-volume').value = controls.effectsVolume;
    document.getElementById('c64-volume').value = controls.c64Volume;
    var speed = document.getElementById('speed');
    speed.textContent = '';
    controls.speeds.forEach(function (percent) { speed.add(new Option(percent, percent)); });
    speed.value = controls.speed;
  }
  form.addEventListener('submit', function (event) {
    event.preventDefault();
    stopCapture();
    var ini;
    try { ini = Module.FS.readFile('KarvoWorlds.ini'); } catch (e) { ini = new Uint8Array(0); }
    var bytes = new Uint8Array(Math.max(3, ini.length));
    bytes.set(ini);
    bytes[2] = document.getElementById('c64').checked ? 1 : 0;
    Module.FS.writeFile('KarvoWorlds.ini', bytes);
    var value = function (id) { return Number(document.getElementById(id).value); };
    var cfg = call('webControlsFileText', [value('music-volume'), value('effects-volume'), value('c64-volume'), value('speed')]);
    Module.FS.writeFile('KarvoWorlds.cfg', cfg.text);
    // A refused store is told by the store itself; the page then stays as it is.
    Module.karvoStoreFiles(function (error) { if (!error) location.reload(); });
  });

  var script = document.createElement('script');
  script.src = 'KarvoWorlds.js';
  script.onerror = function () { showMessage('The game could not be loaded from the server.'); };
  document.body.appendChild(script);
  started = performance.now();
  window.karvoPageStarted = started;
})();
