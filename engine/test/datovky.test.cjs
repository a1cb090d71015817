'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');
const { spustFalesnouIsds, LOGINY } = require('./falesna_isds.cjs');

const JAN = 'jan.novak';
// A short time limit, so the test of a silent service ends quickly.
const PROSTREDI = { KORVELIN_ISDS_CAS_MS: '1500' };
let isds;
let motor;
const data = docasnaSlozka();
// Every answer the engine gave, for the check that no password leaks into one.
const odpovedi = [];
// The output of every engine run, for the same check over the log.
const vystupy = [];

async function restartuj() {
  await motor.zastav();
  vystupy.push(motor.vystup());
  motor = await spustMotor({ data, env: PROSTREDI });
}

async function zadost(cesta, moznosti) {
  const o = await motor.zadost(cesta, moznosti);
  odpovedi.push(o.text);
  return o;
}

async function api(cesta, moznosti) {
  const o = await zadost(cesta, moznosti);
  assert.ok(o.status >= 200 && o.status < 300, `${moznosti?.metoda || 'GET'} ${cesta} → ${o.status} ${o.text}`);
  return o.json;
}

const post = (cesta, telo) => zadost(cesta, { metoda: 'POST', telo });
const q = (o) => new URLSearchParams(o).toString();

async function pridej(login, heslo = LOGINY[login].heslo, label = '') {
  await api('/api/isds/accounts', { metoda: 'POST', telo: { login, password: heslo, label, base: isds.zaklad } });
}

before(async () => {
  isds = await spustFalesnouIsds({ nejvetsiZprava: 6 * 1024 * 1024 });
  motor = await spustMotor({ data, env: PROSTREDI });
});

after(async () => {
  await motor.zastav();
  vystupy.push(motor.vystup());
  await isds.zavri();
});

test('logins: a wrong, locked or expired one gives its reason; a good one learns the box ID', async () => {
  const pripady = [
    { login: 'jan.novak', heslo: 'spatne-heslo', kod: 'isds.heslo', text: /špatné uživatelské jméno nebo heslo/ },
    { login: 'zamceny', heslo: LOGINY.zamceny.heslo, kod: 'isds.zablokovano', text: /zablokovaný/ },
    { login: 'vyprsely', heslo: LOGINY.vyprsely.heslo, kod: 'isds.hesloVyprselo', text: /vypršelo/ },
  ];
  for (const p of pripady) {
    await pridej(p.login, p.heslo);
    const o = await post('/api/isds/check', { login: p.login });
    assert.equal(o.status, 400, p.login);
    assert.equal(o.json.kod, p.kod, p.login);
    assert.match(o.json.error, p.text);
    await api(`/api/isds/accounts/${encodeURIComponent(p.login)}`, { metoda: 'DELETE' });
  }

  await pridej(JAN, LOGINY[JAN].heslo, 'Moje schránka');
  const znovu = await post('/api/isds/accounts', { login: JAN, password: 'x', base: isds.zaklad });
  assert.equal(znovu.status, 409);
  await api('/api/isds/check', { metoda: 'POST', telo: { login: JAN } });
  assert.deepEqual(await api('/api/isds/accounts'), [{ login: JAN, label: 'Moje schránka', boxId: 'abc2def' }]);
});

test('a service address must be https or on this machine', async () => {
  for (const base of ['http://isds.example.cz/DS/', 'ftp://127.0.0.1/', 'nesmysl', 'https://u:p@ws1.example.cz/']) {
    const o = await post('/api/isds/accounts', { login: 'jiny', password: 'heslo-1234', base });
    assert.equal(o.status, 400, base);
    assert.equal(o.json.kod, 'isds.adresa', base);
  }
  assert.equal((await api('/api/isds/accounts')).some((u) => u.login === 'jiny'), false);
});

