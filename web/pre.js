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
    Module.kestrikRestoreMirror();
    removeRunDependency('kestrik-saves');
  });
});

// IndexedDB's copies are asynchronous: a tab closed within moments of a write would lose it. So
// every copy first writes the save files into localStorage, whose writes are done when they
// return, and a start prefers that mirror: it is never older than what IndexedDB holds. The mirror
// is a whole set (written, then marked complete); one that cannot be written is dropped whole, and
// IndexedDB alone is used. The log is not mirrored.
(function () {
  var PREFIX = 'kestrik:save:', DONE = 'kestrik:save-complete';
  var mirrored = function (name) { return !/\.(log|tmp)$/.test(name); };
  var storage = function () { try { return window.localStorage; } catch (e) { return null; } };
  var drop = function (ls) {
    for (var i = ls.length - 1; i >= 0; --i) { var k = ls.key(i); if (k && k.indexOf(PREFIX) === 0) ls.removeItem(k); }
    ls.removeItem(DONE);
  };
  // Bytes as a string of char codes 0-255 and back, so that any file survives unchanged.
  var toText = function (bytes) {
    var out = '';
    for (var i = 0; i < bytes.length; i += 8192) out += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return out;
  };
  var toBytes = function (text) {
    var b = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) b[i] = text.charCodeAt(i);
    return b;
  };
  Module.kestrikMirror = function () {
    var ls = storage();
    if (!ls) return;
    try {
      ls.removeItem(DONE);
      var names = FS.readdir('/save').filter(function (n) {
        return n !== '.' && n !== '..' && mirrored(n) && FS.isFile(FS.stat('/save/' + n).mode);
      });
      for (var i = ls.length - 1; i >= 0; --i) {
        var k = ls.key(i);
        if (k && k.indexOf(PREFIX) === 0 && names.indexOf(k.slice(PREFIX.length)) < 0) ls.removeItem(k);
      }
      names.forEach(function (n) { ls.setItem(PREFIX + n, toText(FS.readFile('/save/' + n))); });
      ls.setItem(DONE, '1');
    } catch (e) {
      console.error('kestrik: the saves could not be mirrored in localStorage; IndexedDB alone keeps them', e);
      try { drop(ls); } catch (e2) { /* storage gone */ }
    }
  };
  Module.kestrikRestoreMirror = function () {
    var ls = storage();
    if (!ls || ls.getItem(DONE) !== '1') return;
    try {
      FS.readdir('/save').forEach(function (n) {
        if (n !== '.' && n !== '..' && mirrored(n) && ls.getItem(PREFIX + n) === null) FS.unlink('/save/' + n);
      });
      for (var i = 0; i < ls.length; ++i) {
        var k = ls.key(i);
        if (k && k.indexOf(PREFIX) === 0) FS.writeFile('/save/' + k.slice(PREFIX.length), toBytes(ls.getItem(k)));
      }
    } catch (e) {
      console.error('kestrik: the mirrored saves could not be read back; using IndexedDB\'s', e);
    }
  };
})();

// Copies /save to IndexedDB; called after every durable write. One copy at a time, with at most
// one more queued behind it (it takes every change made meanwhile).
(function () {
  var busy = false, again = false, waiters = [];
  Module.kestrikPersist = function () {
    Module.kestrikMirror();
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
