'use strict';
// The engine's own store: mail.db in the data folder, SQLite in WAL mode, schema by migrations.
const path = require('node:path');
const { DatabaseSync } = require('node:sqlite');
const { MIGRACE } = require('./migrace.cjs');
const { prvniKrokPrestavby } = require('./hledani/prestavba_hledani.cjs');
const { uvolniVse } = require('./hledani/odlozene_hledani.cjs');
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
  // A new or small store has its search index rebuilt here; a large one goes on in the background.
  prvniKrokPrestavby(db);
  // A large first sync stopped before it rebuilt the order indexes leaves them missing.
  doplnIndexyPoradi(db);
  // ... and its folder's headers still to be indexed.
  uvolniVse(db);
  return db;
}

// Each list order walks its own index. A first sync far larger than the store goes in without them
// and builds each in one sort afterwards, instead of inserting 100,000 rows into six more trees.
const INDEXY_PORADI = {
  zpravy_od_vzestupne: '(ucet, slozka, od COLLATE NOCASE ASC, datum DESC, uid DESC)',
  zpravy_od_sestupne: '(ucet, slozka, od COLLATE NOCASE DESC, datum DESC, uid DESC)',
  zpravy_predmet_vzestupne: '(ucet, slozka, predmet COLLATE NOCASE ASC, datum DESC, uid DESC)',
  zpravy_predmet_sestupne: '(ucet, slozka, predmet COLLATE NOCASE DESC, datum DESC, uid DESC)',
  zpravy_precteno_vzestupne: '(ucet, slozka, precteno ASC, datum DESC, uid DESC)',
  zpravy_precteno_sestupne: '(ucet, slozka, precteno DESC, datum DESC, uid DESC)',
};

function odeberIndexyPoradi(db) {
  vTransakci(db, () => { for (const nazev of Object.keys(INDEXY_PORADI)) db.exec(`DROP INDEX IF EXISTS ${nazev}`); });
}

// The list orders' indexes the store lacks, each built by `doplnIndexPoradi`.
function chybejiciIndexyPoradi(db) {
  const jsou = new Set(db.prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'zpravy'").all().map((r) => r.name));
  return Object.keys(INDEXY_PORADI).filter((nazev) => !jsou.has(nazev));
}

// One transaction an index, so another connection's writes wait for one sort at most.
function doplnIndexPoradi(db, nazev) {
  vTransakci(db, () => db.exec(`CREATE INDEX IF NOT EXISTS ${nazev} ON zpravy ${INDEXY_PORADI[nazev]}`));
}

function doplnIndexyPoradi(db) {
  for (const nazev of chybejiciIndexyPoradi(db)) doplnIndexPoradi(db, nazev);
}

// Each migration runs once, in order, inside a transaction with the version bump.
function proved(db, migrace) {
  const verze = db.prepare('PRAGMA user_version').get().user_version;
  for (let i = verze; i < migrace.length; i++) {
    db.exec('BEGIN');
    try {
      if (typeof migrace[i] === 'function') migrace[i](db);
      else db.exec(migrace[i]);
      db.exec(`PRAGMA user_version = ${i + 1}`);
      db.exec('COMMIT');
    } catch (err) {
      db.exec('ROLLBACK');
      throw err;
    }
  }
}

// IMMEDIATE: a transaction that reads before it writes must not find the store changed meanwhile by
// another connection (the download thread building the list orders' indexes); it waits for its turn instead.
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

module.exports = { otevriUloziste, proved, vTransakci, odeberIndexyPoradi, doplnIndexyPoradi, chybejiciIndexyPoradi, doplnIndexPoradi };
