'use strict';
// Commands on given UIDs: the server is asked for news only when a UID is newer than what the
// connection's SELECT knew, and a selection of a whole large folder does not break the check.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { SpravaSpojeni } = require('../src/imap/spojeni.cjs');

function spravaSKlientem({ uidNext = 100, vybiraZnovu = false } = {}) {
  const k = {
    mailbox: { path: 'INBOX', uidNext },
    pocetNoop: 0,
    async getMailboxLock(cesta) {
      // a lock on a folder not selected selects it: the connection gets a new mailbox object
      if (vybiraZnovu) this.mailbox = { path: cesta, uidNext };
      return { release() {} };
    },
    async noop() {
      this.pocetNoop++;
    },
  };
  const s = new SpravaSpojeni({ ucty: { priZmene() {} }, klicenka: {} });
  s.klient = async () => k;
  return { s, k };
}

test('a UID command asks the server for news only for UIDs newer than the SELECT knew', async () => {
  const velky = Array.from({ length: 300000 }, (_, i) => i + 1);
  for (const [popis, uidy, volby, cekam] of [
    ['known UIDs', [5, 99], {}, 0],
    ['a UID delivered since the SELECT', [5, 100], {}, 1],
    ['a whole large folder at once', velky, {}, 1],
    ['no UIDs named', null, {}, 0],
    ['the lock selected the folder just now', [500], { vybiraZnovu: true }, 0],
  ]) {
    const { s, k } = spravaSKlientem(volby);
    const vysledek = await s.veSlozce('u1', 'INBOX', async () => 'hotovo', uidy ? { uidy } : {});
    assert.equal(vysledek, 'hotovo', popis);
    assert.equal(k.pocetNoop, cekam, popis);
  }
});
