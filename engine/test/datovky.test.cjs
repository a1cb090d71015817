'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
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
  // The service writes every character outside ASCII as a reference and markup characters as entities;
  // each is decoded once, so a reference written as text stays text.
  assert.equal(zpravy.find((z) => z.id === '1002').subject, 'Faktura & dobropis <2026> „č. 7“ 😀 &#xED;');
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

// Everything in the data-box folder is the user's alone from the moment it is written.
function pravaSlozkyDatovek() {
  const spatne = [];
  const projdi = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const c = path.join(d, e.name);
      const mod = fs.statSync(c).mode & 0o777;
      if (mod !== (e.isDirectory() ? 0o700 : 0o600)) spatne.push(`${path.relative(data, c)} ${mod.toString(8)}`);
      if (e.isDirectory()) projdi(c);
    }
  };
  const koren = path.join(data, 'datovky');
  if ((fs.statSync(koren).mode & 0o777) !== 0o700) spatne.push(`datovky ${(fs.statSync(koren).mode & 0o777).toString(8)}`);
  projdi(koren);
  return spatne;
}

test('opening a message downloads its documents once, byte for byte, and marks it downloaded', async () => {
  const detail = await api('/api/isds/message', { metoda: 'POST', telo: { login: JAN, id: '1001' } });
  assert.deepEqual(detail.documents.map((d) => [d.index, d.filename, d.mimeType]), [
    [0, 'rozhodnutí.pdf', 'application/pdf'],
    [1, 'příloha "A" & <B>.txt', 'text/plain'],
    [2, 'výzva.xml', 'application/xml'],
  ]);
  assert.equal(detail.zfo, false);
  assert.deepEqual(isds.oznacene, ['1001']);
  // Created private at once, not only repaired at the next start.
  assert.deepEqual(pravaSlozkyDatovek(), []);

  const stazeni = isds.dotazy.filter((d) => d.operace === 'MessageDownload').length;
  await api('/api/isds/message', { metoda: 'POST', telo: { login: JAN, id: '1001' } });
  assert.equal(isds.dotazy.filter((d) => d.operace === 'MessageDownload').length, stazeni);

  const dokument = await fetch(`${motor.zaklad}/api/isds/dokument?${q({ login: JAN, id: '1001', index: 1 })}`, { headers: { Authorization: `Bearer ${motor.klic}` } });
  assert.equal(dokument.status, 200);
  assert.equal(Buffer.from(await dokument.arrayBuffer()).toString('utf8'), 'Příloha k rozhodnutí.\n');
  // A document sent as XML inside the message is kept as that XML, references and all.
  const { path: xml } = await api('/api/isds/save', { metoda: 'POST', telo: { login: JAN, id: '1001', index: 2, dir: docasnaSlozka() } });
  assert.equal(fs.readFileSync(xml, 'utf8'), isds.zpravy.in[0].soubory[2].xml);
  for (const index of [3, '', 'x']) {
    const mimo = await zadost(`/api/isds/dokument?${q({ login: JAN, id: '1001', index })}`);
    assert.equal(mimo.status, 404, `index ${index}`);
  }
});

test('a sent message takes its documents from its signed original', async () => {
  const detail = await api('/api/isds/message', { metoda: 'POST', telo: { login: JAN, id: '2001' } });
  assert.deepEqual(detail.documents.map((d) => d.filename), ['žádost.pdf']);
  assert.equal(detail.zfo, true);
  assert.equal(detail.zfoSigner, 'Zkusebni podpis datovych zprav');
  const ulozeno = await api('/api/isds/save', { metoda: 'POST', telo: { login: JAN, id: '2001', index: 0, dir: docasnaSlozka() } });
  assert.equal(fs.readFileSync(ulozeno.path, 'utf8'), '%PDF-1.4 žádost\n');
});

function openssl(argumenty, vstup) {
  const o = spawnSync('openssl', argumenty, { input: vstup });
  if (o.error) throw o.error;
  return o;
}

function najdiZfo(id) {
  const nalez = [];
  const projdi = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      if (e.isDirectory()) projdi(path.join(d, e.name));
      else if (e.name === `DZ_${id}.zfo`) nalez.push(path.join(d, e.name));
    }
  };
  projdi(path.join(data, 'datovky'));
  return nalez;
}

