// Runs inside the game's module before it starts: the player's files (the
// hall of fame, the settings, the recorded demo, the screenshot) live in the
// browser's IndexedDB, in the folder the game starts in.
Module['arguments'] = ['--data-dir', '/game/Data'];
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.chdir('/save');
  try {
    FS.mount(IDBFS, {}, '/save');
  } catch (e) {
    Module.karvoMessage && Module.karvoMessage('This browser keeps no files for the page: the hall of fame and settings last only until the page is closed.');
    return;
  }
  addRunDependency('karvo-saves');
  FS.syncfs(true, function (error) {
    if (error && Module.karvoMessage)
      Module.karvoMessage('The saved hall of fame and settings could not be read (' + error + '); the game starts afresh.');
    removeRunDependency('karvo-saves');
  });
});

// After every file the game writes: store the folder in the database at once,
// one store at a time, and say so in the page when the browser refuses.
(function () {
  var storing = false, again = false;
  function store() {
    storing = true;
    again = false;
    FS.syncfs(false, function (error) {
      storing = false;
      if (error) {
        Module.karvoMessage && Module.karvoMessage('Saving failed (' + (error.message || error) + '): the browser\'s storage may be full or private. The game goes on, but this save is lost when the page closes.');
      } else {
        Module.karvoSaves = (Module.karvoSaves || 0) + 1;
      }
      if (again) store();
    });
  }
  Module.karvoFileWritten = function () {
    if (storing) again = true; else store();
  };
})();
