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
    assert.deepEqual(nahled.plan, [{ adresa: 'alena@example.cz', server: 'imap.example.cz', jeTu: false }]);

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
