'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const forge = require('node-forge');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');

function pfx(adresa, heslo) {
  const klice = forge.pki.rsa.generateKeyPair({ bits: 1024, e: 0x10001 });
  const cert = forge.pki.createCertificate();
  cert.publicKey = klice.publicKey;
  cert.serialNumber = '02';
  cert.validity.notBefore = new Date(Date.now() - 86400000);
  cert.validity.notAfter = new Date(Date.now() + 86400000);
  cert.setSubject([{ name: 'commonName', value: 'Alena' }, { name: 'emailAddress', value: adresa }]);
  cert.setIssuer([{ name: 'commonName', value: 'Alena' }]);
  cert.sign(klice.privateKey, forge.md.sha256.create());
  return Buffer.from(forge.asn1.toDer(forge.pkcs12.toPkcs12Asn1(klice.privateKey, [cert], heslo, { algorithm: '3des' })).getBytes(), 'binary').toString('base64');
}

test('a settings file moves accounts, rules, labels and records to a fresh engine, only with the right password', async () => {
  const HESLO_UCTU = 'tajne-heslo-uctu-Q81x';
  const HESLO_SOUBORU = 'heslo souboru 2026';
  const a = await spustMotor();
  const b = await spustMotor();
  try {
    const { id } = await a.api('/api/accounts', { metoda: 'POST', telo: { user: 'alena@example.cz', pass: HESLO_UCTU, host: 'imap.example.cz', port: 993, label: 'Práce' } });
    await a.api(`/api/rules?account=${id}`, { metoda: 'POST', telo: { pattern: 'obchod.cz', subject: '', target: 'Obchod' } });
    await a.api('/api/labels', { metoda: 'POST', telo: { name: 'K vyřízení', color: '#ef4444', druh: 'stav' } });
    // Custom details leave only when marked `ven`; the private ones stay on this computer.
    const udajeJany = [
      { druh: 'email', stitek: 'prace', hodnota: 'jana@example.cz' },
      { druh: 'vlastni', stitek: 'Rodné číslo', hodnota: 'RC-855101-1234' },
      { druh: 'vlastni', stitek: 'PIN', hodnota: 'PIN-4821', ven: false },
      { druh: 'vlastni', stitek: 'Přezdívka', hodnota: 'Janička', ven: true },
    ];
    await a.api('/api/kontakty', { metoda: 'POST', telo: { jmeno: 'Jana', prijmeni: 'Nová', udaje: udajeJany } });
    await a.api('/api/kabatky/modry', { metoda: 'PUT', telo: { nazev: 'Modrý' } });
    await a.api('/api/signing/pfx', { metoda: 'POST', telo: { account: id, pfx: pfx('alena@example.cz', 'heslo-certifikatu-7'), password: 'heslo-certifikatu-7' } });

    const kam = path.join(docasnaSlozka(), 'korvelin-nastaveni.kvln');
    const kratke = await a.zadost('/api/prenos/vyvez', { metoda: 'POST', telo: { kam, heslo: 'kratke123' } });
    assert.equal(kratke.status, 400);
    assert.equal(fs.existsSync(kam), false);
    const vyvoz = await a.api('/api/prenos/vyvez', { metoda: 'POST', telo: { kam, heslo: HESLO_SOUBORU, kontakty: true, kalendar: true, certifikaty: true, volby: { 'korvelin.layout': 'side' } } });
    assert.equal(vyvoz.podpisyBezCertifikatu, 0);
    assert.equal(vyvoz.cesta, kam);
    const bajty = fs.readFileSync(kam);
    assert.equal(vyvoz.velikost, bajty.length);
    for (const tajne of [HESLO_UCTU, HESLO_SOUBORU, 'heslo-certifikatu-7', 'jana@example.cz', 'Modrý', 'obchod.cz']) {
      assert.equal(bajty.includes(Buffer.from(tajne)), false, tajne);
    }

    const nahled = await b.api('/api/prenos/nahled', { metoda: 'POST', telo: { odkud: kam } });
    assert.equal(nahled.shrnuti.hesla, true);
    assert.deepEqual([nahled.shrnuti.ucty, nahled.shrnuti.pravidla, nahled.shrnuti.kontakty], [1, 1, 1]);
    assert.deepEqual(nahled.plan, [{ adresa: 'alena@example.cz', server: 'imaps://imap.example.cz:993', jeTu: false }]);

    const spatne = await b.api('/api/prenos/pouzij', { metoda: 'POST', telo: { odkud: kam, heslo: 'jine heslo souboru' } });
    assert.equal(spatne.chyba, 'spatneHeslo');
    assert.deepEqual(await b.api('/api/accounts'), []);

    const hotovo = await b.api('/api/prenos/pouzij', { metoda: 'POST', telo: { odkud: kam, heslo: HESLO_SOUBORU } });
    assert.equal(hotovo.chyba, undefined);
    assert.deepEqual([hotovo.vysledek.uctyPridane, hotovo.vysledek.pravidla, hotovo.vysledek.stitky, hotovo.vysledek.kontaktyPridane, hotovo.vysledek.kabatky], [1, 1, 1, 1, 1]);
    assert.deepEqual(hotovo.volby, { 'korvelin.layout': 'side' });
    const [ucet] = await b.api('/api/accounts');
    assert.deepEqual([ucet.user, ucet.label], ['alena@example.cz', 'Práce']);
    assert.equal(hotovo.vysledek.podpisyNeprenesene, 0);
    assert.equal(ucet.signing.name, 'Alena');
    assert.equal((await b.api('/api/signing/test', { metoda: 'POST', telo: { account: ucet.id } })).ok, true);
    assert.deepEqual((await b.api(`/api/rules?account=${ucet.id}`)).map((r) => r.pattern), ['obchod.cz']);
    const [jana] = await b.api('/api/kontakty');
    assert.equal(jana.prijmeni, 'Nová');
    assert.deepEqual(jana.udaje.map((u) => u.hodnota), ['jana@example.cz', 'Janička']);
    assert.deepEqual((await a.api('/api/kontakty'))[0].udaje.map((u) => u.hodnota), udajeJany.map((u) => u.hodnota));

    for (const [obsah, chyba] of [['', 'prazdny'], ['nejaky text', 'cizi'], [JSON.stringify({ format: 'korvelin-nastaveni', verze: 99 }), 'novejsi']]) {
      assert.equal((await b.api('/api/prenos/nahled-obsahu', { metoda: 'POST', telo: { obsah } })).chyba, chyba, chyba);
    }
  } finally {
    await a.zastav();
    await b.zastav();
  }
});

