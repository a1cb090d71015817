'use strict';
// Headers of a large first sync are indexed after it: rows stored meanwhile wait, the walk indexes them
// newest first exactly once, also across a stop and while the index is being rebuilt.
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { DatabaseSync } = require('node:sqlite');
const { proved, otevriUloziste } = require('../src/uloziste.cjs');
const { MIGRACE } = require('../src/migrace.cjs');
const { SkladZprav } = require('../src/posta/sklad_zprav.cjs');
const { IndexHledani } = require('../src/hledani/index_hledani.cjs');
const { krok: krokPrestavby, tabulkyHledani } = require('../src/hledani/prestavba_hledani.cjs');
const { DoplneniHledani, krok, odlozHledani, uvolniHledani } = require('../src/hledani/odlozene_hledani.cjs');
const { vyrobPostu, SPOLECNE_SLOVO } = require('../test/generator_posty.cjs');
const { docasnaSlozka } = require('./pomocnik.cjs');

const POCET = 1200;
const DOTAZY = ['Re', 'a', SPOLECNE_SLOVO, 'faktura', 'Besprechung Projekt', 'example'];
const MISTA = [{ ucet: 'u', slozka: 'INBOX' }, { ucet: 'u', slozka: 'Archiv' }];

const POSTA = [...vyrobPostu(POCET)].map((z, i) => ({
  uid: i + 1, messageId: z.messageId, inReplyTo: z.odpovedNa, predmet: z.predmet, od: z.od, odAdresa: z.od.replace(/.*<|>$/g, ''), komu: '',
  datum: z.datum, precteno: false, oznaceno: false, stitky: [], prilohy: false, velikost: z.zdroj.length,
}));

function otevri(slozka = docasnaSlozka('korvelin-odlozene-')) {
  const db = otevriUloziste(slozka);
  if (!db.prepare("SELECT 1 FROM ucty WHERE id = 'u'").get()) db.exec("INSERT INTO ucty (id, poradi, data) VALUES ('u', 1, '{}')");
  return { db, slozka, sklad: new SkladZprav(db), hledani: new IndexHledani({ db, spojeni: null, volby: { nastaveni: () => ({ indexCap: POCET }) } }) };
}

function vloz(s, slozka, hlavicky) {
  s.db.exec('BEGIN');
  for (const h of hlavicky) s.sklad.vloz('u', slozka, h);
  s.db.exec('COMMIT');
}

const vysledky = (s) => Object.fromEntries(DOTAZY.map((text) => [text, s.hledani.hledej({ mista: MISTA, text, limit: 50 }).map((z) => `${z.folder}/${z.uid}`)]));
const pocet = (db, sql, ...p) => db.prepare(sql).get(...p).n;
const indexovane = (db, slozka) => pocet(db, "SELECT COUNT(*) AS n FROM hledani_mista WHERE ucet = 'u' AND slozka = ?", slozka);

// Every message once in the index and in the places, FTS5's own check passes. While the index is rebuilt,
// the new one holds what was copied so far and every walked row.
function overCele(db, projite = null) {
  const zprav = pocet(db, 'SELECT COUNT(*) AS n FROM zpravy');
  assert.equal(pocet(db, 'SELECT COUNT(*) AS n FROM hledani_content'), zprav);
  if (projite) assert.equal(pocet(db, 'SELECT COUNT(*) AS n FROM hledani_nove_content WHERE c5 = ?', projite.slozka), projite.pocet);
  assert.equal(pocet(db, 'SELECT COUNT(*) AS n FROM hledani_mista'), zprav);
  assert.equal(pocet(db, 'SELECT COUNT(*) AS n FROM hledani_mista m LEFT JOIN hledani_content c ON c.id = m.radek WHERE c.id IS NULL'), 0);
  for (const t of tabulkyHledani(db)) db.exec(`INSERT INTO ${t} (${t}) VALUES ('integrity-check')`);
}

// The INBOX after a large sync: several steps' worth of rows waiting for the walk.
function synchronizovanaVelka(s) {
  odlozHledani(s.db, 'u', 'INBOX');
  vloz(s, 'INBOX', [0, 1, 2, 3].flatMap((k) => POSTA.map((h) => ({ ...h, uid: h.uid + k * 10000 }))));
  uvolniHledani(s.db, 'u', 'INBOX');
}

