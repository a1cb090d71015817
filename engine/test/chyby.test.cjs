'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { AsyncEntry } = require('@napi-rs/keyring');
const { SLUZBA } = require('../src/ucty/klicenka.cjs');
const { chybaSpojeni, odmitnutiServeru } = require('../src/imap/chyby.cjs');
const { spustMotor } = require('./pomocnik.cjs');

// The page's offline detection looks for these fragments (and ECONN…/timed out in raw texts).
const VYPADEK = [/ENOTFOUND|ECONNREFUSED|ECONNRESET|ETIMEDOUT|timed out/i, /se nepodařilo najít\. Zkontroluj adresu serveru/, /neodpovídá\. Zkontroluj adresu a port/, /se přerušilo\.$/];
const jeVypadek = (text) => VYPADEK.some((r) => r.test(text));

test('mail-server failures in the form the page reads', () => {
  const kde = { host: 'imap.example.cz', ucet: 'Práce' };
  const pripady = [
    { err: Object.assign(new Error('getaddrinfo ENOTFOUND imap.example.cz'), { code: 'ENOTFOUND' }), kod: 'spojeni', vypadek: true },
    { err: Object.assign(new Error('connect ECONNREFUSED'), { code: 'ECONNREFUSED' }), kod: 'spojeni', vypadek: true },
    { err: Object.assign(new Error('Socket timeout'), { code: 'ETIMEDOUT' }), kod: 'spojeni', vypadek: true },
    { err: Object.assign(new Error('Unexpected close'), { code: 'ClosedAfterConnectText' }), kod: 'spojeni', vypadek: true },
    { err: Object.assign(new Error('Command failed'), { authenticationFailed: true, responseText: 'Authentication failed.' }), kod: 'prihlaseni', vypadek: false },
    { err: Object.assign(new Error('Command failed'), { responseText: 'Maximum number of connections from user+IP exceeded (mail_max_userip_connections=10)' }), kod: 'server.pretizeni', vypadek: false, ucet: 'Práce' },
    { err: Object.assign(new Error('Command failed'), { responseText: '[UNAVAILABLE] Too many simultaneous connections' }), kod: 'server.pretizeni', vypadek: false, ucet: 'Práce' },
    { err: Object.assign(new Error('self-signed certificate'), { code: 'DEPTH_ZERO_SELF_SIGNED_CERT' }), kod: 'tls', vypadek: false, text: 'Certifikát serveru imap.example.cz není důvěryhodný — spojení jsem nenavázal.' },
    // SMTP wraps the socket's code: ESOCKET, with the TLS code kept beside it.
    { err: Object.assign(new Error('certificate has expired'), { code: 'ESOCKET', originalCode: 'CERT_HAS_EXPIRED' }), kod: 'tls', vypadek: false, text: 'Certifikát serveru imap.example.cz vypršel — spojení jsem nenavázal.' },
    { err: Object.assign(new Error("Hostname/IP does not match certificate's altnames"), { code: 'ERR_TLS_CERT_ALTNAME_INVALID' }), kod: 'tls', vypadek: false, text: 'Certifikát serveru imap.example.cz patří jinému serveru — spojení jsem nenavázal.' },
  ];
  for (const p of pripady) {
    const ch = chybaSpojeni(p.err, kde);
    assert.ok(ch, p.err.message);
    assert.equal(ch.kod, p.kod, p.err.message);
    assert.equal(jeVypadek(ch.message), p.vypadek, ch.message);
    if (p.ucet) assert.equal(ch.navic.ucet, p.ucet);
    if (p.text) assert.equal(ch.message, p.text);
  }
  assert.equal(chybaSpojeni(new Error('something else'), kde), null);
  const odmitnuti = odmitnutiServeru(Object.assign(new Error('Command failed'), { responseStatus: 'NO', responseText: 'Mailbox has children' }), 'smazat složku');
  assert.deepEqual([odmitnuti.status, odmitnuti.kod, odmitnuti.message], [409, 'serverOdmitl', 'server odmítl smazat složku: Mailbox has children']);
});

// A session bus of its own on which nobody offers or can start the Secret Service.
async function sbernicBezKlicenky() {
  const slozka = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-sbernice-'));
  fs.writeFileSync(path.join(slozka, 'bus.conf'), `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:path=${slozka}/sock</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>`);
  const d = spawn('dbus-daemon', [`--config-file=${slozka}/bus.conf`, '--nofork', '--print-address'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const adresa = await new Promise((hotovo, chyba) => {
    const t = setTimeout(() => chyba(new Error('dbus-daemon did not start')), 5000);
    d.stdout.once('data', (b) => { clearTimeout(t); hotovo(b.toString().trim()); });
  });
  return { adresa, zavri: () => { d.kill(); fs.rmSync(slozka, { recursive: true, force: true }); } };
}

test('without a running keyring no login is saved, the answer says why, and no password stays behind', async () => {
  const sbernice = await sbernicBezKlicenky();
  const kernel = (jmeno) => new AsyncEntry(SLUZBA, jmeno, { linux: { store: 'keyutils' } }).getPassword().catch(() => null);
  try {
    for (const [nazev, bus] of [['no session bus', 'unix:path=/nonexistent/korvelin-bus'], ['a bus without a Secret Service', sbernice.adresa]]) {
      const m = await spustMotor({ env: { DBUS_SESSION_BUS_ADDRESS: bus } });
      try {
        const ucet = await m.zadost('/api/accounts', { metoda: 'POST', telo: { user: 'a@example.cz', pass: 'tajne-heslo-1', host: '127.0.0.1', port: 993 } });
        const schranka = await m.zadost('/api/isds/accounts', { metoda: 'POST', telo: { login: 'jan.novak', password: 'tajne-heslo-2' } });
        for (const o of [ucet, schranka]) {
          assert.equal(o.status, 503, nazev);
          assert.equal(o.json.kod, 'keyring.notRunning', nazev);
          assert.match(o.json.error, /Neběží žádná klíčenka.*restartu počítače/, nazev);
        }
        assert.deepEqual(await m.api('/api/accounts'), [], nazev);
        assert.deepEqual(await m.api('/api/isds/accounts'), [], nazev);
        assert.equal(await kernel('isds:jan.novak'), null, nazev);
        assert.ok(!/tajne-heslo/.test(m.vystup()), nazev);
      } finally {
        await m.zastav();
      }
    }
  } finally {
    sbernice.zavri();
  }
});