// A settings file as someone other than the program writes it: the format is no secret, so whoever
// chooses the password can write any clear part and any content.
const kanonicky = (v) => (Array.isArray(v) ? `[${v.map(kanonicky).join(',')}]`
  : v && typeof v === 'object' ? `{${Object.keys(v).sort().map((k) => `${JSON.stringify(k)}:${kanonicky(v[k])}`).join(',')}}` : JSON.stringify(v));

function ciziSoubor({ verze, obsah, plan, heslo, N = 1 << 15, r = 8, p = 1, delkaTagu = 16 }) {
  const crypto = require('node:crypto');
  const sul = crypto.randomBytes(16);
  const iv = crypto.randomBytes(12);
  const k = crypto.scryptSync(heslo, sul, 32, { N: 1 << 15, r: 8, p: 1, maxmem: 64 * 1024 * 1024 });
  const soubor = {
    format: 'korvelin-nastaveni', verze, vytvoreno: new Date().toISOString(),
    shrnuti: { ucty: obsah.ucty.length, pravidla: 0, stitky: 0, volby: 0, datovky: 0, kalendar: 0, kontakty: 0, kabatky: 0, suplik: 0, hesla: true },
    plan,
    sifra: { kdf: { nazev: 'scrypt', N, r, p, sul: sul.toString('base64') }, iv: iv.toString('base64') },
  };
  if (verze >= 2) soubor.sifra.kontrola = crypto.createHmac('sha256', k).update('korvelin-nastaveni: heslo').digest('base64');
  const sifra = crypto.createCipheriv('aes-256-gcm', k, iv);
  if (verze >= 2) sifra.setAAD(Buffer.from(kanonicky(soubor)));
  const data = Buffer.concat([sifra.update(JSON.stringify(obsah)), sifra.final()]);
  soubor.sifra.tag = sifra.getAuthTag().subarray(0, delkaTagu).toString('base64');
  soubor.sifra.data = data.toString('base64');
  return JSON.stringify(soubor);
}

