'use strict';
// Hostile and odd mail, synced from a real IMAP server and opened through the API: a public
// collection of real-world oddities plus crafted messages. No crash, every message listed, every
// message opens or answers a clear error, the engine's memory stays bounded.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const { unzipSync } = require('fflate');
const { spustMotor } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { zalozZvlastni } = require('./seminko.cjs');

// Python's e-mail test messages (Debian: libpython3.11-testsuite): decades of real-world oddities.
const SBIRKA = ['/usr/lib/python3.11/test/test_email/data', ...fs.readdirSync('/usr/lib').filter((d) => /^python3\.\d+$/.test(d)).map((d) => `/usr/lib/${d}/test/test_email/data`)]
  .find((d) => fs.existsSync(d));

const HLAVICKA = (predmet, navic = []) => [
  'From: Odesilatel <odesilatel@example.cz>',
  'To: alena@example.cz',
  `Subject: ${predmet}`,
  'Date: Mon, 6 Jan 2025 10:00:00 +0000',
  'MIME-Version: 1.0',
  ...navic,
];
const zprava = (radky) => Buffer.from(radky.join('\r\n'));

function mnohoCasti(pocet, predmet) {
  const radky = HLAVICKA(predmet, ['Content-Type: multipart/mixed; boundary="h"']);
  radky.push('');
  for (let i = 0; i < pocet; i++) radky.push('--h', 'Content-Type: text/plain', '', `cast ${i}`);
  radky.push('--h--', '');
  return zprava(radky);
}

function vnoreni(hloubka) {
  const radky = HLAVICKA('Sto urovni', ['Content-Type: multipart/mixed; boundary="b0"']);
  radky.push('');
  for (let i = 0; i < hloubka; i++) radky.push(`--b${i}`, `Content-Type: multipart/mixed; boundary="b${i + 1}"`, '');
  radky.push(`--b${hloubka}`, 'Content-Type: text/plain', '', 'nejhlubsi text');
  for (let i = hloubka; i >= 0; i--) radky.push(`--b${i}--`);
  radky.push('');
  return zprava(radky);
}

function priloha(jmeno, obsah, typ = 'application/octet-stream', kodovani = 'base64') {
  return [
    '--h',
    `Content-Type: ${typ}; name="${jmeno}"`,
    `Content-Disposition: attachment; filename="${jmeno}"`,
    `Content-Transfer-Encoding: ${kodovani}`,
    '',
    kodovani === 'base64' ? Buffer.from(obsah).toString('base64').replace(/.{76}/g, '$&\r\n') : obsah,
  ];
}

function sPrilohami(predmet, prilohy) {
  const radky = HLAVICKA(predmet, ['Content-Type: multipart/mixed; boundary="h"']);
  radky.push('', '--h', 'Content-Type: text/plain; charset=utf-8', '', 'Viz přílohy.');
  for (const p of prilohy) radky.push(...p);
  radky.push('--h--', '');
  return zprava(radky);
}

const PODVRH_STRAN = JSON.stringify({ 1: 'podvržený text' });

const VYROBENE = {
  'Pet tisic casti': () => mnohoCasti(5000, 'Pet tisic casti'),
  'Tricet tisic casti': () => mnohoCasti(30000, 'Tricet tisic casti'),
  'Sto urovni': () => vnoreni(100),
  'Dlouha hlavicka': () => zprava([...HLAVICKA('Dlouha hlavicka'), `X-Vypln: ${'x'.repeat(1024 * 1024)}`, '', 'telo', '']),
  'Dlouhy predmet': () => zprava([...HLAVICKA(`Dlouhy predmet ${'p'.repeat(65000)}`), '', 'telo', '']),
  'Rozbite base64': () => sPrilohami('Rozbite base64', [priloha('a.bin', '@@@ tohle není base64 !!!\r\nQUJD=\r\n====', 'application/octet-stream', 'base64')]),
  'Nulove bajty': () => Buffer.concat([zprava([...HLAVICKA('Nulove bajty', ['Content-Type: text/plain; charset=utf-8']), '', 'pred']), Buffer.from([0, 0, 0]), Buffer.from('po\r\n')]),
  'Neznama znakova sada': () => zprava([...HLAVICKA('=?x-neexistuje?B?w7rEjWV0?=', ['Content-Type: text/plain; charset=x-neexistuje']), '', 'p\xf8\xedli\xb9', '']),
  'Velka priloha': () => sPrilohami('Velka priloha', [priloha('velka.bin', Buffer.alloc(20 * 1024 * 1024, 7))]),
  'Deset tisic adresatu': () => zprava([
    'From: Odesilatel <odesilatel@example.cz>',
    `To: ${Array.from({ length: 10000 }, (_, i) => `Prijemce ${i} <p${i}@example.cz>`).join(',\r\n ')}`,
    'Subject: Deset tisic adresatu',
    'Date: Mon, 6 Jan 2025 10:00:00 +0000',
    '',
    'telo',
    '',
  ]),
  'Jmena priloh od odesilatele': () => sPrilohami('Jmena priloh od odesilatele', [
    priloha('strany.json', PODVRH_STRAN, 'application/json'),
    priloha(`${'d'.repeat(5000)}.pdf`, '%PDF-1.4 dlouhe jmeno'),
    priloha('..', 'tecky'),
    priloha('.', 'tecka'),
    priloha('../../ven.txt', 'ven'),
  ]),
};

