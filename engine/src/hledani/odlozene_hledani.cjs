'use strict';
// Headers of a large first sync enter the search index after the sync instead of with each row: an index
// insert costs several times the row's own, and the download thread hands over rows faster than the main
// thread could index them. While such a sync stores rows, its folder has a row in `hledani_odlozene`
// without a cursor, and the insert trigger passes its rows over. Afterwards the cursor walks the folder's
// UIDs down, newest first, on a thread of its own, a transaction a step, and indexes each row not yet
// indexed the way the trigger would have; a row stored after the sync came with its index row already.
// Bodies of the folder are indexed once its headers are (`poDoplneni`).
const { Worker, isMainThread, parentPort, workerData } = require('node:worker_threads');
const protokol = require('../protokol.cjs');
const { tabulkyHledani, cisloRadku } = require('./prestavba_hledani.cjs');
const { bezCheckpointu } = require('../checkpointy.cjs');

// The cursor a walk starts from: above every UID.
const NAD_UIDY = 4294967296;
// Rows a step of the thread: the engine's own writes wait for one step at most (some tens of ms).
const RADKU_VE_VLAKNE = 500;
// Steps between the thread's checkpoints of the store's WAL.
const CHECKPOINT_PO = 4;
const SOUBOR = __filename;

// From now on the folder's new rows wait for the walk (a sync of it that ran before starts over).
function odlozHledani(db, ucet, slozka) {
  db.prepare(`INSERT INTO hledani_odlozene (ucet, slozka, kurzor) VALUES (?, ?, NULL)
    ON CONFLICT(ucet, slozka) DO UPDATE SET kurzor = NULL`).run(ucet, slozka);
}

// The sync has stored what it will: new rows are indexed by the trigger again, the walk takes the rest.
function uvolniHledani(db, ucet, slozka) {
  db.prepare('UPDATE hledani_odlozene SET kurzor = ? WHERE ucet = ? AND slozka = ? AND kurzor IS NULL').run(NAD_UIDY, ucet, slozka);
}

// When the store opens no sync runs: a folder whose sync was cut off is walked like any other.
function uvolniVse(db) {
  db.prepare('UPDATE hledani_odlozene SET kurzor = ? WHERE kurzor IS NULL').run(NAD_UIDY);
}

// The first table takes the row under the number the trigger gives it (the next serial of its date's
// period); the others and the row's place follow it (`last_insert_rowid()`), as in the trigger.
function vkladaniRadku(db) {
  const [prvni, ...dalsi] = tabulkyHledani(db);
  const sloupce = 'rowid, predmet, od, komu, telo, ucet, slozka, uid, datum';
  const zRadku = "z.predmet, z.od, z.komu, '', z.ucet, z.slozka, z.uid, z.datum FROM zpravy z WHERE z.ucet = ? AND z.slozka = ? AND z.uid = ?";
  return {
    prvni: db.prepare(`INSERT INTO ${prvni} (${sloupce})
      SELECT ${cisloRadku(prvni, 'z.datum')}, ${zRadku}
        AND NOT EXISTS (SELECT 1 FROM hledani_mista m WHERE m.ucet = z.ucet AND m.slozka = z.slozka AND m.uid = z.uid)`),
    dalsi: dalsi.map((t) => db.prepare(`INSERT INTO ${t} (${sloupce}) SELECT last_insert_rowid(), ${zRadku}`)),
    misto: db.prepare('INSERT OR REPLACE INTO hledani_mista (ucet, slozka, uid, radek, s_telem) VALUES (?, ?, ?, last_insert_rowid(), 0)'),
  };
}

// One step: up to `radku` rows of the first folder waiting for the walk. Answers the folder when its walk
// ended in this step, `true` when no folder waits, otherwise null.
function krok(db, radku) {
  db.exec('BEGIN IMMEDIATE');
  try {
    let vysledek = null;
    const o = db.prepare('SELECT ucet, slozka, kurzor FROM hledani_odlozene WHERE kurzor IS NOT NULL LIMIT 1').get();
    if (!o) {
      vysledek = true;
    } else {
      const uidy = db.prepare('SELECT uid FROM zpravy WHERE ucet = ? AND slozka = ? AND uid < ? ORDER BY uid DESC LIMIT ?').all(o.ucet, o.slozka, o.kurzor, radku);
      const v = vkladaniRadku(db);
      for (const { uid } of uidy) {
        if (!v.prvni.run(o.ucet, o.slozka, uid).changes) continue;
        for (const s of v.dalsi) s.run(o.ucet, o.slozka, uid);
        v.misto.run(o.ucet, o.slozka, uid);
      }
      if (uidy.length < radku) {
        db.prepare('DELETE FROM hledani_odlozene WHERE ucet = ? AND slozka = ?').run(o.ucet, o.slozka);
        vysledek = { ucet: o.ucet, slozka: o.slozka };
      } else {
        db.prepare('UPDATE hledani_odlozene SET kurzor = ? WHERE ucet = ? AND slozka = ?').run(uidy[uidy.length - 1].uid, o.ucet, o.slozka);
      }
    }
    db.exec('COMMIT');
    return vysledek;
  } catch (err) {
    db.exec('ROLLBACK');
    throw err;
  }
}