test('fetching lists received and sent messages and counts the new ones', async () => {
  const prvni = await api('/api/isds/fetch', { metoda: 'POST', telo: { login: JAN } });
  assert.deepEqual(prvni, { pocet: 2, odeslanych: 1, nove: 3, potiz: null });
  const druhy = await api('/api/isds/fetch', { metoda: 'POST', telo: { login: JAN } });
  assert.equal(druhy.nove, 0);

  const zpravy = await api(`/api/isds/messages?${q({ login: JAN })}`);
  assert.deepEqual(zpravy.map((z) => [z.id, z.direction]), [['1002', 'in'], ['1001', 'in'], ['2001', 'out']]);
  const rozhodnuti = zpravy.find((z) => z.id === '1001');
  assert.equal(rozhodnuti.subject, 'Rozhodnutí o žádosti');
  assert.equal(rozhodnuti.sender, 'Ministerstvo vnitra');
  assert.equal(rozhodnuti.senderId, 'mvcr7ab');
  assert.equal(rozhodnuti.recipient, 'Jan Novák');
  assert.equal(rozhodnuti.ref, 'MV-123/2026');
  assert.equal(typeof rozhodnuti.delivered, 'number');
  assert.equal(typeof rozhodnuti.accepted, 'number');
  assert.equal(zpravy.find((z) => z.id === '1002').accepted, null);
});

test('a fetch cut off halfway answers the problem and keeps what came before, across a restart', async () => {
  isds.zpravy.in.push({ ...isds.zpravy.in[1], dmID: '1003', dmAnnotation: 'Výzva', dmDeliveryTime: new Date().toISOString() });
  isds.vypadek = { operace: 'GetListOfSentMessages', zbyva: 0 };
  try {
    const o = await api('/api/isds/fetch', { metoda: 'POST', telo: { login: JAN } });
    assert.equal(o.pocet, 3);
    assert.equal(o.nove, 1);
    assert.match(o.potiz, /neodpovídá/);
  } finally {
    isds.vypadek = null;
  }
  await restartuj();
  const zpravy = await api(`/api/isds/messages?${q({ login: JAN })}`);
  assert.deepEqual(zpravy.map((z) => z.id).sort(), ['1001', '1002', '1003', '2001']);
});

test('an unreachable service is a clear error, not a hang', async () => {
  await api('/api/isds/accounts', { metoda: 'POST', telo: { login: 'nikde', password: 'heslo-nikde-1', base: 'http://127.0.0.1:9/DS/' } });
  const o = await post('/api/isds/fetch', { login: 'nikde' });
  assert.equal(o.status, 502);
  assert.equal(o.json.kod, 'isds.neodpovida');
  assert.match(o.json.error, /Služba datových schránek neodpovídá/);
  await api('/api/isds/accounts/nikde', { metoda: 'DELETE' });

  const tichy = net.createServer(() => {});
  await new Promise((hotovo) => tichy.listen(0, '127.0.0.1', hotovo));
  try {
    await api('/api/isds/accounts', { metoda: 'POST', telo: { login: 'ticho', password: 'heslo-ticho-1', base: `http://127.0.0.1:${tichy.address().port}/DS/` } });
    const o = await post('/api/isds/check', { login: 'ticho' });
    assert.equal(o.status, 504);
    assert.match(o.json.error, /neodpovídá \(bez odpovědi do \d+ s\)/);
    await api('/api/isds/accounts/ticho', { metoda: 'DELETE' });
  } finally {
    tichy.close();
  }
});

test('opening a message downloads its documents once and marks it downloaded', async () => {
  const detail = await api('/api/isds/message', { metoda: 'POST', telo: { login: JAN, id: '1001' } });
  assert.deepEqual(detail.documents.map((d) => [d.index, d.filename, d.mimeType]), [
    [0, 'rozhodnuti.pdf', 'application/pdf'],
    [1, 'priloha.txt', 'text/plain'],
  ]);
  assert.equal(detail.zfo, false);
  assert.deepEqual(isds.oznacene, ['1001']);

  const stazeni = isds.dotazy.filter((d) => d.operace === 'MessageDownload').length;
  await api('/api/isds/message', { metoda: 'POST', telo: { login: JAN, id: '1001' } });
  assert.equal(isds.dotazy.filter((d) => d.operace === 'MessageDownload').length, stazeni);

  const dokument = await fetch(`${motor.zaklad}/api/isds/dokument?${q({ login: JAN, id: '1001', index: 1 })}`, { headers: { Authorization: `Bearer ${motor.klic}` } });
  assert.equal(dokument.status, 200);
  assert.equal(Buffer.from(await dokument.arrayBuffer()).toString('utf8'), 'Příloha k rozhodnutí.\n');
  for (const index of [2, '', 'x']) {
    const mimo = await zadost(`/api/isds/dokument?${q({ login: JAN, id: '1001', index })}`);
    assert.equal(mimo.status, 404, `index ${index}`);
  }
});

