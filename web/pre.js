// Runs inside the app's script before it starts: where the app finds its files, and the saves
// kept in the browser's persistent storage (IndexedDB) under /save.
Module.arguments = Module.arguments || ['--data-dir', '/save'];
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.KESTRIK_CONTENT_DIR = '/content';
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  // The saves must be in memory before main reads them.
  addRunDependency('kestrik-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('kestrik: the saved files could not be read from the browser', err);
    removeRunDependency('kestrik-saves');
  });
});

// Copies /save to IndexedDB; called after every durable write. One copy at a time, with at most
// one more queued behind it (it takes every change made meanwhile).
(function () {
  var busy = false, again = false, waiters = [];
  Module.kestrikPersist = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      if (err) console.error('kestrik: the saves could not be stored in the browser', err);
      busy = false;
      if (again) { again = false; Module.kestrikPersist(); return; }
      var w = waiters; waiters = [];
      w.forEach(function (f) { f(!err); });
    });
  };
  // Resolves once every write so far is in IndexedDB.
  Module.kestrikSaved = function () {
    return new Promise(function (resolve) { if (busy) waiters.push(resolve); else resolve(true); });
  };
  // A closing tab gets one more copy started (a queued one would be lost with the page).
  window.addEventListener('pagehide', function () { if (again) { busy = false; again = false; Module.kestrikPersist(); } });
})();

// The status hook the page's test reads: JSON answers of the app, parsed.
Module.kestrik = {
  status: function () { return JSON.parse(Module.ccall('kestrik_status', 'string', [], [])); },
  nodeRect: function (path) { return JSON.parse(Module.ccall('kestrik_node_rect', 'string', ['string'], [path])); },
  bench: function (open) { return JSON.parse(Module.ccall('kestrik_bench', 'string', ['number'], [open ? 1 : 0])); },
  benchCrowd: function (n) { return Module.ccall('kestrik_bench_crowd', 'number', ['number'], [n]) === 1; },
  saved: function () { return Module.kestrikSaved(); },
};