test('a settings file is trusted only as a whole: no changed clear part, short tag, costly derivation or hidden server', async () => {
  const HESLO = 'heslo souboru 2026';
  const m = await spustMotor();
  try {
    const { id } = await m.api('/api/accounts', { metoda: 'POST', telo: { user: 'alena@example.cz', pass: 'heslo-uctu-1', host: 'imap.example.cz', port: 993, smtpHost: 'smtp.example.cz', smtpPort: 465 } });
    const obsahS = (zaznam) => ({ ucty: [{ puvodniId: 'x', zaznam: { user: 'alena@example.cz', port: 993, secure: true, ...zaznam }, heslo: 'heslo-uctu-1', certifikat: null }], pravidla: [], stitky: [], blokovane: [], kabatky: [], suplik: [], kontakty: [], kalendar: [], volby: {} });
    const zly = obsahS({ host: 'zly.example.net' });
    const pouzij = (obsah, heslo = HESLO) => m.api('/api/prenos/pouzij-obsah', { metoda: 'POST', telo: { obsah, heslo, prepsatExistujici: true } });
    const nahled = async (obsah) => (await m.api('/api/prenos/nahled-obsahu', { metoda: 'POST', telo: { obsah } })).plan;

    // The program's own file, exported here, then changed by someone without the password.
    const kam = path.join(docasnaSlozka(), 'nastaveni.kvln');
    fs.writeFileSync(kam, 'stary obsah', { mode: 0o644 });
    await m.api('/api/prenos/vyvez', { metoda: 'POST', telo: { kam, heslo: HESLO } });
    assert.equal(fs.statSync(kam).mode & 0o777, 0o600);
    const vlastni = fs.readFileSync(kam, 'utf8');
    const zmeneny = (fn) => { const s = JSON.parse(vlastni); fn(s); return JSON.stringify(s); };

    const pripady = [
      { co: 'a clear plan that hides a server change', obsah: ciziSoubor({ verze: 2, obsah: zly, plan: [{ adresa: 'alena@example.cz', server: 'imaps://imap.example.cz:993 smtps://smtp.example.cz:465' }], heslo: HESLO }), chyba: 'pozmeneny' },
      { co: 'an old-format file that hides a server change', obsah: ciziSoubor({ verze: 1, obsah: zly, plan: [{ adresa: 'alena@example.cz', server: 'imap.example.cz' }], heslo: HESLO }), chyba: 'pozmeneny' },
      { co: 'the program\'s file with its summary changed', obsah: zmeneny((s) => { s.shrnuti.ucty = 0; }), chyba: 'pozmeneny' },
      { co: 'the program\'s file with its plan changed', obsah: zmeneny((s) => { s.plan[0].server = 'imaps://imap.example.cz:993'; }), chyba: 'pozmeneny' },
      { co: 'the program\'s file turned into the old format', obsah: zmeneny((s) => { s.verze = 1; }), chyba: 'spatneHeslo' },
      ...[12, 8, 4].map((delkaTagu) => ({ co: `a tag cut to ${delkaTagu} bytes`, obsah: ciziSoubor({ verze: 1, obsah: zly, plan: [{ adresa: 'alena@example.cz', server: 'zly.example.net' }], heslo: HESLO, delkaTagu }), chyba: 'nelzeCist' })),
      ...[{ N: 1 << 20 }, { N: 1 << 15, r: 16 }, { N: 1 << 15, p: 4 }, { N: 1000 }].map((kdf) => ({ co: `key derivation ${JSON.stringify(kdf)}`, obsah: ciziSoubor({ verze: 1, obsah: zly, plan: [{ adresa: 'alena@example.cz', server: 'zly.example.net' }], heslo: HESLO, ...kdf }), chyba: 'nelzeCist' })),
    ];
    for (const { co, obsah, chyba } of pripady) assert.equal((await pouzij(obsah)).chyba, chyba, co);
    assert.equal((await pouzij(vlastni, 'jine heslo souboru')).chyba, 'spatneHeslo');
    assert.deepEqual((await m.api('/api/accounts')).map((u) => [u.host, u.smtpHost]), [['imap.example.cz', 'smtp.example.cz']]);

    // Where the password would go shows in the preview, outgoing server included.
    const jinySmtp = ciziSoubor({ verze: 2, obsah: obsahS({ host: 'imap.example.cz', smtpHost: 'zly.example.net', smtpPort: 465 }), plan: [{ adresa: 'alena@example.cz', server: 'imaps://imap.example.cz:993 smtps://zly.example.net:465' }], heslo: HESLO });
    assert.deepEqual(await nahled(jinySmtp), [{ adresa: 'alena@example.cz', server: 'imaps://imap.example.cz:993 smtps://zly.example.net:465', jeTu: true, dosavadniServer: 'imaps://imap.example.cz:993 smtps://smtp.example.cz:465' }]);

    // A file of the previous format still imports; its preview named only the incoming server, so
    // the rest of where the password goes stays as it is here.
    const stary = ciziSoubor({ verze: 1, obsah: obsahS({ host: 'imap.example.cz', smtpHost: 'zly.example.net', label: 'Ze starého souboru' }), plan: [{ adresa: 'alena@example.cz', server: 'imap.example.cz' }], heslo: HESLO });
    assert.deepEqual(await nahled(stary), [{ adresa: 'alena@example.cz', server: 'imap.example.cz', jeTu: true }]);
    assert.equal((await pouzij(stary)).vysledek.uctyAktualizovane, 1);
    const [ucet] = await m.api('/api/accounts');
    assert.deepEqual([ucet.id, ucet.label, ucet.host, ucet.smtpHost], [id, 'Ze starého souboru', 'imap.example.cz', 'smtp.example.cz']);

    // The derivation runs beside the engine's other work, not in its way.
    const pomale = Array.from({ length: 4 }, () => pouzij(vlastni, 'jine heslo souboru').then(() => 'import'));
    assert.equal(await Promise.race([...pomale, m.api('/api/accounts').then(() => 'ucty')]), 'ucty');
    await Promise.all(pomale);
  } finally {
    await m.zastav();
  }
});