test('a sent message takes its documents from its signed original', async () => {
  const detail = await api('/api/isds/message', { metoda: 'POST', telo: { login: JAN, id: '2001' } });
  assert.deepEqual(detail.documents.map((d) => d.filename), ['zadost.pdf']);
  assert.equal(detail.zfo, true);
  const ulozeno = await api('/api/isds/save', { metoda: 'POST', telo: { login: JAN, id: '2001', index: 0, dir: docasnaSlozka() } });
  assert.equal(fs.readFileSync(ulozeno.path, 'utf8'), '%PDF-1.4 žádost\n');
});

test('the signed original is stored under its DZ_ name, byte for byte', async () => {
  const predtim = await zadost('/api/isds/save', { metoda: 'POST', telo: { login: JAN, id: '1001', index: -1, dir: docasnaSlozka() } });
  assert.equal(predtim.status, 404);

  await api('/api/isds/zfo', { metoda: 'POST', telo: { login: JAN, id: '1001' } });
  const detail = await api('/api/isds/message', { metoda: 'POST', telo: { login: JAN, id: '1001' } });
  assert.equal(detail.zfo, true);
  const cil = docasnaSlozka();
  const { path: ulozeno } = await api('/api/isds/save', { metoda: 'POST', telo: { login: JAN, id: '1001', index: -1, dir: cil } });
  assert.equal(path.basename(ulozeno), 'DZ_1001.zfo');
  assert.ok(fs.readFileSync(ulozeno).equals(isds.podepsana('1001')));
});

test('the signed original is named from the message id with everything but letters and digits dropped', () => {
  const { jmenoZfo } = require('../src/datovky/datovky.cjs');
  for (const [id, jmeno] of [['1001', 'DZ_1001.zfo'], ['12/34-5', 'DZ_12345.zfo'], ['a.b č_9', 'DZ_ab9.zfo']]) {
    assert.equal(jmenoZfo(id), jmeno, id);
  }
});

test('recipient search answers the boxes with whether they can receive', async () => {
  const nalez = await api(`/api/isds/search?${q({ login: JAN, q: ' Ministerstvo ' })}`);
  assert.deepEqual(nalez.map((b) => [b.id, b.name, b.type, b.canReceive]), [
    ['mvcr7ab', 'Ministerstvo vnitra', 'OVM', true],
    ['mzd4xyz', 'Ministerstvo zdravotnictví — archiv', 'OVM', false],
    ['mzz0old', 'Ministerstvo zrušené', 'OVM', false],
  ]);
  assert.equal(nalez[0].detail, 'Nad Štolou 936/3, Praha 7');
  assert.deepEqual(await api(`/api/isds/search?${q({ login: JAN, q: 'Úřad, který není' })}`), []);
  assert.equal((await zadost(`/api/isds/search?${q({ login: JAN, q: 'ab' })}`)).status, 400);
});

test('sending: a document and the text as a file, with their types; the box lists it as sent', async () => {
  const velky = Buffer.alloc(5 * 1024 * 1024, 7);
  const o = await api('/api/isds/send', { metoda: 'POST', telo: {
    login: JAN, recipientId: ' mvcr7ab ', recipientName: 'Ministerstvo vnitra', subject: ' Žádost o informace ', senderRefNumber: 'JN-2',
    text: 'Dobrý den,\nžádám o informace.', documents: [{ filename: 'zadost.pdf', mimeType: 'application/pdf', base64: velky.toString('base64') }],
  } });
  assert.equal(o.id, '3001');
  const [prijata] = isds.odeslane;
  assert.equal(prijata.obalka.dbIDRecipient, 'mvcr7ab');
  assert.equal(prijata.obalka.dmAnnotation, 'Žádost o informace');
  assert.equal(prijata.obalka.dmSenderRefNumber, 'JN-2');
  assert.deepEqual(prijata.soubory.map((s) => [s.dmFileDescr, s.dmMimeType, s.dmFileMetaType]), [
    ['zadost.pdf', 'application/pdf', 'main'],
    ['Text zprávy.txt', 'text/plain', 'enclosure'],
  ]);
  assert.ok(prijata.soubory[0].obsah.equals(velky));
  assert.equal(prijata.soubory[1].obsah.toString('utf8'), 'Dobrý den,\nžádám o informace.');

  // Listed and openable at once, before any fetch; the fetch then brings the service's record.
  const hned = (await api(`/api/isds/messages?${q({ login: JAN })}`)).find((z) => z.id === '3001');
  assert.deepEqual([hned.direction, hned.recipient, hned.subject], ['out', 'Ministerstvo vnitra', 'Žádost o informace']);
  const detail = await api('/api/isds/message', { metoda: 'POST', telo: { login: JAN, id: '3001' } });
  assert.deepEqual(detail.documents.map((d) => [d.filename, d.size]), [['zadost.pdf', velky.length], ['Text zprávy.txt', prijata.soubory[1].obsah.length]]);
  const { nove } = await api('/api/isds/fetch', { metoda: 'POST', telo: { login: JAN } });
  assert.equal(nove, 0);
  const odeslana = (await api(`/api/isds/messages?${q({ login: JAN })}`)).find((z) => z.id === '3001');
  assert.equal(odeslana.recipientId, 'mvcr7ab');
});