function dokonci(db) {
  for (let i = 0; i < 10000; i++) if (krok(db, 97) === true) return;
  throw new Error('the walk did not end');
}

describe('headers indexed after a large first sync', () => {
  // The same mail stored with the trigger, for the answers a search must give.
  const vzor = otevri();
  vloz(vzor, 'INBOX', POSTA.slice(0, 900));
  vloz(vzor, 'Archiv', POSTA.slice(900));
  const ocekavane = vysledky(vzor);
  vzor.db.close();

  test('rows of the waiting folder wait, others and later ones are indexed at once, the walk takes the rest newest first', () => {
    const s = otevri();
    try {
      odlozHledani(s.db, 'u', 'INBOX');
      vloz(s, 'INBOX', POSTA.slice(0, 800));
      vloz(s, 'Archiv', POSTA.slice(900));
      assert.deepEqual([indexovane(s.db, 'INBOX'), indexovane(s.db, 'Archiv')], [0, 300]);
      uvolniHledani(s.db, 'u', 'INBOX');
      // Mail after the sync comes with its index row; the walk passes it over.
      vloz(s, 'INBOX', POSTA.slice(800, 900));
      assert.equal(indexovane(s.db, 'INBOX'), 100);
      const doplneni = new DoplneniHledani({ db: s.db, cestaDb: path.join(s.slozka, 'mail.db') });
      assert.equal(doplneni.probiha('u', 'INBOX'), true);
      assert.equal(doplneni.probiha('u', 'Archiv'), false);
      // The first step: the 100 rows after the sync (already there), then the 50 newest of the sync's.
      assert.equal(krok(s.db, 150), null);
      const prvni = s.db.prepare("SELECT uid FROM hledani_mista WHERE ucet = 'u' AND slozka = 'INBOX' AND uid <= 800 ORDER BY uid").all().map((r) => r.uid);
      assert.deepEqual(prvni, Array.from({ length: 50 }, (_, i) => 751 + i));
      dokonci(s.db);
      assert.equal(doplneni.probiha('u', 'INBOX'), false);
      overCele(s.db);
      assert.deepEqual(vysledky(s), ocekavane);
    } finally {
      s.db.close();
    }
  });

  test('a stop while the sync stores rows or while the walk runs: the next start walks the folder on its thread and indexes each row once', async () => {
    const s = otevri();
    odlozHledani(s.db, 'u', 'INBOX');
    vloz(s, 'INBOX', POSTA.slice(0, 500));
    s.db.close();
    // Opened again: no sync runs, so the folder is walked; rows a resumed sync brings are indexed at once.
    let t = otevri(s.slozka);
    vloz(t, 'INBOX', POSTA.slice(500, 900));
    assert.equal(indexovane(t.db, 'INBOX'), 400);
    krok(t.db, 200);
    t.db.close();
    t = otevri(s.slozka);
    try {
      vloz(t, 'Archiv', POSTA.slice(900));
      // The walk runs on a thread of its own; requests meanwhile read the store.
      const doplneni = new DoplneniHledani({ db: t.db, cestaDb: path.join(s.slozka, 'mail.db') });
      const hotove = [];
      const konec = new Promise((hotovo) => doplneni.poDoplneni((ucet, slozka) => { hotove.push(`${ucet}/${slozka}`); hotovo(); }));
      doplneni.spust();
      await konec;
      await doplneni.zastav();
      assert.deepEqual(hotove, ['u/INBOX']);
      overCele(t.db);
      assert.deepEqual(vysledky(t), ocekavane);
    } finally {
      t.db.close();
    }
  });

  test('the walk steps only when the engine\'s thread has had its turn: a write of the engine never waits behind a run of steps', async () => {
    const s = otevri();
    try {
      synchronizovanaVelka(s);
      const doplneni = new DoplneniHledani({ db: s.db, cestaDb: path.join(s.slozka, 'mail.db') });
      const konec = new Promise((hotovo) => doplneni.poDoplneni(hotovo));
      doplneni.spust();
      while (indexovane(s.db, 'INBOX') === 0) await new Promise((h) => setTimeout(h, 5));
      // The engine's thread busy for a while (as in a write waiting for the store): at most the step
      // under way ends meanwhile.
      const pred = indexovane(s.db, 'INBOX');
      const az = Date.now() + 400;
      while (Date.now() < az);
      const po = indexovane(s.db, 'INBOX');
      assert.ok(po - pred <= 500, `${po - pred} rows indexed while the engine's thread was busy`);
      await konec;
      await doplneni.zastav();
      assert.equal(indexovane(s.db, 'INBOX'), 4 * POCET);
    } finally {
      s.db.close();
    }
  });

  test('a walk told to stop ends its step and lets go of the store; another one finishes it', async () => {
    const s = otevri();
    const cestaDb = path.join(s.slozka, 'mail.db');
    try {
      // Several steps' worth, so the stop comes before the end.
      synchronizovanaVelka(s);
      const prvni = new DoplneniHledani({ db: s.db, cestaDb });
      prvni.spust();
      await prvni.zastav();
      assert.ok(prvni.probiha('u', 'INBOX'), 'the folder still waits');
      // The store takes the engine's writes at once: nothing of the stopped thread holds its lock.
      s.db.exec('PRAGMA busy_timeout = 0');
      vloz(s, 'Archiv', POSTA.slice(900));
      const druha = new DoplneniHledani({ db: s.db, cestaDb });
      await new Promise((hotovo) => { druha.poDoplneni(hotovo); druha.spust(); });
      await druha.zastav();
      assert.equal(indexovane(s.db, 'INBOX'), 4 * POCET);
      overCele(s.db);
    } finally {
      s.db.close();
    }
  });

  test('while the index is rebuilt with prefix indexes, walked rows reach both and the rebuilt index answers the same', () => {
    const slozka = docasnaSlozka('korvelin-odlozene-');
    const stary = new DatabaseSync(path.join(slozka, 'mail.db'));
    stary.exec('PRAGMA journal_mode = WAL');
    proved(stary, MIGRACE.slice(0, MIGRACE.findIndex((m) => typeof m === 'string' && m.includes("prefix = '1 2'"))));
    stary.exec("INSERT INTO ucty (id, poradi, data) VALUES ('u', 1, '{}')");
    const sklad = new SkladZprav(stary);
    stary.exec('BEGIN');
    for (const h of POSTA.slice(900)) sklad.vloz('u', 'Archiv', h);
    stary.exec('COMMIT');
    stary.close();
    const s = otevri(slozka);
    try {
      assert.deepEqual(tabulkyHledani(s.db), ['hledani', 'hledani_nove']);
      odlozHledani(s.db, 'u', 'INBOX');
      vloz(s, 'INBOX', POSTA.slice(0, 900));
      uvolniHledani(s.db, 'u', 'INBOX');
      dokonci(s.db);
      overCele(s.db, { slozka: 'INBOX', pocet: 900 });
      while (!krokPrestavby(s.db, 500));
      assert.deepEqual(tabulkyHledani(s.db), ['hledani']);
      overCele(s.db);
      assert.deepEqual(vysledky(s), ocekavane);
      // The rebuilt index's trigger still lets a waiting folder's rows wait.
      odlozHledani(s.db, 'u', 'Novy');
      vloz(s, 'Novy', POSTA.slice(0, 10).map((h) => ({ ...h, uid: h.uid + 5000 })));
      assert.equal(indexovane(s.db, 'Novy'), 0);
    } finally {
      s.db.close();
    }
  });
});

test("the store's own checkpoints come back once the last of overlapping writers is done, whichever ends first", () => {
  const { bezCheckpointu } = require('../src/checkpointy.cjs');
  const db = new DatabaseSync(':memory:');
  const nastaveno = () => db.prepare('PRAGMA wal_autocheckpoint').get().wal_autocheckpoint;
  db.exec('PRAGMA wal_autocheckpoint = 777');
  for (const poradi of [['a', 'b'], ['b', 'a']]) {
    const zpet = { a: bezCheckpointu(db), b: bezCheckpointu(db) };
    assert.equal(nastaveno(), 0);
    zpet[poradi[0]]();
    zpet[poradi[0]]();
    assert.equal(nastaveno(), 0, `after ${poradi[0]} alone`);
    zpet[poradi[1]]();
    assert.equal(nastaveno(), 777);
  }
  db.close();
});
