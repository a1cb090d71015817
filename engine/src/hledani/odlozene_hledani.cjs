'use strict';
// Headers of a large first sync enter the search index after the sync instead of with each row: an index
// insert costs several times the row's own, and the download thread hands over rows faster than the main
// thread could index them. While such a sync stores rows, its folder has a row in `hledani_odlozene`
// without a cursor, and the insert trigger passes its rows over. Afterwards the cursor walks the folder's
// UIDs down, newest first, a short transaction a step, and indexes each row that is not yet indexed the
// way the trigger would have; a row stored after the sync came with its index row already. Bodies of
// the folder are indexed once its headers are (`poDoplneni`).
const protokol = require('../protokol.cjs');
const { tabulkyHledani } = require('./prestavba_hledani.cjs');

// The cursor a walk starts from: above every UID.
const NAD_UIDY = 4294967296;
// A step aims at this much time, so a request waits for one step at most.
const CIL_KROKU_MS = 5;
const PRVNI_KROK = 100;
const NEJVIC_RADKU = 500;
// Another connection holding the write lock (the download thread building list indexes): tried again later.
const ZKUSIT_ZNOVU_MS = 50;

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

const CEKA = 'SELECT 1 FROM hledani_odlozene WHERE ucet = ? AND slozka = ?';

// The first table takes the row under the number the trigger gives it (the next serial of its date's
// period); the others and the row's place follow it (`last_insert_rowid()`), as in the trigger.
function vkladaniRadku(db) {
  const [prvni, ...dalsi] = tabulkyHledani(db);
  const sloupce = 'rowid, predmet, od, komu, telo, ucet, slozka, uid, datum';
  const zRadku = "z.predmet, z.od, z.komu, '', z.ucet, z.slozka, z.uid, z.datum FROM zpravy z WHERE z.ucet = ? AND z.slozka = ? AND z.uid = ?";
  const obdobi = '(8796093022207 - MIN(MAX(z.datum, 0), 8796093022207)) * 1048576';
  return {
    prvni: db.prepare(`INSERT INTO ${prvni} (${sloupce})
      SELECT (SELECT COALESCE(MAX(id) + 1, ${obdobi}) FROM ${prvni}_content WHERE id BETWEEN ${obdobi} AND ${obdobi} + 1048575), ${zRadku}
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

const zaneprazdneno = (err) => err && (err.errcode === 5 || /database is locked|SQLITE_BUSY/i.test(String(err.message)));

class DoplneniHledani {
  constructor({ db }) {
    this.db = db;
    this.casovac = null;
    this.bezi = false;
    this.zastaveno = false;
    this.radku = PRVNI_KROK;
    this.posluchaci = [];
    this.q = { ceka: db.prepare(CEKA) };
  }

  // The folder's headers are not all searchable yet.
  probiha(ucet, slozka) {
    return Boolean(this.q.ceka.get(ucet, slozka));
  }

  // fn(ucet, slozka) once a folder's walk has ended.
  poDoplneni(fn) {
    this.posluchaci.push(fn);
  }

  // Walks every folder that waits; does nothing when a walk runs already.
  spust() {
    if (this.bezi || this.zastaveno) return;
    this.bezi = true;
    this.casovac = { hned: setImmediate(() => this.dalsi()) };
  }

  dalsi() {
    this.casovac = null;
    if (this.zastaveno) { this.bezi = false; return; }
    const t = process.hrtime.bigint();
    let cekej = 0;
    try {
      // A store whose write lock is held answers busy at once instead of stalling every request.
      const cekani = this.db.prepare('PRAGMA busy_timeout').get().timeout;
      this.db.exec('PRAGMA busy_timeout = 0');
      let vysledek;
      try {
        vysledek = krok(this.db, this.radku);
      } finally {
        this.db.exec(`PRAGMA busy_timeout = ${Number(cekani)}`);
      }
      if (vysledek === true) { this.bezi = false; return; }
      if (vysledek) this.oznam(vysledek);
      // The next step sized to the time this one took.
      const ms = Number(process.hrtime.bigint() - t) / 1e6;
      this.radku = Math.max(10, Math.min(NEJVIC_RADKU, Math.round(this.radku * Math.min(2, CIL_KROKU_MS / Math.max(ms, 0.5)))));
    } catch (err) {
      if (!zaneprazdneno(err)) {
        protokol.chyba('doplnění hlaviček do indexu hledání selhalo, pokračuje po dalším spuštění', err);
        this.bezi = false;
        return;
      }
      cekej = ZKUSIT_ZNOVU_MS;
    }
    this.casovac = cekej ? { cas: setTimeout(() => this.dalsi(), cekej) } : { hned: setImmediate(() => this.dalsi()) };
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

  zastav() {
    this.zastaveno = true;
    this.bezi = false;
    if (this.casovac) {
      clearTimeout(this.casovac.cas);
      clearImmediate(this.casovac.hned);
      this.casovac = null;
    }
  }
}

module.exports = { DoplneniHledani, krok, odlozHledani, uvolniHledani, uvolniVse, NAD_UIDY };
