'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { DatabaseSync } = require('node:sqlite');
const path = require('node:path');
const { proved, otevriUloziste, odeberIndexyPoradi } = require('../src/uloziste.cjs');
const { docasnaSlozka } = require('./pomocnik.cjs');
const { MIGRACE } = require('../src/migrace.cjs');
const { SkladZprav } = require('../src/posta/sklad_zprav.cjs');

function sklad() {
  const db = new DatabaseSync(':memory:');
  proved(db, MIGRACE);
  db.exec("INSERT INTO ucty (id, poradi, data) VALUES ('u', 1, '{}')");
  const s = new SkladZprav(db);
  for (let uid = 1; uid <= 3; uid++) {
    s.vloz('u', 'INBOX', { uid, messageId: `<${uid}@x>`, predmet: `P${uid}`, od: '', odAdresa: '', komu: '', datum: uid * 1000, precteno: false, oznaceno: false, stitky: [], prilohy: false });
  }
  return s;
}

test('labels kept only here survive a flag sync; server keywords follow the server', () => {
  const s = sklad();
  s.uprav('u', 'INBOX', 1, (z) => { z.mistni.push('kx_mistni'); });
  s.nastavPriznaky('u', 'INBOX', 1, new Set(['\\Seen', 'kx_server']));
  assert.deepEqual(s.stranka('u', 'INBOX', { limit: 50, offset: 0, sort: 'date', dir: 'asc' }).messages[0].labels, ['kx_mistni', 'kx_server']);
  s.nastavPriznaky('u', 'INBOX', 1, new Set(['\\Seen']));
  assert.deepEqual(s.stranka('u', 'INBOX', { limit: 50, offset: 0, sort: 'date', dir: 'asc' }).messages[0].labels, ['kx_mistni']);
  assert.equal(s.stranka('u', 'INBOX', { limit: 50, offset: 0, sort: 'date', dir: 'asc', label: 'kx_mistni' }).total, 1);
  s.uprav('u', 'INBOX', 1, (z) => { z.mistni = []; });
  assert.deepEqual(s.stranka('u', 'INBOX', { limit: 50, offset: 0, sort: 'date', dir: 'asc' }).messages[0].labels, []);
});

test('migrations run once and in order', () => {
  const db = new DatabaseSync(':memory:');
  proved(db, MIGRACE);
  assert.equal(db.prepare('PRAGMA user_version').get().user_version, MIGRACE.length);
  proved(db, MIGRACE);
  assert.equal(db.prepare('PRAGMA user_version').get().user_version, MIGRACE.length);
  assert.throws(() => proved(db, [...MIGRACE, 'CREATE TABLE spatne (']));
  assert.equal(db.prepare('PRAGMA user_version').get().user_version, MIGRACE.length, 'a failed step leaves the version');
});

test('order indexes a large first sync left missing (the engine stopped) are back when the store opens', () => {
  const slozka = docasnaSlozka('korvelin-sklad-');
  const indexy = (db) => db.prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND name GLOB 'zpravy_*upne'").all().length;
  let db = otevriUloziste(slozka);
  assert.equal(indexy(db), 6);
  odeberIndexyPoradi(db);
  assert.equal(indexy(db), 0);
  db.close();
  db = new DatabaseSync(path.join(slozka, 'mail.db'));
  assert.equal(indexy(db), 0);
  db.close();
  db = otevriUloziste(slozka);
  assert.equal(indexy(db), 6);
  db.close();
});