// Main thread: runs the walk on a thread of its own with its own connection. A step holds the store's
// write lock, so the engine's own writes wait for one step at most; its reads never wait, and no step's
// index merges or checkpoints stall the requests the main thread answers.
class DoplneniHledani {
  constructor({ db, cestaDb }) {
    this.db = db;
    this.cestaDb = cestaDb;
    this.vlakno = null;
    this.znovu = false;
    this.zastaveno = false;
    this.posluchaci = [];
    this.q = {
      ceka: db.prepare('SELECT 1 FROM hledani_odlozene WHERE ucet = ? AND slozka = ?'),
      nejakaCeka: db.prepare('SELECT 1 FROM hledani_odlozene WHERE kurzor IS NOT NULL LIMIT 1'),
    };
  }

  // The folder's headers are not all searchable yet.
  probiha(ucet, slozka) {
    return Boolean(this.q.ceka.get(ucet, slozka));
  }

  // fn(ucet, slozka) once a folder's walk has ended.
  poDoplneni(fn) {
    this.posluchaci.push(fn);
  }

  // Walks every folder that waits; a call during a walk runs another one after it.
  spust() {
    if (this.zastaveno) return;
    if (this.vlakno) { this.znovu = true; return; }
    this.znovu = false;
    if (!this.q.nejakaCeka.get()) return;
    // The thread takes the checkpoints meanwhile: one here would copy what its steps wrote, stalling requests.
    const checkpointyZpet = bezCheckpointu(this.db);
    const vlakno = new Worker(SOUBOR, { workerData: { role: 'doplneni', cestaDb: this.cestaDb } });
    this.vlakno = vlakno;
    vlakno.on('message', (z) => {
      if (z.druh === 'tah') vlakno.postMessage('tahni');
      else if (z.druh === 'slozka') this.oznam(z);
      else if (z.druh === 'chyba') protokol.chyba('doplnění hlaviček do indexu hledání selhalo, pokračuje po dalším spuštění', new Error(z.zprava));
    });
    vlakno.on('error', (err) => protokol.chyba('doplnění hlaviček do indexu hledání selhalo, pokračuje po dalším spuštění', err));
    vlakno.on('exit', () => {
      this.vlakno = null;
      checkpointyZpet();
      if (this.znovu) this.spust();
    });
  }

  oznam({ ucet, slozka }) {
    for (const fn of this.posluchaci) {
      try {
        fn(ucet, slozka);
      } catch (err) {
        protokol.chyba(`po doplnění indexu hledání účtu ${ucet}`, err);
      }
    }
  }

  // Resolves once the thread has ended its step and closed the store.
  zastav() {
    this.zastaveno = true;
    const vlakno = this.vlakno;
    if (!vlakno) return Promise.resolve();
    return new Promise((hotovo) => {
      vlakno.once('exit', hotovo);
      vlakno.postMessage('zastav');
    });
  }
}

// The thread: steps until no folder waits or it is told to stop, now and then a checkpoint, so the WAL
// does not grow by the whole index. Each step waits for the main thread's answer to a message: a write
// of the main thread that found the store locked by a step sleeps in SQLite's busy handler, and steps
// that followed each other at once would keep it locked out for seconds (its event loop with it).
async function doplnovani() {
  const { DatabaseSync } = require('node:sqlite');
  const db = new DatabaseSync(workerData.cestaDb);
  db.exec('PRAGMA busy_timeout = 5000');
  let konec = false;
  let tah = null;
  parentPort.on('message', (z) => {
    if (z === 'zastav') konec = true;
    if (tah) { const t = tah; tah = null; t(); }
  });
  parentPort.unref();
  // The port holds the thread only while it waits.
  const pockejNaTah = () => new Promise((hotovo) => {
    tah = () => { parentPort.unref(); hotovo(); };
    parentPort.ref();
    parentPort.postMessage({ druh: 'tah' });
  });
  try {
    for (let i = 1; !konec; i++) {
      const v = krok(db, RADKU_VE_VLAKNE);
      if (v === true) break;
      if (v) parentPort.postMessage({ druh: 'slozka', ...v });
      if (i % CHECKPOINT_PO === 0) db.exec('PRAGMA wal_checkpoint(PASSIVE)');
      await pockejNaTah();
    }
    db.exec('PRAGMA wal_checkpoint(PASSIVE)');
  } catch (err) {
    parentPort.postMessage({ druh: 'chyba', zprava: String((err && err.message) || err) });
  } finally {
    db.close();
  }
}

if (!isMainThread && workerData && workerData.role === 'doplneni') doplnovani();

module.exports = { DoplneniHledani, krok, odlozHledani, uvolniHledani, uvolniVse };
