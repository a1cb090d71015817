'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const forge = require('node-forge');
const { DatabaseSync } = require('node:sqlite');
const { AsyncEntry } = require('@napi-rs/keyring');
const { spustMotor } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { vyrobZpravu, zalozZvlastni } = require('./seminko.cjs');
const { SLUZBA } = require('../src/ucty/klicenka.cjs');

function pfx(adresa, heslo) {
  const klice = forge.pki.rsa.generateKeyPair({ bits: 1024, e: 0x10001 });
  const cert = forge.pki.createCertificate();
  cert.publicKey = klice.publicKey;
  cert.serialNumber = '02';
  cert.validity.notBefore = new Date(Date.now() - 86400000);
  cert.validity.notAfter = new Date(Date.now() + 86400000);
  cert.setSubject([{ name: 'emailAddress', value: adresa }]);
  cert.setIssuer([{ name: 'emailAddress', value: adresa }]);
  cert.sign(klice.privateKey, forge.md.sha256.create());
  return Buffer.from(forge.asn1.toDer(forge.pkcs12.toPkcs12Asn1(klice.privateKey, [cert], heslo, { algorithm: '3des' })).getBytes(), 'binary').toString('base64');
}

// Every file under the folder, relative to it.
function soubory(koren) {
  const vysledek = [];
  const projdi = (d) => {
    for (const z of fs.readdirSync(d, { withFileTypes: true })) {
      const cesta = path.join(d, z.name);
      if (z.isDirectory()) projdi(cesta);
      else vysledek.push(path.relative(koren, cesta));
    }
  };
  projdi(koren);
  return vysledek;
}

describe('removing an account', () => {
  let d;
  let m;
  const UZIVATELE = [{ jmeno: 'alena', heslo: 'heslo-odebrani-1' }, { jmeno: 'bohous', heslo: 'heslo-odebrani-2' }];
  const q = (o) => new URLSearchParams(o).toString();

  before(async () => {
    d = await spustDovecot({ uzivatele: UZIVATELE.map((u) => ({ ...u })) });
    for (const u of UZIVATELE) {
      await d.sNim(u.jmeno, async (k) => {
        await zalozZvlastni(k);
        await k.mailboxCreate('Projekt');
        for (let i = 0; i < 5; i++) await k.append('INBOX', vyrobZpravu(i, { predmet: `Pozvanka ${u.jmeno} ${i}` }));
      });
    }
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
  });

  after(async () => {
    if (m) await m.zastav();
    if (d) await d.zastav();
  });

  test('leaves no row, file, secret or search hit of it, and the other account whole', async () => {
    const ids = {};
    for (const u of UZIVATELE) {
      ids[u.jmeno] = (await m.api('/api/accounts', { metoda: 'POST', telo: { user: u.jmeno, pass: u.heslo, host: '127.0.0.1', port: d.portTls, label: u.jmeno } })).id;
      await m.api(`/api/messages?${q({ account: ids[u.jmeno], folder: 'INBOX', limit: 50 })}`);
    }
    const id = ids.alena;
    // Cached bodies and the body index, a rule, a signing certificate and recognised text.
    const { messages } = await m.api(`/api/messages?${q({ account: id, folder: 'INBOX', limit: 50 })}`);
    await m.api(`/api/message?${q({ account: id, folder: 'INBOX', uid: messages[0].uid })}`);
    await m.api(`/api/rules?${q({ account: id })}`, { metoda: 'POST', telo: { pattern: '@example.cz', subject: '', target: 'Projekt' } });
    await m.api('/api/signing/pfx', { metoda: 'POST', telo: { account: id, pfx: pfx('alena@example.cz', 'heslo-pfx-9'), password: 'heslo-pfx-9' } });
    await m.api(`/api/ocr/strana?${q({ account: id })}`, { metoda: 'POST', telo: { folder: 'INBOX', uid: messages[0].uid, index: 0, strana: 1, text: 'rozpoznáno' } });

    const nalezene = async () => (await m.api(`/api/search/all?${q({ q: 'pozvanka', limit: 50 })}`)).messages.map((z) => z.account);
    assert.ok((await nalezene()).includes(id), 'found before the removal');
    const tajemstvi = ['ucet', 'certifikat'].map((druh) => new AsyncEntry(SLUZBA, `${druh}:${id}`));
    for (const t of tajemstvi) assert.ok(await t.getPassword(), 'secret kept before the removal');
    const predtim = soubory(m.data);
    assert.ok(predtim.some((f) => f.startsWith('certifikaty')) && predtim.some((f) => f.startsWith('ocr')));

    await m.api(`/api/accounts/${id}`, { metoda: 'DELETE' });

    assert.deepEqual(new Set(await nalezene()), new Set([ids.bohous]));
    assert.equal((await m.zadost(`/api/messages?${q({ account: id, folder: 'INBOX' })}`)).status, 404);
    for (const t of tajemstvi) assert.equal(await t.getPassword(), null, 'secret left in the keyring');
    const db = new DatabaseSync(path.join(m.data, 'mail.db'), { readOnly: true });
    try {
      const tabulky = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE '%ucet%' AND name NOT LIKE 'hledani_%'").all().map((r) => r.name);
      assert.ok(tabulky.includes('zpravy') && tabulky.includes('tela') && tabulky.includes('pravidla'));
      for (const t of tabulky) {
        assert.equal(db.prepare(`SELECT COUNT(*) AS n FROM "${t}" WHERE ucet = ?`).get(id).n, 0, `rows of the account left in ${t}`);
      }
      assert.equal(db.prepare('SELECT COUNT(*) AS n FROM ucty WHERE id = ?').get(id).n, 0);
      assert.ok(db.prepare('SELECT COUNT(*) AS n FROM zpravy WHERE ucet = ?').get(ids.bohous).n >= 5, 'the other account keeps its mail');
    } finally {
      db.close();
    }
    const potom = soubory(m.data);
    assert.deepEqual(potom.filter((f) => f.startsWith('certifikaty') || f.startsWith('ocr')), []);
    assert.ok(!potom.some((f) => f.includes(id)), 'a file named after the account is left');
  });
});