test('store maintenance reports sizes, compacts and drops old bodies', async () => {
  const m = await spustMotor();
  try {
    const stav = await m.api('/api/udrzba/stav');
    for (const pole of ['soubor', 'tela', 'telaPocet', 'volne', 'hledani']) assert.equal(typeof stav[pole], 'number', pole);
    assert.ok(stav.soubor > 0);
    const zrychleno = await m.api('/api/udrzba/zrychlit', { metoda: 'POST' });
    assert.ok(zrychleno.pred > 0 && zrychleno.po > 0);
    assert.equal((await m.api('/api/udrzba/uvolnit', { metoda: 'POST', telo: { dni: 182 } })).zahozeno, 0);
    assert.equal((await m.zadost('/api/udrzba/uvolnit', { metoda: 'POST', telo: { dni: 0 } })).status, 400);
  } finally {
    await m.zastav();
  }
});

test('recognised pages are kept per folder, read back in order, and outlive the clean-up of the temporary copies', async () => {
  const m = await spustMotor();
  try {
    const { id } = await m.api('/api/accounts', { metoda: 'POST', telo: { user: 'alena@example.cz', pass: 'heslo-ocr-1', host: 'imap.example.cz' } });
    const q = (o) => new URLSearchParams({ account: id, ...o }).toString();
    // Sent as the page does: a JSON body without a Content-Type.
    const strana = (folder, cislo, text) => fetch(`${m.zaklad}/api/ocr/strana?${q({})}`, { method: 'POST', headers: { Authorization: `Bearer ${m.klic}` }, body: JSON.stringify({ folder, uid: 7, index: 0, strana: cislo, text }) });
    assert.equal((await strana('INBOX', 2, 'druhá')).status, 200);
    await strana('INBOX', 1, 'první');
    await strana('Archiv', 1, 'jiná složka');
    assert.deepEqual((await m.api(`/api/ocr/text?${q({ folder: 'INBOX', uid: 7, index: 0 })}`)).strany, [{ strana: 1, text: 'první' }, { strana: 2, text: 'druhá' }]);
    assert.deepEqual((await m.api(`/api/ocr/text?${q({ folder: 'Archiv', uid: 7, index: 0 })}`)).strany, [{ strana: 1, text: 'jiná složka' }]);
    const { cesta } = await m.api(`/api/ocr/obrazek?${q({})}`, { metoda: 'POST', telo: { folder: '../../x', uid: 7, index: 0, data: 'data:image/png;base64,iVBORw0KGgo=' } });
    assert.ok(cesta.startsWith(path.join(m.data, 'ocr') + path.sep), cesta);
    assert.equal((await m.zadost(`/api/ocr/obrazek?${q({})}`, { metoda: 'POST', telo: { folder: 'INBOX', uid: 7, index: 0, data: 'data:text/html;base64,PHA+' } })).status, 400);
    await m.api(`/api/ocr/uklid?${q({})}`, { metoda: 'POST', telo: { uid: 7, index: 0 } });
    assert.equal(fs.existsSync(cesta), false);
    // the copy goes, the recognised pages stay for the next opening
    assert.deepEqual((await m.api(`/api/ocr/text?${q({ folder: 'INBOX', uid: 7, index: 0 })}`)).strany, [{ strana: 1, text: 'první' }, { strana: 2, text: 'druhá' }]);
    assert.deepEqual((await m.api(`/api/ocr/text?${q({ folder: 'Archiv', uid: 7, index: 0 })}`)).strany, [{ strana: 1, text: 'jiná složka' }]);
  } finally {
    await m.zastav();
  }
});

