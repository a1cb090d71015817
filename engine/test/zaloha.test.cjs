'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { unzipSync, strFromU8 } = require('fflate');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { fixtura, vyrobZpravu } = require('./seminko.cjs');
const { cestaVArchivu } = require('../src/zaloha/zaloha.cjs');

const HESLO = 'heslo-zaloha-6Hn';

test('a backup zip of a Dovecot account holds every message byte-identical, and as mbox one file per folder', async () => {
  const d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: HESLO }] });
  let m;
  try {
    await d.sNim('alena', async (k) => {
      for (const f of ['prilohy.eml', 'cestina.eml', 'vnorena.eml']) await k.append('INBOX', fixtura(f));
      await k.mailboxCreate('Projekty/Stavba');
      for (let i = 0; i < 30; i++) await k.append('Projekty/Stavba', vyrobZpravu(i));
    });
    const naServeru = new Map();
    await d.sNim('alena', async (k) => {
      for (const s of ['INBOX', 'Projekty/Stavba']) {
        const zamek = await k.getMailboxLock(s);
        try {
          for await (const z of k.fetch('1:*', { uid: true, source: true })) naServeru.set(`${s}/${z.uid}.eml`, z.source);
        } finally {
          zamek.release();
        }
      }
    });
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
    const { id } = await m.api('/api/accounts', { metoda: 'POST', telo: { user: 'alena', pass: HESLO, host: '127.0.0.1', port: d.portTls, secure: true } });
    const zalohuj = async (format) => {
      const dir = docasnaSlozka();
      await m.api(`/api/backup/start?account=${id}`, { metoda: 'POST', telo: { dir, format } });
      assert.equal((await m.zadost(`/api/backup/start?account=${id}`, { metoda: 'POST', telo: { dir, format } })).status, 409);
      let stav;
      for (let i = 0; i < 300; i++) {
        stav = await m.api('/api/backup/status');
        if (!stav.bezi) break;
        await new Promise((h) => setTimeout(h, 100));
      }
      assert.equal(stav.bezi, false);
      assert.equal(stav.chyba, null);
      assert.deepEqual(stav.chyby, []);
      assert.equal(stav.ulozeno, 33);
      assert.equal(stav.celkem, 33);
      return unzipSync(fs.readFileSync(stav.archiv));
    };
    const eml = await zalohuj('eml');
    assert.deepEqual(Object.keys(eml).sort(), [...naServeru.keys()].sort());
    for (const [jmeno, zdroj] of naServeru) assert.ok(Buffer.from(eml[jmeno]).equals(zdroj), jmeno);
    const mbox = await zalohuj('mbox');
    assert.deepEqual(Object.keys(mbox).sort(), ['INBOX.mbox', 'Projekty/Stavba.mbox']);
    // A folder name cannot lead out of the archive when it is unpacked.
    for (const [slozka, oddelovac] of [['../../etc', '/'], ['..', '.'], ['a\\..\\b', '/']]) {
      assert.ok(!cestaVArchivu(slozka, oddelovac).split(/[\\/]/).includes('..'), slozka);
    }
    assert.equal((strFromU8(mbox['Projekty/Stavba.mbox']).match(/^From MAILER-DAEMON /gm) || []).length, 30);
  } finally {
    if (m) await m.zastav();
    await d.zastav();
  }
});
