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

  var pictures = 0, started = 0;
  window.Module = {
    canvas: canvas,
    karvoMessage: showMessage,
    karvoToggleFullscreen: toggleFullscreen,
    karvoAudioOpened: noteSound,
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
  // KarvoWorlds.ini's third byte turns the C64 player on, KarvoWorlds.cfg
  // holds the volumes and the speed. They take effect when the game starts.
  var form = document.getElementById('settings');
  var numbers = ['music-volume', 'effects-volume', 'c64-volume', 'speed'];
  function readText(name) {
    try { return Module.FS.readFile(name, { encoding: 'utf8' }); } catch (e) { return ''; }
  }
  function showSettings() {
    var ini = null;
    try { ini = Module.FS.readFile('KarvoWorlds.ini'); } catch (e) { /* none yet: the defaults */ }
    document.getElementById('c64').checked = !!(ini && ini.length > 2 && ini[2]);
    var cfg = readText('KarvoWorlds.cfg');
    numbers.forEach(function (key) {
      var m = new RegExp('^' + key + '\\s*=\\s*(\\d+)', 'm').exec(cfg);
      document.getElementById(key).value = m ? m[1] : '100';
    });
  }
  form.addEventListener('submit', function (event) {
    event.preventDefault();
    var ini;
    try { ini = Module.FS.readFile('KarvoWorlds.ini'); } catch (e) { ini = new Uint8Array(0); }
    var bytes = new Uint8Array(Math.max(3, ini.length));
    bytes.set(ini);
    bytes[2] = document.getElementById('c64').checked ? 1 : 0;
    Module.FS.writeFile('KarvoWorlds.ini', bytes);
    var cfg = readText('KarvoWorlds.cfg');
    numbers.forEach(function (key) {
      var line = key + ' = ' + document.getElementById(key).value;
      var pattern = new RegExp('^' + key + '\\s*=.*$', 'm');
      cfg = pattern.test(cfg) ? cfg.replace(pattern, line) : cfg + (cfg && !cfg.endsWith('\n') ? '\n' : '') + line + '\n';
    });
    Module.FS.writeFile('KarvoWorlds.cfg', cfg);
    Module.FS.syncfs(false, function (error) {
      if (error) showMessage('The settings could not be saved (' + error + ').');
      else location.reload();
    });
  });

  var script = document.createElement('script');
  script.src = 'KarvoWorlds.js';
  script.onerror = function () { showMessage('The game could not be loaded from the server.'); };
  document.body.appendChild(script);
  started = performance.now();
  window.karvoPageStarted = started;
})();
