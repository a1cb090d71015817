'use strict';
// The search index's order and periods, straight on a store in memory.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { DatabaseSync } = require('node:sqlite');
const { proved } = require('../src/uloziste.cjs');
const { MIGRACE } = require('../src/migrace.cjs');
const { SkladZprav } = require('../src/posta/sklad_zprav.cjs');
const { IndexHledani } = require('../src/hledani/index_hledani.cjs');

const DEN = 24 * 3600 * 1000;
const T = Date.UTC(2025, 4, 10, 12);

function zprava(uid, datum, predmet = `schůzka ${uid}`) {
  return { uid, messageId: `<${uid}@x>`, predmet, od: 'A <a@x.cz>', odAdresa: 'a@x.cz', komu: '', datum, precteno: false, oznaceno: false, stitky: [], prilohy: false };
}

function index() {
  const db = new DatabaseSync(':memory:');
  proved(db, MIGRACE);
  db.exec("INSERT INTO ucty (id, poradi, data) VALUES ('u', 1, '{}')");
  return { db, sklad: new SkladZprav(db), hledani: new IndexHledani({ db, spojeni: null, volby: { nastaveni: () => ({ indexCap: 1000 }) } }) };
}

const uidy = (zaznamy) => zaznamy.map((z) => z.uid);

test('matches come newest first whatever order they were stored in, ties and a limit included', () => {
  const { sklad, hledani } = index();
  // Stored out of date order; 4 and 5 share a millisecond; 6 is undated; 7 is before 1970.
  const data = { 1: T - 3 * DEN, 2: T, 3: T - DEN, 4: T - 2 * DEN, 5: T - 2 * DEN, 6: 0, 7: -DEN };
  for (const uid of [3, 6, 1, 5, 7, 2, 4]) sklad.vloz('u', 'INBOX', zprava(uid, data[uid]));
  const hledej = (o) => uidy(hledani.hledej({ mista: [{ ucet: 'u', slozka: 'INBOX' }], text: 'schuzka', limit: 50, ...o }));
  // Within one millisecond the one stored first comes first; undated and pre-1970 mail counts as 1970.
  assert.deepEqual(hledej({}), [2, 3, 5, 4, 1, 6, 7]);
  assert.deepEqual(hledej({ limit: 2 }), [2, 3]);
  for (const [nazev, od, doKdy, cekam] of [
    ['both ends inclusive to the millisecond', T - 2 * DEN, T - DEN, [3, 5, 4]],
    ['from only', T - DEN, null, [2, 3]],
    ['to only', null, T - 3 * DEN, [1, 6, 7]],
    ['a period with nothing in it', T + DEN, T + 2 * DEN, []],
    ['the millisecond after a message leaves it out', T - 2 * DEN + 1, T - DEN - 1, []],
  ]) {
    assert.deepEqual(hledej({ od, do: doKdy }).sort(), cekam.sort(), nazev);
  }
});

test('a store from before the date order keeps its bodies and links, and new rows slot in by date', () => {
  const db = new DatabaseSync(':memory:');
  proved(db, MIGRACE.slice(0, MIGRACE.findIndex((m) => typeof m === 'string' && m.includes("prefix = '1 2'"))));
  db.exec("INSERT INTO ucty (id, poradi, data) VALUES ('u', 1, '{}')");
  const stary = db.prepare("INSERT INTO zpravy (ucet, slozka, uid, predmet, od, datum) VALUES ('u', 'INBOX', ?, ?, 'A <a@x.cz>', ?)");
  stary.run(1, 'stará', T - DEN);
  stary.run(2, 'nová', T + DEN);
  db.prepare("UPDATE hledani SET telo = 'žluťoučký kůň' WHERE rowid = (SELECT radek FROM hledani_mista WHERE uid = 1)").run();
  proved(db, MIGRACE);
  const sklad = new SkladZprav(db);
  const hledani = new IndexHledani({ db, spojeni: null, volby: { nastaveni: () => ({ indexCap: 1000 }) } });
  sklad.vloz('u', 'INBOX', zprava(3, T, 'prostřední kůň'));
  const hledej = (text) => uidy(hledani.hledej({ mista: [{ ucet: 'u', slozka: 'INBOX' }], text, limit: 50 }));
  assert.deepEqual(hledej('kun'), [3, 1]);
  // Words of one and two letters find the carried-over rows too.
  for (const kratke of ['k', 'KU', 'ků']) assert.deepEqual(hledej(kratke), [3, 1], kratke);
  assert.deepEqual(hledej('x.cz'), [2, 3, 1]);
  // Every index row still belongs to its message: a body stored now reaches the right one.
  db.prepare("UPDATE hledani SET telo = 'objednávka' WHERE rowid = (SELECT radek FROM hledani_mista WHERE ucet = 'u' AND slozka = 'INBOX' AND uid = 2)").run();
  assert.deepEqual(hledej('objednavka'), [2]);
  // Removing a message takes its index row with it.
  sklad.smaz('u', 'INBOX', 1);
  assert.deepEqual(hledej('kun'), [3]);
  // The folder's counts, carried over and kept by the store, agree with its rows.
  db.prepare("UPDATE hledani_mista SET s_telem = 1 WHERE uid IN (2, 3)").run();
  assert.deepEqual([sklad.stav('u', 'INBOX').pocet, hledani.pocetTel('u', 'INBOX')], [2, 2]);
  sklad.smazSlozku('u', 'INBOX');
  assert.deepEqual([sklad.stav('u', 'INBOX').pocet, hledani.pocetTel('u', 'INBOX')], [0, 0]);
});
