'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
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

test('without a reachable keyring an account is refused with keyring.unavailable and not stored', async () => {
  const m = await spustMotor({ env: { DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/korvelin-bus' } });
  try {
    const o = await m.zadost('/api/accounts', { metoda: 'POST', telo: { user: 'a@example.cz', pass: 'tajne-heslo-1', host: '127.0.0.1', port: 993 } });
    assert.equal(o.status, 503);
    assert.equal(o.json.error, 'keyring.unavailable');
    assert.deepEqual(await m.api('/api/accounts'), []);
    assert.ok(!m.vystup().includes('tajne-heslo-1'));
  } finally {
    await m.zastav();
  }
});
