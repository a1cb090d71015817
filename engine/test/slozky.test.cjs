'use strict';
// Folder operations against the cached rows: what a rename takes from the cache and what it leaves.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { DatabaseSync } = require('node:sqlite');
const { spustMotor } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { zalozZvlastni, vyrobZpravu } = require('./seminko.cjs');

test('a rename drops the cached rows of the folder and its subfolders only, whatever the names hold', async () => {
  const SLOZKY = ['Projekty', 'Projekty/Stare', 'Projekty2', 'ProjektyX/Dalsi', 'A_B', 'A_B/Pod', 'AxB', 'A%', 'AZ'];
  const d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: 'heslo-slozky-1' }] });
  const m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
  try {
    await d.sNim('alena', async (k) => {
      await zalozZvlastni(k);
      for (const [i, s] of SLOZKY.entries()) {
        await k.mailboxCreate(s);
        await k.append(s, vyrobZpravu(i));
      }
    });
    const { id } = await m.api('/api/accounts', { metoda: 'POST', telo: { user: 'alena', pass: 'heslo-slozky-1', host: '127.0.0.1', port: d.portTls, secure: true } });
    await m.api(`/api/folders?account=${id}`);
    for (const s of SLOZKY) await m.api(`/api/messages?${new URLSearchParams({ account: id, folder: s })}`);
    const vCache = () => {
      const db = new DatabaseSync(path.join(m.data, 'mail.db'), { readOnly: true });
      try {
        return db.prepare('SELECT DISTINCT slozka FROM zpravy WHERE ucet = ? ORDER BY slozka').all(id).map((r) => r.slozka);
      } finally {
        db.close();
      }
    };
    assert.deepEqual(vCache(), [...SLOZKY].sort());
    const prejmenuj = (z, na) => m.api(`/api/folder/rename?account=${id}`, { metoda: 'POST', telo: { path: z, newPath: na } });
    await prejmenuj('Projekty', 'Hotove');
    await prejmenuj('A_B', 'Hotove2');
    await prejmenuj('A%', 'Hotove3');
    assert.deepEqual(vCache(), ['AZ', 'AxB', 'Projekty2', 'ProjektyX/Dalsi']);
  } finally {
    await m.zastav();
    await d.zastav();
  }
});
