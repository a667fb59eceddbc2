// Runs inside the game's module before main (--pre-js): the data folder on IndexedDB, the save's lock
// between tabs, and the saves' way to the browser's storage.
//
// The data folder is $XDG_DATA_HOME/Quillmoor/Quillmoor with XDG_DATA_HOME=/save, where IDBFS is mounted.
// main waits for the folder's files to be read back from IndexedDB and for the answer to the lock; what the
// game writes is copied to IndexedDB after every save (the game syncs the folder, which asks for a copy) and
// when the page is hidden. A browser that refuses storage (private windows, a full quota) still plays, from
// memory, and the page says that progress will not be kept.
var QM = (Module.qm = Module.qm || {});
QM.storageKept = false;
QM.saveLockHeld = true;  // where the browser cannot tell (no Web Locks), as on a desktop without locks
QM.syncing = false;
QM.syncAgain = false;

QM.tell = function (what) {
  if (typeof Module.qmTell === 'function') Module.qmTell(what);
};

// Copies the folder to IndexedDB; one copy at a time, and one more when asked meanwhile.
QM.syncStorage = function () {
  if (!QM.storageKept) return;
  if (QM.syncing) {
    QM.syncAgain = true;
    return;
  }
  QM.syncing = true;
  FS.syncfs(false, function (err) {
    QM.syncing = false;
    if (err) {
      console.warn('storage: the save could not be copied to the browser\'s storage (' + err + ')');
      QM.tell('storage-failed');
    }
    if (QM.syncAgain) {
      QM.syncAgain = false;
      QM.syncStorage();
    }
  });
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = '/save';
  FS.mkdir('/save');
  var haveIndexedDB = false;
  try {
    haveIndexedDB = typeof indexedDB !== 'undefined' && indexedDB !== null;
  } catch (e) {
    haveIndexedDB = false;  // some private modes throw on the very name
  }
  if (haveIndexedDB) {
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('qm-storage');
    FS.syncfs(true, function (err) {
      if (err) {
        console.warn('storage: the browser refuses storage (' + err + '); progress will not be kept');
        QM.tell('storage-refused');
      } else {
        QM.storageKept = true;
      }
      removeRunDependency('qm-storage');
    });
  } else {
    console.warn('storage: the browser has no IndexedDB; progress will not be kept');
    QM.tell('storage-refused');
  }
  // One tab holds the save at a time: the others play but do not save, and say so.
  if (typeof navigator !== 'undefined' && navigator.locks && navigator.locks.request) {
    addRunDependency('qm-lock');
    navigator.locks
      .request('quillmoor-save', { ifAvailable: true }, function (lock) {
        QM.saveLockHeld = !!lock;
        removeRunDependency('qm-lock');
        // Held for as long as the page lives.
        return lock ? new Promise(function () {}) : null;
      })
      .catch(function (err) {
        console.warn('storage: the save lock could not be asked for (' + err + ')');
        removeRunDependency('qm-lock');
      });
  }
  var onHide = function () {
    QM.syncStorage();
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') onHide();
  });
  window.addEventListener('pagehide', onHide);
});