describe('hostile mail from a real IMAP server', () => {
  let d;
  let m;
  let ucet;
  const q = (o) => new URLSearchParams(o).toString();
  const radky = new Map(); // subject prefix → list row

  before(async () => {
    assert.ok(SBIRKA, 'the e-mail test messages are missing: install libpython3.11-testsuite (scripts/install-deps.sh)');
    d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: 'heslo-alena-h1' }] });
    await d.sNim('alena', async (k) => {
      await zalozZvlastni(k);
      await k.mailboxCreate('Sbirka');
      for (const soubor of fs.readdirSync(SBIRKA).filter((f) => /^msg_.*\.txt$/.test(f)).sort()) {
        // Stored as sent: line ends as CRLF, which IMAP requires.
        const text = fs.readFileSync(path.join(SBIRKA, soubor)).toString('latin1').replace(/\r?\n/g, '\r\n');
        await k.append('Sbirka', Buffer.from(text, 'latin1'));
      }
      for (const vyrob of Object.values(VYROBENE)) await k.append('INBOX', vyrob());
    });
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
    ({ id: ucet } = await m.api('/api/accounts', { metoda: 'POST', telo: { user: 'alena', pass: 'heslo-alena-h1', host: '127.0.0.1', port: d.portTls, secure: true } }));
  });

  after(async () => {
    if (m) await m.zastav();
    if (d) await d.zastav();
  });

  async function seznam(slozka) {
    return (await m.api(`/api/messages?${q({ account: ucet, folder: slozka, limit: 500 })}`)).messages;
  }

  // Opens every listed message: a detail, or a clear error (4xx with a Czech text), never a 500.
  async function otevriVse(slozka) {
    const vysledky = [];
    for (const r of await seznam(slozka)) {
      const o = await m.zadost(`/api/message?${q({ account: ucet, folder: slozka, uid: r.uid, peek: 1 })}`);
      vysledky.push({ r, o });
      assert.ok(o.status === 200 || (o.status >= 400 && o.status < 500), `${slozka} ${r.uid} „${r.subject.slice(0, 40)}“: ${o.status} ${o.text.slice(0, 200)}`);
      if (o.status !== 200) assert.match(o.json.error, /[ěščřžýáíéůú]/, 'a Czech text');
      assert.ok(!o.text.includes(m.data), 'no data folder path in an answer');
    }
    return vysledky;
  }

  test('the collection of real-world oddities is listed whole and every message opens', async () => {
    const pocet = fs.readdirSync(SBIRKA).filter((f) => /^msg_.*\.txt$/.test(f)).length;
    const vysledky = await otevriVse('Sbirka');
    assert.equal(vysledky.length, pocet);
    assert.deepEqual(vysledky.filter((v) => v.o.status !== 200).map((v) => v.r.uid), []);
  });

  test('crafted messages: all listed, each opens or answers a clear error, list rows stay one line', async () => {
    const vysledky = await otevriVse('INBOX');
    assert.equal(vysledky.length, Object.keys(VYROBENE).length);
    for (const { r } of vysledky) {
      radky.set(r.subject.split(' ').slice(0, 3).join(' '), r);
      for (const pole of ['subject', 'from', 'to']) assert.ok(r[pole].length <= 1000, `${pole} of „${r.subject.slice(0, 30)}“: ${r[pole].length} characters`);
    }
    const detail = (predmet) => vysledky.find((v) => v.r.subject.startsWith(predmet)).o;
    // Mail that is merely large opens.
    for (const predmet of ['Pet tisic casti', 'Dlouha hlavicka', 'Dlouhy predmet', 'Deset tisic adresatu', 'Velka priloha', 'Sto urovni']) {
      assert.equal(detail(predmet).status, 200, predmet);
    }
    assert.equal(detail('Pet tisic casti').json.text.includes('cast 4999'), true);
    // Past what the engine parses within its memory bound: a clear answer, and the source still downloads.
    assert.deepEqual([detail('Tricet tisic casti').status, detail('Tricet tisic casti').json.kod], [422, 'zprava.neotevritelna']);
    const tricet = vysledky.find((v) => v.r.subject === 'Tricet tisic casti').r;
    assert.equal((await m.zadost(`/api/message/source?${q({ account: ucet, folder: 'INBOX', uid: tricet.uid })}`)).status, 200);
    assert.equal(detail('Deset tisic adresatu').json.to.split(',').length, 10000);
    assert.match(detail('Nulove bajty').json.text, /pred/);
    assert.equal(detail('Velka priloha').json.attachments[0].size, 20 * 1024 * 1024);
  });

  test('attachment names from the sender: never the stored pages, never a path, never . or .. in a zip', async () => {
    const r = (await seznam('INBOX')).find((x) => x.subject === 'Jmena priloh od odesilatele');
    const ocr = (cesta, telo) => m.zadost(`${cesta}?${q({ account: ucet })}`, { metoda: 'POST', telo: { folder: 'INBOX', uid: r.uid, ...telo } });
    // The page keeps recognised text for attachment 0, then the shell asks for its file again.
    assert.equal((await ocr('/api/ocr/strana', { index: 0, strana: 1, text: 'rozpoznaný text' })).status, 200);
    const soubor = await ocr('/api/ocr/soubor', { index: 0 });
    assert.equal(soubor.status, 200, soubor.text);
    assert.notEqual(path.basename(soubor.json.cesta), 'strany.json');
    const text = await m.api(`/api/ocr/text?${q({ account: ucet, folder: 'INBOX', uid: r.uid, index: 0 })}`);
    assert.deepEqual(text.strany, [{ strana: 1, text: 'rozpoznaný text' }]);

    const dlouhe = await ocr('/api/ocr/soubor', { index: 1 });
    assert.equal(dlouhe.status, 200, dlouhe.text);
    assert.ok(!dlouhe.text.includes('d'.repeat(300)));
    assert.equal(fs.readFileSync(dlouhe.json.cesta, 'utf8'), '%PDF-1.4 dlouhe jmeno');

    const zip = await m.zadost(`/api/attachments/zip?${q({ account: ucet, folder: 'INBOX', uid: r.uid, indexes: '0,1,2,3,4', name: 'prilohy' })}`);
    assert.equal(zip.status, 200);
    const bajty = await (await fetch(`${m.zaklad}/api/attachments/zip?${q({ account: ucet, folder: 'INBOX', uid: r.uid, indexes: '0,1,2,3,4', name: 'prilohy', klic: m.klic })}`)).arrayBuffer();
    const jmena = Object.keys(unzipSync(new Uint8Array(bajty)));
    assert.equal(jmena.length, 5);
    for (const j of jmena) {
      assert.ok(j !== '.' && j !== '..' && !j.includes('/') && !j.includes('\\') && Buffer.byteLength(j) <= 255, JSON.stringify(j.slice(0, 50)));
    }
  });

  test('the engine neither restarted nor outgrew its memory', async () => {
    assert.equal(m.dite.exitCode, null);
    assert.equal((await m.zadost('/api/health')).status, 200);
    const spicka = Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${m.dite.pid}/status`, 'utf8'))[1]);
    assert.ok(spicka < 1024 * 1024, `peak memory ${Math.round(spicka / 1024)} MB`);
    assert.doesNotMatch(m.vystup(), /neošetřen/);
  });
});

// A server that greets and offers no STARTTLS: only what a client needs to learn that.
async function serverBezSifrovani() {
  const server = net.createServer((s) => {
    s.on('error', () => {});
    s.write('* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN LOGIN] ready\r\n');
    s.on('data', (d) => {
      for (const radek of d.toString().split('\r\n').filter(Boolean)) {
        const [tag, prikaz] = radek.split(' ');
        if (/^capability$/i.test(prikaz)) s.write(`* CAPABILITY IMAP4rev1 AUTH=PLAIN LOGIN\r\n${tag} OK done\r\n`);
        else if (/^logout$/i.test(prikaz)) s.end(`* BYE\r\n${tag} OK bye\r\n`);
        else s.write(`${tag} BAD nope\r\n`);
      }
    });
  });
  await new Promise((h) => server.listen(0, '127.0.0.1', h));
  return server;
}

test('a server without encryption: the sign-in check says so, and a saved account shows as failing', async () => {
  const server = await serverBezSifrovani();
  const m = await spustMotor();
  try {
    const formular = { user: 'alena', pass: 'heslo-bez-tls', host: '127.0.0.1', port: server.address().port, secure: false };
    const overeni = await m.api('/api/accounts/overit', { metoda: 'POST', telo: formular });
    assert.deepEqual([overeni.ok, overeni.duvod], [false, 'bez-sifrovani']);
    const { id } = await m.api('/api/accounts', { metoda: 'POST', telo: formular });
    const slozky = await m.zadost(`/api/folders?account=${id}`);
    assert.equal(slozky.status, 502, slozky.text);
    assert.match(slozky.json.error, /šifrované spojení/);
    const stav = await m.api(`/api/status?account=${id}`);
    assert.notEqual(stav.state, 'online');
    assert.match(stav.connError, /šifrované spojení/);
  } finally {
    await m.zastav();
    server.close();
  }
});
