'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const tls = require('node:tls');
const { SMTPServer } = require('smtp-server');
const { spustMotor } = require('./pomocnik.cjs');
const { spustDovecot, CERTIFIKAT } = require('./dovecot.cjs');

const KLIC = fs.readFileSync(path.join(__dirname, 'dovecot', 'test-klic.pem'));
const CERT = fs.readFileSync(CERTIFIKAT);

// An IMAP server that greets, lists capabilities and refuses the sign-in with a given answer.
function falesnyImap({ sTls, odmitnuti }) {
  const obsluha = (sock) => {
    sock.write('* OK [CAPABILITY IMAP4rev1] ready\r\n');
    let buf = '';
    sock.on('data', (d) => {
      buf += d;
      let i;
      while ((i = buf.indexOf('\r\n')) >= 0) {
        const radek = buf.slice(0, i);
        buf = buf.slice(i + 2);
        const [tag, prikaz = ''] = radek.split(' ');
        const p = prikaz.toUpperCase();
        if (p === 'CAPABILITY') sock.write(`* CAPABILITY IMAP4rev1\r\n${tag} OK done\r\n`);
        else if (p === 'LOGIN' || p === 'AUTHENTICATE') sock.write(`${tag} NO ${odmitnuti}\r\n`);
        else if (p === 'LOGOUT') sock.end(`* BYE\r\n${tag} OK bye\r\n`);
        else sock.write(`${tag} OK\r\n`);
      }
    });
    sock.on('error', () => {});
  };
  const server = sTls ? tls.createServer({ key: KLIC, cert: CERT }, obsluha) : net.createServer(obsluha);
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r({ port: server.address().port, zavri: () => new Promise((z) => server.close(z)) })));
}

describe('verification reasons', () => {
  let m;
  let d;
  const servery = [];

  before(async () => {
    d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: 'heslo-overeni-1' }] });
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: CERTIFIKAT } });
  });
  after(async () => {
    for (const s of servery) await s.zavri();
    if (m) await m.zastav();
    if (d) await d.zastav();
  });

  const over = (telo) => m.api('/api/accounts/overit', { metoda: 'POST', telo: { user: 'jana@gmail.com', pass: 'heslo', host: '127.0.0.1', ...telo } });

  for (const [nazev, odmitnuti, duvod] of [
    ['an app password required', '[ALERT] Application-specific password required: https://support.google.com/accounts/answer/185833 (Failure)', 'google-heslo-aplikace'],
    ['a sign-in to confirm in the browser', '[WEBALERT https://accounts.google.com/signin/continue?sarp=1] Web login required.', 'google-potvrdit'],
    ['too many attempts', '[LIMIT] Too many login failures, try again later', 'moc-pokusu'],
    ['a plain refusal', '[AUTHENTICATIONFAILED] Invalid credentials (Failure)', 'heslo'],
  ]) {
    test(`a server that answers ${nazev} gives ${duvod}`, async () => {
      const s = await falesnyImap({ sTls: true, odmitnuti });
      servery.push(s);
      const v = await over({ port: s.port, secure: true });
      assert.deepEqual([v.ok, v.duvod], [false, duvod]);
    });
  }

  test('a server without encryption is refused with its own reason, on either setting', async () => {
    const s = await falesnyImap({ sTls: false, odmitnuti: 'x' });
    servery.push(s);
    for (const secure of [false, true]) {
      const v = await over({ port: s.port, secure });
      assert.deepEqual([v.ok, v.duvod, v.server], [false, 'bez-sifrovani', '127.0.0.1'], `secure ${secure}`);
    }
  });

  test('an outgoing server without STARTTLS stops the save instead of passing as unchecked', async () => {
    const smtp = new SMTPServer({ disabledCommands: ['STARTTLS'], authOptional: true, logger: false, onAuth: (a, s, cb) => cb(null, { user: 'alena' }) });
    await new Promise((r) => smtp.listen(0, '127.0.0.1', r));
    servery.push({ zavri: () => new Promise((r) => smtp.close(r)) });
    const v = await over({ user: 'alena', pass: 'heslo-overeni-1', port: d.portTls, secure: true, smtpHost: '127.0.0.1', smtpPort: smtp.server.address().port, smtpSecure: false });
    assert.deepEqual([v.ok, v.duvod, v.server], [false, 'bez-sifrovani', '127.0.0.1']);
  });
});
