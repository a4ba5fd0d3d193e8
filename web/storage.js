// Keeps the game's data folder (the store and the analytics events) in the browser's
// IndexedDB. The game writes its files in memory as on the desktop; after every complete
// write it hands the file here, and the file goes to IndexedDB in a transaction, which
// either lands whole or leaves what was kept before (a full disk, a page closed mid-write).
// Before the game starts, what was kept is put back into the folder.
//
// Where the browser refuses storage (private modes) or runs out of it, the page says so
// once and the game plays on, keeping its files in memory until the page closes.
(() => {
  const folder = '/data';
  const dbName = 'ragtap';
  const storeName = 'files';
  // An answer this late means the browser is stuck asking for storage: play without it.
  const openTimeoutMs = 5000;
  const fileName = /^[A-Za-z0-9_-][A-Za-z0-9_.-]*$/;

  let db = null; // null: nothing is kept
  let writing = false;
  const waiting = new Map(); // file name -> its bytes, not yet kept
  const told = new Set();

  const tell = (kind, text) => {
    if (told.has(kind)) return;
    told.add(kind);
    if (Module['ragtapShowProblem']) Module['ragtapShowProblem'](text);
    else err(text);
  };

  function refused(why) {
    tell('refused', 'This browser keeps no saved progress for the game (' + why +
         '): you can play, but the level starts again at 1 when the page is opened again.');
  }

  function writeWaiting() {
    if (!db || writing || waiting.size === 0) return;
    const batch = new Map(waiting);
    waiting.clear();
    let tx;
    try {
      tx = db.transaction(storeName, 'readwrite');
      const store = tx.objectStore(storeName);
      batch.forEach((bytes, name) => store.put(bytes, name));
    } catch (e) {
      failed(batch, e);
      return;
    }
    writing = true;
    tx.oncomplete = () => {
      writing = false;
      writeWaiting();
    };
    tx.onabort = () => failed(batch, tx.error);
  }

  // What did not land is tried again with the next write; what was kept before stays.
  function failed(batch, error) {
    writing = false;
    batch.forEach((bytes, name) => { if (!waiting.has(name)) waiting.set(name, bytes); });
    if (error && error.name === 'QuotaExceededError')
      tell('full', "The browser's storage is full: progress from now on is kept only while this page is open.");
    else
      tell('write', 'The browser did not keep the latest progress (' + (error ? error.name : 'refused') +
           '); it is kept while this page is open.');
  }

  // Called by the game after every complete write of a file in the data folder.
  Module['ragtapKeepFile'] = (path) => {
    const name = path.startsWith(folder + '/') ? path.slice(folder.length + 1) : '';
    if (!fileName.test(name)) return;
    try {
      waiting.set(name, FS.readFile(path));
    } catch (e) {
      // An exception here would stop the game's frame loop: keeping the file is not worth that.
      tell('read', 'The game could not keep its progress (' + name + ' unreadable).');
      return;
    }
    writeWaiting();
  };

  function putBack(opened, done) {
    const tx = opened.transaction(storeName, 'readonly');
    const cursor = tx.objectStore(storeName).openCursor();
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) return;
      // Only plain file names, whatever else may have been put there.
      if (typeof c.key === 'string' && fileName.test(c.key) && c.value instanceof Uint8Array)
        FS.writeFile(folder + '/' + c.key, c.value);
      c.continue();
    };
    tx.oncomplete = () => done(null);
    tx.onabort = () => done(tx.error || new Error('read refused'));
  }

  Module['preRun'] = (Module['preRun'] || []).concat([() => {
    FS.mkdir(folder);
    addRunDependency('ragtap-storage');
    let settled = false;
    const settle = (error, opened) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      if (error) refused(error.name || String(error));
      else db = opened;
      removeRunDependency('ragtap-storage');
    };
    const timer = setTimeout(() => settle(new Error('no answer')), openTimeoutMs);
    let request;
    try {
      request = indexedDB.open(dbName, 1);
    } catch (e) {
      settle(e);
      return;
    }
    request.onupgradeneeded = () => request.result.createObjectStore(storeName);
    request.onerror = (e) => {
      e.preventDefault();
      settle(request.error || new Error('refused'));
    };
    request.onsuccess = () => {
      const opened = request.result;
      try {
        putBack(opened, (error) => settle(error, opened));
      } catch (e) {
        settle(e);
      }
    };
  }]);
})();
