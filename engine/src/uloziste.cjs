'use strict';
// The engine's own store: mail.db in the data folder, SQLite in WAL mode, schema by migrations.
const path = require('node:path');
const { DatabaseSync } = require('node:sqlite');
const { MIGRACE } = require('./migrace.cjs');
const { pripravSoukromouSlozku, vytvorSoukromySoubor } = require('./prava_slozky.cjs');

function otevriUloziste(slozkaDat) {
  pripravSoukromouSlozku(slozkaDat);
  const soubor = path.join(slozkaDat, 'mail.db');
  vytvorSoukromySoubor(soubor);
  const db = new DatabaseSync(soubor);
  db.exec('PRAGMA journal_mode = WAL');
  db.exec('PRAGMA synchronous = NORMAL');
  db.exec('PRAGMA foreign_keys = ON');
  db.exec('PRAGMA busy_timeout = 5000');
  // Inserts run triggers and keep a statement journal each: in memory rather than in temp files.
  db.exec('PRAGMA temp_store = MEMORY');
  proved(db, MIGRACE);
  return db;
}

// Each migration runs once, in order, inside a transaction with the version bump.
function proved(db, migrace) {
  const verze = db.prepare('PRAGMA user_version').get().user_version;
  for (let i = verze; i < migrace.length; i++) {
    db.exec('BEGIN');
    try {
      db.exec(migrace[i]);
      db.exec(`PRAGMA user_version = ${i + 1}`);
      db.exec('COMMIT');
    } catch (err) {
      db.exec('ROLLBACK');
      throw err;
    }
  }
}

// IMMEDIATE: a transaction that reads before it writes must not find the store changed meanwhile by
// another connection (the sync's writing thread); it waits for its turn instead.
function vTransakci(db, fn) {
  db.exec('BEGIN IMMEDIATE');
  try {
    const v = fn();
    db.exec('COMMIT');
    return v;
  } catch (err) {
    db.exec('ROLLBACK');
    throw err;
  }
}

module.exports = { otevriUloziste, proved, vTransakci };
