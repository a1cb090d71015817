'use strict';
// The main connection's own checkpoints are off while a thread that writes much takes them itself (each
// would copy what the thread wrote, stalling requests). Such threads may overlap: the setting comes back
// when the last one is done. Answers the function that says it is done.
const bezCheckpointuDb = new WeakMap();
function bezCheckpointu(db) {
  let s = bezCheckpointuDb.get(db);
  if (!s) {
    s = { pocet: 0, puvodni: db.prepare('PRAGMA wal_autocheckpoint').get().wal_autocheckpoint };
    bezCheckpointuDb.set(db, s);
    db.exec('PRAGMA wal_autocheckpoint = 0');
  }
  s.pocet++;
  let hotovo = false;
  return () => {
    if (hotovo) return;
    hotovo = true;
    if (--s.pocet > 0) return;
    bezCheckpointuDb.delete(db);
    if (db.isOpen) db.exec(`PRAGMA wal_autocheckpoint = ${Number(s.puvodni)}`);
  };
}

module.exports = { bezCheckpointu };