test('sending refuses what cannot go, with the reason', async () => {
  const zaklad = { login: JAN, recipientId: 'mvcr7ab', subject: 'Věc', text: 'Text' };
  const pripady = [
    [{ recipientId: 'mvcr7a' }, 400, /sedm písmen nebo číslic/],
    [{ recipientId: 'mv-cr7a' }, 400, /sedm písmen nebo číslic/],
    [{ subject: '  ' }, 400, /Chybí věc/],
    [{ text: ' ', documents: [] }, 400, /aspoň jeden dokument nebo text/],
    [{ documents: [{ filename: 'a.bin', base64: 'není base64!' }] }, 400, /není platně zakódovaný/],
    [{ recipientId: 'mzd4xyz' }, 422, /nemůže přijímat zprávy/],
    [{ documents: [{ filename: 'velky.bin', base64: Buffer.alloc(7 * 1024 * 1024).toString('base64') }] }, 422, /překračuje povolený limit/],
  ];
  for (const [zmena, status, text] of pripady) {
    const o = await post('/api/isds/send', { ...zaklad, ...zmena });
    assert.equal(o.status, status, JSON.stringify(zmena).slice(0, 80));
    assert.match(o.json.error, text);
  }
  assert.equal(isds.odeslane.length, 1);
});

test('removing a login removes its messages and files', async () => {
  const slozka = path.join(data, 'datovky');
  assert.ok(fs.readdirSync(slozka).length > 0);
  await api(`/api/isds/accounts/${JAN}`, { metoda: 'DELETE' });
  assert.deepEqual(await api('/api/isds/accounts'), []);
  assert.deepEqual(fs.readdirSync(slozka), []);
  await pridej(JAN);
  assert.deepEqual(await api(`/api/isds/messages?${q({ login: JAN })}`), []);
  const o = await post('/api/isds/message', { login: JAN, id: '1001' });
  assert.equal(o.status, 404);
});

test('no data-box password is in the data folder, the log or any answer', async () => {
  await restartuj();
  const hesla = [...Object.values(LOGINY).map((u) => u.heslo), 'spatne-heslo', 'heslo-nikde-1', 'heslo-ticho-1'];
  const hledane = hesla.flatMap((h) => [h, ...Object.keys(LOGINY).map((l) => Buffer.from(`${l}:${h}`).toString('base64'))]);
  const soubory = [];
  const projdi = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const c = path.join(d, e.name);
      if (e.isDirectory()) projdi(c);
      else soubory.push(c);
    }
  };
  projdi(data);
  const mista = [
    ...soubory.map((c) => [c, fs.readFileSync(c).toString('latin1') + fs.readFileSync(c).toString('utf8')]),
    ...vystupy.map((v, i) => [`log ${i}`, v]),
    ...odpovedi.map((v, i) => [`odpověď ${i}`, v]),
  ];
  assert.ok(soubory.some((c) => c.endsWith('mail.db')));
  for (const [kde, obsah] of mista) {
    for (const h of hledane) assert.equal(obsah.includes(h), false, `${kde} obsahuje heslo`);
  }
});