test('a signed original is stored only when its signature covers its content', async () => {
  const dobra = isds.podepsana('1002');
  const obsah = Buffer.from(isds.obsahPodepsane('1002'), 'utf8');
  // Altered after signing: the same length, one word changed, as openssl itself judges it.
  const zmenena = Buffer.from(dobra.toString('latin1').replace('Faktura', 'Fiktura'), 'latin1');
  assert.ok(!zmenena.equals(dobra));
  assert.equal(openssl(['cms', '-verify', '-noverify', '-inform', 'DER', '-out', '/dev/null'], zmenena).status, 4);
  const certifikat = openssl(['x509', '-outform', 'DER', '-in', isds.certifikat]).stdout;
  const oddeleny = openssl(['cms', '-sign', '-binary', '-outform', 'DER', '-md', 'sha256', '-signer', isds.certifikat, '-inkey', isds.klicPodpisu], obsah).stdout;
  const pripady = [
    ['not a signature at all', Buffer.from('<html><body>Služba je dočasně nedostupná</body></html>'), 'isds.zfoNeplatny'],
    ['a certificate, not a signed message', certifikat, 'isds.zfoNeplatny'],
    ['a signature without the message', oddeleny, 'isds.zfoNeplatny'],
    ['altered after signing', zmenena, 'isds.zfoNesedi'],
  ];
  try {
    for (const [popis, zfo, kod] of pripady) {
      isds.zfo.set('1002', zfo);
      const o = await post('/api/isds/zfo', { login: JAN, id: '1002' });
      assert.equal(o.status, 502, popis);
      assert.equal(o.json.kod, kod, popis);
      assert.deepEqual(najdiZfo('1002'), [], popis);
      assert.equal((await zadost(`/api/isds/dokument?${q({ login: JAN, id: '1002', index: -1 })}`)).status, 404, popis);
    }
  } finally {
    isds.zfo.set('1002', dobra);
  }
  // Accepted whether written with definite lengths or streamed with indefinite ones.
  const proudem = openssl(['cms', '-sign', '-binary', '-nodetach', '-stream', '-outform', 'DER', '-md', 'sha256', '-signer', isds.certifikat, '-inkey', isds.klicPodpisu], obsah).stdout;
  for (const [popis, zfo] of [['streamed', proudem], ['definite', dobra]]) {
    isds.zfo.set('1002', zfo);
    const prijata = await api('/api/isds/zfo', { metoda: 'POST', telo: { login: JAN, id: '1002' } });
    assert.equal(prijata.zfoSigner, 'Zkusebni podpis datovych zprav', popis);
    assert.ok(fs.readFileSync(najdiZfo('1002')[0]).equals(zfo), popis);
  }
  const [ulozena] = najdiZfo('1002');
  assert.deepEqual(pravaSlozkyDatovek(), []);

  // A stored original changed on disk is no longer handed out as the original.
  const bajty = fs.readFileSync(ulozena);
  fs.writeFileSync(ulozena, Buffer.from(bajty.toString('latin1').replace('Faktura', 'Fiktura'), 'latin1'));
  const podvrh = await zadost(`/api/isds/dokument?${q({ login: JAN, id: '1002', index: -1 })}`);
  assert.equal(podvrh.status, 422);
  assert.equal(podvrh.json.kod, 'isds.zfoPoskozeny');
  const detail = await api('/api/isds/message', { metoda: 'POST', telo: { login: JAN, id: '1002' } });
  assert.equal(detail.zfo, false);
  assert.match(detail.zfoProblem, /neodpovídá svému podpisu/);
  await api('/api/isds/zfo', { metoda: 'POST', telo: { login: JAN, id: '1002' } });
  assert.equal((await api('/api/isds/message', { metoda: 'POST', telo: { login: JAN, id: '1002' } })).zfo, true);
});

test('a sent message whose signed original does not verify keeps no documents from it', async () => {
  isds.zpravy.out.push({ ...isds.zpravy.out[0], dmID: '2002', dmAnnotation: 'Doplnění žádosti' });
  await api('/api/isds/fetch', { metoda: 'POST', telo: { login: JAN } });
  const dobra = isds.podepsana('2002');
  isds.zfo.set('2002', Buffer.from(dobra.toString('latin1').replace('JN-1', 'JN-7'), 'latin1'));
  try {
    const o = await post('/api/isds/message', { login: JAN, id: '2002' });
    assert.equal(o.status, 502);
    assert.equal(o.json.kod, 'isds.zfoNesedi');
    assert.deepEqual(najdiZfo('2002'), []);
    assert.equal((await zadost(`/api/isds/dokument?${q({ login: JAN, id: '2002', index: 0 })}`)).status, 404);
  } finally {
    isds.zfo.set('2002', dobra);
  }
  const detail = await api('/api/isds/message', { metoda: 'POST', telo: { login: JAN, id: '2002' } });
  assert.deepEqual([detail.documents.map((d) => d.filename), detail.zfo], [['žádost.pdf'], true]);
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
    [{ subject: 'ř'.repeat(256) }, 400, /nejvýš 255/],
    [{ subject: '😀'.repeat(255), recipientId: 'mzd4xyz' }, 422, /nemůže přijímat zprávy/],
    [{ senderRefNumber: 'x'.repeat(51) }, 400, /nejvýš 50/],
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

test('every request the engine sent and every answer the stand-in gave is valid by the official schemas', async () => {
  assert.deepEqual(isds.neplatne, []);
  const operace = ['GetOwnerInfoFromLogin', 'GetPasswordInfo', 'GetListOfReceivedMessages', 'GetListOfSentMessages', 'MessageDownload',
    'SignedMessageDownload', 'SignedSentMessageDownload', 'MarkMessageAsDownloaded', 'ISDSSearch2', 'CreateMessage'];
  assert.deepEqual(operace.flatMap((o) => [o, `${o}Response`]).filter((o) => !isds.overene.has(o)), []);
  // What the signed originals hold is itself the service's answer.
  for (const id of ['1001', '2001']) assert.equal(await isds.overObsahPodepsane(id), null, id);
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