test('contacts: remembered addresses, duplicates, merging, keeping apart; stationery and snippets as saved', async () => {
  const m = await spustMotor();
  try {
    const uloz = (k) => m.api('/api/kontakty', { metoda: 'POST', telo: k });
    const email = (hodnota) => ({ druh: 'email', stitek: 'prace', hodnota });
    const a = await uloz({ jmeno: 'Jana', prijmeni: 'Nová', udaje: [email('jana@example.cz'), { druh: 'tel', stitek: 'mobil', hodnota: '  ' }], skupiny: ['Práce'] });
    assert.ok(a.id > 0);
    assert.deepEqual(a.udaje.map((u) => u.druh), ['email']);
    const b = await uloz({ jmeno: '', prijmeni: '', organizace: 'Nová s.r.o.', udaje: [email('JANA@example.cz'), { druh: 'tel', stitek: 'prace', hodnota: '+420 123' }], skupiny: ['Firmy'] });
    assert.equal((await m.zadost('/api/kontakty', { metoda: 'POST', telo: { jmeno: ' ', udaje: [] } })).status, 400);
    await m.api('/api/kontakty/zapamatuj', { metoda: 'POST', telo: { tokeny: ['"Petr Malý" <petr@example.cz>', 'jana@example.cz', 'bez zavináče'] } });
    const vse = await m.api('/api/kontakty');
    assert.deepEqual(vse.map((k) => [k.jmeno, k.prijmeni]).slice(-1), [['Petr', 'Malý']]);
    assert.equal(vse.length, 3);

    const [skupina] = await m.api('/api/kontakty/duplicity');
    assert.deepEqual([skupina.druh, skupina.hodnota, skupina.kontakty.map((k) => k.id)], ['email', 'jana@example.cz', [a.id, b.id]]);
    const { kontakt } = await m.api('/api/kontakty/slouc', { metoda: 'POST', telo: { cile: [a.id, b.id], popisky: {} } });
    assert.deepEqual([kontakt.id, kontakt.organizace, kontakt.udaje.length, kontakt.skupiny], [a.id, 'Nová s.r.o.', 2, ['Práce', 'Firmy']]);
    assert.deepEqual(await m.api('/api/kontakty/duplicity'), []);
    assert.deepEqual(await m.api('/api/kontakty/skupiny'), ['Firmy', 'Práce']);

    const c = await uloz({ jmeno: 'Jana', prijmeni: 'Nová', udaje: [email('jana.nova@jinde.cz')] });
    assert.equal((await m.api('/api/kontakty/duplicity')).length, 1);
    await m.api('/api/kontakty/oddelene', { metoda: 'POST', telo: { cile: [c.id, a.id] } });
    assert.deepEqual(await m.api('/api/kontakty/duplicity'), []);
    assert.deepEqual(await m.api('/api/kontakty/navrhy'), { cekajici: [] });

    await m.api('/api/kabatky/modry', { metoda: 'PUT', telo: { nazev: 'Modrý', html: '<div>{obsah}</div>', ucty: [] } });
    await m.api('/api/suplik/pozdrav', { metoda: 'PUT', telo: { nazev: 'Pozdrav', predmet: 'Ahoj', telo: 'Zdravím', kabatek: 'modry' } });
    assert.deepEqual((await m.api('/api/kabatky')).map((k) => [k.id, k.nazev]), [['modry', 'Modrý']]);
    const [zasoba] = await m.api('/api/suplik');
    assert.deepEqual([zasoba.id, zasoba.predmet, typeof zasoba.zmeneno], ['pozdrav', 'Ahoj', 'number']);
    await m.api('/api/suplik/pozdrav', { metoda: 'DELETE' });
    assert.deepEqual(await m.api('/api/suplik'), []);
  } finally {
    await m.zastav();
  }
});
