'use strict';
// Without a Secret Service the keyring library falls back to the kernel keyring, which forgets
// everything at the next boot. A stand-in with the library's documented behaviour shows that no
// password goes there and that the user is told why.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { Klicenka } = require('../src/ucty/klicenka.cjs');

// The library on a machine where no Secret Service runs: entries pinned to it fail as the real
// one does on a bus without the service; unpinned entries use the kernel keyring.
function knihovnaBezSluzby() {
  const jadro = new Map();
  class AsyncEntry {
    constructor(sluzba, jmeno, volby) {
      this.klic = `${sluzba}/${jmeno}`;
      this.obchod = volby?.linux?.store || 'auto';
      if (this.obchod === 'secret-service') {
        throw Object.assign(new Error('Platform failure: DBus error: The name org.freedesktop.secrets was not provided by any .service files'), { code: 'GenericFailure' });
      }
    }
    async setPassword(heslo) { jadro.set(this.klic, heslo); }
    async getPassword() { return jadro.get(this.klic) ?? null; }
    async deletePassword() { return jadro.delete(this.klic); }
  }
  return { jadro, modul: () => ({ AsyncEntry }) };
}

test('without a Secret Service no password is kept in the kernel keyring, and the answer says why', async () => {
  const { jadro, modul } = knihovnaBezSluzby();
  // A copy an earlier version left there for the same login.
  jadro.set('cz.test.klicenka/isds:jan.novak', 'stare-heslo');
  const k = new Klicenka({ sluzba: 'cz.test.klicenka', modul });
  const pripady = [
    ['account password', () => k.uloz('a1', 'tajne-1')],
    ['data-box password', () => k.uloz('jan.novak', 'tajne-2', 'isds')],
    ['reading a password', () => k.nacti('a1')],
  ];
  for (const [nazev, krok] of pripady) {
    await assert.rejects(krok(), (err) => {
      assert.equal(err.status, 503, nazev);
      assert.equal(err.kod, 'keyring.notRunning', nazev);
      assert.match(err.message, /Neběží žádná klíčenka/);
      assert.match(err.message, /po restartu počítače ztratila/);
      return true;
    }, nazev);
  }
  assert.deepEqual([...jadro.keys()], [], 'a login that was not saved left its password behind');
});
