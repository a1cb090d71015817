'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { DatabaseSync } = require('node:sqlite');
const { spustMotor } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { vyrobZpravu, zalozZvlastni } = require('./seminko.cjs');

const HESLO = 'heslo-uklid-3Gb';
const DEN_MS = 24 * 3600 * 1000;

test('the Trash clean-up deletes only what has been there longer than the set days, counted from when it was first seen', async () => {
  const d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: HESLO }] });
  let m;
  try {
    await d.sNim('alena', async (imap) => {
      await zalozZvlastni(imap);
      for (let i = 0; i < 3; i++) await imap.append('Trash', vyrobZpravu(i, { predmet: `Stara ${i}` }));
      await imap.append('Junk', vyrobZpravu(9, { predmet: 'Spam' }));
    });
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
    const { id } = await m.api('/api/accounts', { metoda: 'POST', telo: { user: 'alena', pass: HESLO, host: '127.0.0.1', port: d.portTls, secure: true } });
    await m.api(`/api/folders?account=${id}`);
    assert.deepEqual(await m.api(`/api/uklid?account=${id}`), { trash: 'Trash', junk: 'Junk', dny: { trash: 0, junk: 0 } });
    assert.equal((await m.zadost('/api/uklid', { metoda: 'PUT', telo: { account: id, kde: 'trash', dny: 10000 } })).status, 400);
    assert.deepEqual(await m.api('/api/uklid', { metoda: 'PUT', telo: { account: id, kde: 'trash', dny: 30 } }), { dny: 30 });
    // First run: everything is newly seen, nothing goes.
    assert.deepEqual(await m.api('/api/uklid/ted', { metoda: 'POST', telo: { account: id } }), { smazano: 0 });
    // Two of them have now been in the Trash for 40 days (the engine's store, changed beside it).
    const db = new DatabaseSync(path.join(m.data, 'mail.db'));
    db.exec('PRAGMA busy_timeout = 5000');
    db.prepare("UPDATE uklid_videno SET od = od - ? WHERE uid IN (SELECT uid FROM zpravy WHERE ucet = ? AND slozka = 'Trash' AND predmet IN ('Stara 0', 'Stara 1'))").run(40 * DEN_MS, id);
    db.close();
    assert.deepEqual(await m.api('/api/uklid/ted', { metoda: 'POST', telo: { account: id } }), { smazano: 2 });
    const zbylo = {};
    await d.sNim('alena', async (imap) => {
      for (const s of ['Trash', 'Junk']) {
        const zamek = await imap.getMailboxLock(s);
        try {
          zbylo[s] = [];
          for await (const z of imap.fetch('1:*', { envelope: true })) zbylo[s].push(z.envelope.subject);
        } finally {
          zamek.release();
        }
      }
    });
    assert.deepEqual(zbylo, { Trash: ['Stara 2'], Junk: ['Spam'] });
  } finally {
    if (m) await m.zastav();
    await d.zastav();
  }
});
