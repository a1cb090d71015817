'use strict';
// A store whose search index predates the prefix indexes: it opens and searches at once, the new index
// is built in the background while mail comes and goes, and a build cut off goes on at the next start.
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { DatabaseSync } = require('node:sqlite');
const { proved, otevriUloziste } = require('../src/uloziste.cjs');
const { MIGRACE } = require('../src/migrace.cjs');
const { SkladZprav } = require('../src/posta/sklad_zprav.cjs');
const { IndexHledani } = require('../src/hledani/index_hledani.cjs');
const { PrestavbaHledani, krok, tabulkyHledani } = require('../src/hledani/prestavba_hledani.cjs');
const { Ucty } = require('../src/ucty/ucty.cjs');
const { vyrobPostu, SPOLECNE_SLOVO } = require('../test/generator_posty.cjs');
const { docasnaSlozka } = require('./pomocnik.cjs');

const POCET = 3000;
const DOTAZY = ['Re', 'a', 'ku', SPOLECNE_SLOVO, 'faktura', 'Besprechung Projekt', 'example', 'kvasnicovy', 'objednavka skladem', 'zz-nic'];
const mista = [{ ucet: 'u', slozka: 'INBOX' }, { ucet: 'v', slozka: 'INBOX' }];

function hlavicka(uid, z) {
  return {
    uid, messageId: z.messageId, inReplyTo: z.odpovedNa, predmet: z.predmet, od: z.od, odAdresa: z.od.replace(/.*<|>$/g, ''), komu: '',
    datum: z.datum, precteno: false, oznaceno: false, stitky: [], prilohy: false, velikost: z.zdroj.length,
  };
}

// mail.db with the index as it was before the prefix indexes: two accounts, every fifth body indexed.
function staryStore() {
  const slozka = docasnaSlozka('korvelin-prestavba-');
  const db = new DatabaseSync(path.join(slozka, 'mail.db'));
  db.exec('PRAGMA journal_mode = WAL');
  proved(db, MIGRACE.slice(0, MIGRACE.findIndex((m) => typeof m === 'string' && m.includes("prefix = '1 2'"))));
  db.exec("INSERT INTO ucty (id, poradi, data) VALUES ('u', 1, '{}'), ('v', 2, '{}')");
  const sklad = new SkladZprav(db);
  const hledani = index(db);
  db.exec('BEGIN');
  let uid = 0;
  for (const z of vyrobPostu(POCET)) {
    uid++;
    const ucet = uid % 3 ? 'u' : 'v';
    sklad.vloz(ucet, 'INBOX', hlavicka(uid, z));
    if (uid % 5 === 0) hledani.ulozTelo(z.text.slice(0, 2000), ucet, 'INBOX', uid);
  }
  db.exec('COMMIT');
  const pred = vysledky(hledani);
  db.close();
  return { slozka, pred };
}

function index(db) {
  return new IndexHledani({ db, spojeni: null, volby: { nastaveni: () => ({ indexCap: POCET }) } });
}

const vysledky = (hledani) => Object.fromEntries(DOTAZY.map((text) => [text, hledani.hledej({ mista, text, limit: 50 }).map((z) => `${z.account}/${z.uid}`)]));

const schema = (db) => db.prepare("SELECT sql FROM sqlite_master WHERE name = 'hledani'").get().sql;

// The finished index: prefix indexes, one row per message, FTS5's own check passes, nothing of the build left.
function overHotovy(db) {
  assert.match(schema(db), /prefix = '1 2'/);
  assert.deepEqual(tabulkyHledani(db), ['hledani']);
  assert.equal(db.prepare("SELECT COUNT(*) AS n FROM sqlite_master WHERE name LIKE 'hledani_nove%' OR name LIKE 'hledani_stare%' OR name = 'prestavba_hledani'").get().n, 0);
  const [radky, mistaIndexu, zprav] = ['hledani_content', 'hledani_mista', 'zpravy'].map((t) => db.prepare(`SELECT COUNT(*) AS n FROM ${t}`).get().n);
  assert.deepEqual([radky, mistaIndexu], [zprav, zprav]);
  assert.equal(db.prepare('SELECT COUNT(*) AS n FROM hledani_mista m LEFT JOIN hledani_content c ON c.id = m.radek WHERE c.id IS NULL').get().n, 0);
  db.exec("INSERT INTO hledani (hledani) VALUES ('integrity-check')");
}

