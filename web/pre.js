// Runs inside the game's module before it starts: the player's files (the
// hall of fame, the settings, the recorded demo, the screenshot) live in the
// browser's IndexedDB, in the folder the game starts in.
Module['arguments'] = ['--data-dir', '/game/Data'];
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // Every store of the folder says in the page when the browser refuses it:
  // the game's own file syncs (each save syncs as it is written) and the
  // page's stores after them alike. Told once until a store works again.
  var syncfs = IDBFS.syncfs, reconcile = IDBFS.reconcile, told = false;
  // Emscripten's store never calls back when the browser aborts its
  // transaction (a full storage aborts it without an error event): the game,
  // waiting in the sync of the file it saves, would stand still for ever.
  // The abort ends the store with the browser's error.
  IDBFS.reconcile = function (src, dst, callback) {
    var db = src.type === 'remote' ? src.db : dst.db;
    var called = false;
    var once = function (error) { if (!called) { called = true; callback(error); } };
    db.transaction = function () {
      var t = IDBDatabase.prototype.transaction.apply(db, arguments);
      t.addEventListener('abort', function () { once(t.error || new Error('the browser cancelled the store')); });
      return t;
    };
    try {
      reconcile(src, dst, once);
    } finally {
      delete db.transaction;
    }
  };
  IDBFS.syncfs = function (mount, populate, callback) {
    syncfs(mount, populate, function (error) {
      if (!populate && error && !told && Module.karvoMessage)
        Module.karvoMessage('Saving failed (' + (error.message || error.name || error) + '): the browser\'s storage may be full or private. The game goes on, but what it saves is lost when the page closes.');
      if (!populate) told = !!error;
      callback(error);
    });
  };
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
// one store at a time (a refusal is told by the store itself, above).
// karvoStoreFiles(callback) stores what is written so far and then calls back.
(function () {
  var storing = false, again = false, waiting = [];
  function store() {
    storing = true;
    again = false;
    var told = waiting;
    waiting = [];
    FS.syncfs(false, function (error) {
      storing = false;
      if (!error)
        Module.karvoSaves = (Module.karvoSaves || 0) + 1;
      told.forEach(function (callback) { callback(error); });
      if (again) store();
    });
  }
  function request(callback) {
    if (callback) waiting.push(callback);
    if (storing) again = true; else store();
  }
  Module.karvoFileWritten = function () { request(); };
  Module.karvoStoreFiles = request;
})();
