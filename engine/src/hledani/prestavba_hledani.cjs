'use strict';
// The search index rebuilt with its prefix indexes, in the background. A store from before them holds
// `hledani` (complete, searched meanwhile) and an empty `hledani_nove`; the store's triggers write new
// and removed rows into both, and rows copied by now get their bodies in both (`tabulkyHledani`). This
// copies the remaining rows in ascending rowid, a short transaction a step, its cursor kept in the
// store: a build cut off resumes where its last step committed, and a row already there (written by a
// trigger) is never copied twice. Once every row is there, one transaction puts the new index in place;
// the old one is then emptied in steps as well and dropped.
const protokol = require('../protokol.cjs');

// A step aims at this much time, so a request waits for one step at most.
const CIL_KROKU_MS = 10;
const PRVNI_KROK = 200;
const NEJVIC_RADKU = 5000;
// Another connection holding the store's write lock (the download thread building list indexes): the
// step is tried again later rather than blocking the event loop on the lock.
const ZKUSIT_ZNOVU_MS = 50;

const stavi = (db) => Boolean(db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prestavba_hledani'").get());

// The full-text tables a write to a row's text must reach.
function tabulkyHledani(db) {
  return stavi(db) ? ['hledani', 'hledani_nove'] : ['hledani'];
}

const SLOUPCE = 'predmet, od, komu, telo, ucet, slozka, uid, datum';
// Rows of a folder whose large first sync is storing them now are indexed after it (odlozene_hledani.cjs).
const KDYZ_NEODLOZENO = 'WHEN NOT EXISTS (SELECT 1 FROM hledani_odlozene WHERE ucet = new.ucet AND slozka = new.slozka AND kurzor IS NULL)';
// The number a new row of `tabulka` gets: the next serial of its date's period (rowids run against the date).
function cisloRadku(tabulka, datum) {
  const obdobi = `(8796093022207 - MIN(MAX(${datum}, 0), 8796093022207)) * 1048576`;
  return `(SELECT COALESCE(MAX(id) + 1, ${obdobi}) FROM ${tabulka}_content WHERE id BETWEEN ${obdobi} AND ${obdobi} + 1048575)`;
}

const TRIGGERY = `
  CREATE TRIGGER zpravy_do_hledani AFTER INSERT ON zpravy ${KDYZ_NEODLOZENO} BEGIN
    INSERT INTO hledani (rowid, ${SLOUPCE})
      VALUES (${cisloRadku('hledani', 'new.datum')}, new.predmet, new.od, new.komu, '', new.ucet, new.slozka, new.uid, new.datum);
    INSERT OR REPLACE INTO hledani_mista (ucet, slozka, uid, radek, s_telem) VALUES (new.ucet, new.slozka, new.uid, last_insert_rowid(), 0);
  END;
  CREATE TRIGGER zpravy_z_hledani AFTER DELETE ON zpravy BEGIN
    DELETE FROM hledani WHERE rowid = (SELECT radek FROM hledani_mista WHERE ucet = old.ucet AND slozka = old.slozka AND uid = old.uid);
    DELETE FROM hledani_mista WHERE ucet = old.ucet AND slozka = old.slozka AND uid = old.uid;
  END;`;

const zbyvaStare = (db) => Boolean(db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'hledani_stare'").get());

// One step: up to `radku` rows copied, or of the old index's rows removed. Answers true when all is done.
function krok(db, radku) {
  if (stavi(db)) return kopiruj(db, radku) && !zbyvaStare(db);
  if (zbyvaStare(db)) return odstranStare(db, radku);
  return true;
}

function kopiruj(db, radku) {
  const kurzor = db.prepare('SELECT kurzor FROM prestavba_hledani');
  kurzor.setReadBigInts(true);
  const hranice = db.prepare('SELECT id FROM hledani_content WHERE id > ? ORDER BY id LIMIT 1 OFFSET ?');
  hranice.setReadBigInts(true);
  db.exec('BEGIN IMMEDIATE');
  try {
    const od = kurzor.get().kurzor;
    const h = hranice.get(od, radku - 1);
    const doKde = h ? h.id : 9223372036854775807n;
    db.prepare(`INSERT INTO hledani_nove (rowid, ${SLOUPCE})
      SELECT id, c0, c1, c2, c3, c4, c5, c6, c7 FROM hledani_content c
      WHERE id > ? AND id <= ? AND NOT EXISTS (SELECT 1 FROM hledani_nove_content n WHERE n.id = c.id)
      ORDER BY id`).run(od, doKde);
    if (h) {
      db.prepare('UPDATE prestavba_hledani SET kurzor = ?').run(doKde);
    } else {
      // Every row is in both: the new index takes the name and the plain triggers. Dropping the old one
      // at once would free its pages in one long transaction: it is emptied step by step instead.
      db.exec(`DROP TRIGGER zpravy_do_hledani;
        DROP TRIGGER zpravy_z_hledani;
        ALTER TABLE hledani RENAME TO hledani_stare;
        ALTER TABLE hledani_nove RENAME TO hledani;
        DROP TABLE prestavba_hledani;
        ${TRIGGERY}`);
    }
    db.exec('COMMIT');
    return !h;
  } catch (err) {
    db.exec('ROLLBACK');
    throw err;
  }
}

// Nothing reads the old index any more: its largest tables lose rows a step at a time, then it goes.
function odstranStare(db, radku) {
  db.exec('BEGIN IMMEDIATE');
  try {
    let zbyva = false;
    for (const t of ['hledani_stare_data', 'hledani_stare_content', 'hledani_stare_docsize']) {
      if (zbyva) break;
      zbyva = db.prepare(`DELETE FROM ${t} WHERE id IN (SELECT id FROM ${t} LIMIT ?)`).run(radku).changes > 0;
    }
    if (!zbyva) db.exec('DROP TABLE hledani_stare');
    db.exec('COMMIT');
    return !zbyva;
  } catch (err) {
    db.exec('ROLLBACK');
    throw err;
  }
}

function prvniKrokPrestavby(db) {
  if (stavi(db) || zbyvaStare(db)) krok(db, PRVNI_KROK);
}

const zaneprazdneno = (err) => err && (err.errcode === 5 || /database is locked|SQLITE_BUSY/i.test(String(err.message)));

class PrestavbaHledani {
  constructor({ db }) {
    this.db = db;
    this.casovac = null;
    this.zastaveno = false;
    this.radku = PRVNI_KROK;
    this.hotovo = null;
  }

  probiha() {
    return stavi(this.db) || zbyvaStare(this.db);
  }

  // Resolves when the new index is in place (or the build stops).
  spust() {
    if (this.hotovo) return this.hotovo;
    this.hotovo = new Promise((hotovo) => { this.konec = hotovo; });
    this.casovac = { hned: setImmediate(() => this.dalsi()) };
    return this.hotovo;
  }

  dalsi() {
    this.casovac = null;
    if (this.zastaveno || !this.probiha()) { this.konec(); return; }
    const t = process.hrtime.bigint();
    let cekej = 0;
    try {
      // A store whose write lock is held answers busy at once instead of stalling every request.
      const cekani = this.db.prepare('PRAGMA busy_timeout').get().timeout;
      this.db.exec('PRAGMA busy_timeout = 0');
      let hotovo;
      try {
        hotovo = krok(this.db, this.radku);
      } finally {
        this.db.exec(`PRAGMA busy_timeout = ${Number(cekani)}`);
      }
      if (hotovo) {
        protokol.info('index hledání přestavěn s indexy předpon');
        this.konec();
        return;
      }
      // The next step sized to the time this one took.
      const ms = Number(process.hrtime.bigint() - t) / 1e6;
      this.radku = Math.max(10, Math.min(NEJVIC_RADKU, Math.round(this.radku * Math.min(2, CIL_KROKU_MS / Math.max(ms, 0.5)))));
    } catch (err) {
      if (!zaneprazdneno(err)) {
        protokol.chyba('přestavba indexu hledání selhala, pokračuje po dalším spuštění', err);
        this.konec();
        return;
      }
      cekej = ZKUSIT_ZNOVU_MS;
    }
    this.casovac = cekej ? { cas: setTimeout(() => this.dalsi(), cekej) } : { hned: setImmediate(() => this.dalsi()) };
  }

  zastav() {
    this.zastaveno = true;
    if (this.casovac) {
      clearTimeout(this.casovac.cas);
      clearImmediate(this.casovac.hned);
      this.casovac = null;
    }
    if (this.konec) this.konec();
  }
}

module.exports = { PrestavbaHledani, krok, prvniKrokPrestavby, tabulkyHledani, cisloRadku, KDYZ_NEODLOZENO };