describe('search index rebuilt with prefix indexes', () => {
  test('opens and searches at once, keeps new, removed and indexed mail through the build, then answers the same', async () => {
    const { slozka, pred } = staryStore();
    const db = otevriUloziste(slozka);
    try {
      const hledani = index(db);
      const sklad = new SkladZprav(db);
      // Opened: the old index answers, the new one is being built.
      assert.deepEqual(tabulkyHledani(db), ['hledani', 'hledani_nove']);
      assert.doesNotMatch(schema(db), /prefix/);
      assert.deepEqual(vysledky(hledani), pred);

      // Part of it copied; then mail on both sides of the cursor comes, goes and gets its body.
      krok(db, 1000);
      const nove = [...vyrobPostu(4, { seminko: 5, zacatek: Date.UTC(2018, 0, 1), krokMs: 1000 * 24 * 3600 * 365 })];
      nove.forEach((z, i) => sklad.vloz('u', 'INBOX', { ...hlavicka(POCET + 1 + i, z), predmet: `Re: kvasnicovy ${i}` }));
      const [uidPoKurzoru, uidPredKurzorem] = [
        db.prepare('SELECT m.uid FROM hledani_mista m JOIN hledani_nove_content n ON n.id = m.radek WHERE m.ucet = ? AND m.uid BETWEEN 4 AND ? ORDER BY m.radek DESC LIMIT 1')    .get('u', POCET).uid,
        db.prepare('SELECT m.uid FROM hledani_mista m LEFT JOIN hledani_nove_content n ON n.id = m.radek WHERE m.ucet = ? AND m.uid BETWEEN 4 AND ? AND n.id IS NULL LIMIT 1').get('u', POCET).uid,
      ];
      for (const uid of [uidPoKurzoru, uidPredKurzorem]) hledani.ulozTelo('objednavka skladem', 'u', 'INBOX', uid);
      sklad.smaz('u', 'INBOX', 3);
      sklad.smaz('u', 'INBOX', POCET + 1);
      const ocekavano = vysledky(hledani);
      assert.deepEqual(ocekavano['objednavka skladem'].sort(), [`u/${uidPoKurzoru}`, `u/${uidPredKurzorem}`].sort());
      assert.deepEqual(ocekavano.kvasnicovy.slice(0, 3), [`u/${POCET + 4}`, `u/${POCET + 3}`, `u/${POCET + 2}`]);

      const prestavba = new PrestavbaHledani({ db });
      await prestavba.spust();
      overHotovy(db);
      assert.deepEqual(vysledky(hledani), ocekavano);
      // After the switch, bodies, new mail and a removed account reach the index in its place.
      hledani.ulozTelo('reklamace', 'v', 'INBOX', 3000);
      sklad.vloz('u', 'INBOX', { ...hlavicka(POCET + 9, nove[0]), predmet: 'reklamace znovu' });
      assert.deepEqual(hledani.hledej({ mista, text: 'reklamace', limit: 50 }).map((z) => z.uid).sort(), [3000, POCET + 9]);
    } finally {
      db.close();
      fs.rmSync(slozka, { recursive: true, force: true });
    }
  });

  test('a build cut off goes on at the next start from where it stopped, and an account removed meanwhile leaves nothing behind', async () => {
    const { slozka } = staryStore();
    try {
      let db = otevriUloziste(slozka);
      krok(db, 700);
      krok(db, 700);
      // Removed mid-build: its rows go from both indexes, copied or not.
      await new Ucty(db, { smaz: async () => {} }).odeber('v');
      assert.equal(db.prepare("SELECT COUNT(*) AS n FROM hledani_nove_content WHERE c4 = 'v'").get().n, 0);
      db.close();

      db = otevriUloziste(slozka);
      const kurzor = db.prepare('SELECT kurzor FROM prestavba_hledani');
      kurzor.setReadBigInts(true);
      assert.ok(kurzor.get().kurzor > 0n, 'the cursor survived the restart');
      // The rest copied and the new index in place; stopped again while the old one is emptied.
      assert.equal(krok(db, 1e6), false);
      assert.match(schema(db), /prefix = '1 2'/);
      db.close();

      db = otevriUloziste(slozka);
      try {
        // Another connection holding the write lock holds the build up, not the event loop.
        const jiny = new DatabaseSync(path.join(slozka, 'mail.db'));
        jiny.exec('BEGIN IMMEDIATE');
        const prestavba = new PrestavbaHledani({ db });
        const hotovo = prestavba.spust();
        const t = Date.now();
        await new Promise((h) => setTimeout(h, 150));
        assert.ok(Date.now() - t < 1000, 'the event loop was not held by the lock');
        assert.equal(prestavba.probiha(), true);
        jiny.exec('COMMIT');
        jiny.close();
        await hotovo;
        overHotovy(db);
        const hledani = index(db);
        const vsechny = hledani.hledej({ mista: null, text: 'a', limit: 100000 });
        assert.equal(new Set(vsechny.map((z) => `${z.account}/${z.uid}`)).size, vsechny.length, 'each message once');
        assert.equal(vsechny.filter((z) => z.account === 'v').length, 0);
      } finally {
        db.close();
      }
    } finally {
      fs.rmSync(slozka, { recursive: true, force: true });
    }
  });
});
