'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const { platneIco, zaznamFirmy } = require('../src/firma/firma.cjs');
const { spustMotor } = require('./pomocnik.cjs');

test('company ID check digit', () => {
  const pripady = [
    ['25596641', '25596641'], // r = 0 gives check digit 1
    ['00006947', '00006947'],
    ['6947', '00006947'], // short numbers are padded in front
    [' 255 966 41 ', '25596641'],
    ['25596642', null],
    ['123456789', null],
    ['2559664a', null],
    ['', null],
  ];
  for (const [vstup, ocekavano] of pripady) assert.equal(platneIco(vstup), ocekavano, vstup);
});

test('register records become the address book fields', () => {
  const firma = zaznamFirmy({
    obchodniJmeno: 'Pekárna Zlatý klas s.r.o.', pravniForma: '112',
    sidlo: { nazevStatu: 'Česká republika', nazevObce: 'Brno', nazevUlice: 'Úvoz', cisloDomovni: 12, cisloOrientacni: 3, cisloOrientacniPismeno: 'a', psc: 60200 },
  });
  assert.deepEqual(firma, {
    fyzickaOsoba: false, nazev: 'Pekárna Zlatý klas s.r.o.', rejstrik: 'ARES',
    adresa: { ulice: 'Úvoz 12/3a', mesto: 'Brno', psc: '60200', zeme: 'Česká republika' },
  });
  const osoba = zaznamFirmy({ obchodniJmeno: 'Ing. Jan Karel Novák - Truhlářství', pravniForma: '101', sidlo: { nazevObce: 'Lhota', nazevCastiObce: 'Lhota', cisloDomovni: 7 } });
  assert.equal(osoba.fyzickaOsoba, true);
  assert.deepEqual([osoba.jmeno, osoba.prijmeni, osoba.oznaceni], ['Jan Karel', 'Novák', 'Truhlářství']);
  assert.deepEqual(osoba.adresa, { ulice: 'Lhota 7', mesto: 'Lhota' });
});

// A stand-in for the register: answers one known number, 404 for others, and never answers for 00000019.
async function falesnyRejstrik() {
  const dotazy = [];
  const server = http.createServer((req, res) => {
    dotazy.push(req.url);
    const ico = req.url.split('/').pop();
    if (ico === '00000019') return; // hangs
    if (ico === '25596641') {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ ico, obchodniJmeno: 'Pekárna Zlatý klas s.r.o.', pravniForma: '112', sidlo: { nazevObce: 'Brno', nazevUlice: 'Úvoz', cisloDomovni: 12, psc: 60200, nazevStatu: 'Česká republika' } }));
      return;
    }
    res.writeHead(404, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify({ kod: 'NENALEZENO', popis: 'Ekonomický subjekt nenalezen' }));
  });
  await new Promise((h) => server.listen(0, '127.0.0.1', h));
  return { server, dotazy, adresa: `http://127.0.0.1:${server.address().port}/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty/` };
}

test('GET /api/firma against a fake register', async (t) => {
  const rejstrik = await falesnyRejstrik();
  const m = await spustMotor({ env: { KORVELIN_REJSTRIK: rejstrik.adresa } });
  t.after(async () => { await m.zastav(); rejstrik.server.closeAllConnections(); rejstrik.server.close(); });

  const znama = await m.api('/api/firma/25596641');
  assert.equal(znama.nazev, 'Pekárna Zlatý klas s.r.o.');
  assert.deepEqual(znama.adresa, { ulice: 'Úvoz 12', mesto: 'Brno', psc: '60200', zeme: 'Česká republika' });
  assert.equal(rejstrik.dotazy.at(-1), '/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty/25596641');

  const neznama = await m.zadost('/api/firma/00006947');
  assert.equal(neznama.status, 404);
  assert.match(neznama.json.error, /nenalezeno/);

  const pred = rejstrik.dotazy.length;
  const spatna = await m.zadost('/api/firma/25596642');
  assert.equal(spatna.status, 400);
  assert.match(spatna.json.error, /neplatne/);
  assert.equal(rejstrik.dotazy.length, pred, 'a bad check digit must not reach the register');

  const zacatek = Date.now();
  const ticho = await m.zadost('/api/firma/00000019');
  assert.equal(ticho.status, 503);
  assert.equal(ticho.json.kod, 'firma.nedostupne');
  assert.ok(Date.now() - zacatek < 12000);
});

test('an unreachable register is a clear error', async (t) => {
  const rejstrik = await falesnyRejstrik();
  const adresa = rejstrik.adresa;
  await new Promise((h) => rejstrik.server.close(h));
  const m = await spustMotor({ env: { KORVELIN_REJSTRIK: adresa } });
  t.after(() => m.zastav());
  const o = await m.zadost('/api/firma/25596641');
  assert.equal(o.status, 503);
  assert.equal(o.json.kod, 'firma.nedostupne');
  assert.match(o.json.error, /Rejstřík/);
});
