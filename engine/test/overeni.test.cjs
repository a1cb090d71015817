'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const tls = require('node:tls');
const { execFileSync } = require('node:child_process');
const { SMTPServer } = require('smtp-server');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');
const { spustDovecot, CERTIFIKAT } = require('./dovecot.cjs');

const KLIC = fs.readFileSync(path.join(__dirname, 'dovecot', 'test-klic.pem'));
const CERT = fs.readFileSync(CERTIFIKAT);

// An IMAP server that greets, lists capabilities and refuses the sign-in with a given answer.
function falesnyImap({ sTls, odmitnuti, klic = KLIC, cert = CERT }) {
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
  const server = sTls ? tls.createServer({ key: klic, cert }, obsluha) : net.createServer(obsluha);
  server.on('tlsClientError', () => {});
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r({ port: server.address().port, zavri: () => new Promise((z) => server.close(z)) })));
}

// Server certificates made by OpenSSL: one self-signed, and from a test authority the engine trusts
// one for another host and one that expired in 2020. → {autorita, [name]: {klic, cert}}
function vyrobCertifikaty() {
  const s = docasnaSlozka();
  const o = (...args) => execFileSync('openssl', args, { cwd: s, stdio: 'pipe' });
  const zadost = (jmeno, san) => {
    o('req', '-newkey', 'rsa:2048', '-nodes', '-keyout', `${jmeno}.key`, '-out', `${jmeno}.csr`, '-subj', `/CN=${jmeno}`);
    fs.writeFileSync(path.join(s, `${jmeno}.ext`), `subjectAltName=${san}\n`);
  };
  o('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'ca.key', '-out', 'ca.pem', '-days', '30', '-subj', '/CN=Korvelin Test CA');
  o('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', 'cizi.key', '-out', 'cizi.pem', '-days', '30', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1');
  zadost('jiny', 'DNS:jiny.example.cz');
  o('x509', '-req', '-in', 'jiny.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-out', 'jiny.pem', '-days', '30', '-extfile', 'jiny.ext');
  // `openssl ca` is what sets validity dates in the past.
  zadost('prosly', 'IP:127.0.0.1');
  fs.writeFileSync(path.join(s, 'ca.cnf'), '[ca]\ndefault_ca=x\n[x]\ndatabase=index.txt\nnew_certs_dir=.\nserial=serial\ndefault_md=sha256\npolicy=p\nunique_subject=no\n[p]\ncommonName=supplied\n');
  fs.writeFileSync(path.join(s, 'index.txt'), '');
  fs.writeFileSync(path.join(s, 'serial'), '1000\n');
  o('ca', '-batch', '-config', 'ca.cnf', '-cert', 'ca.pem', '-keyfile', 'ca.key', '-in', 'prosly.csr', '-out', 'prosly.pem', '-notext',
    '-startdate', '20200101000000Z', '-enddate', '20200201000000Z', '-extfile', 'prosly.ext');
  const autorita = path.join(s, 'duveryhodne.pem');
  fs.writeFileSync(autorita, Buffer.concat([CERT, fs.readFileSync(path.join(s, 'ca.pem'))]));
  const par = (jmeno) => ({ klic: fs.readFileSync(path.join(s, `${jmeno}.key`)), cert: fs.readFileSync(path.join(s, `${jmeno}.pem`)) });
  return { autorita, cizi: par('cizi'), jiny: par('jiny'), prosly: par('prosly') };
}

const PRIPADY_CERTIFIKATU = [
  { jmeno: 'cizi', duvod: 'certifikat-neduveryhodny', text: 'Certifikát serveru 127.0.0.1 není důvěryhodný — spojení jsem nenavázal.' },
  { jmeno: 'jiny', duvod: 'certifikat-jiny-server', text: 'Certifikát serveru 127.0.0.1 patří jinému serveru — spojení jsem nenavázal.' },
  { jmeno: 'prosly', duvod: 'certifikat-vyprsel', text: 'Certifikát serveru 127.0.0.1 vypršel — spojení jsem nenavázal.' },
];

describe('verification reasons', () => {
  let m;
  let d;
  let certifikaty;
  const servery = [];

  const smtpServer = async (volby) => {
    const smtp = new SMTPServer({ authOptional: true, logger: false, onAuth: (a, s, cb) => cb(null, { user: 'alena' }), ...volby });
    smtp.on('error', () => {});
    await new Promise((r) => smtp.listen(0, '127.0.0.1', r));
    servery.push({ zavri: () => new Promise((r) => smtp.close(r)) });
    return smtp.server.address().port;
  };

  before(async () => {
    certifikaty = vyrobCertifikaty();
    d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: 'heslo-overeni-1' }] });
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: certifikaty.autorita } });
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

  test('a certificate failure is told as what it is, with the server, for incoming and outgoing servers', async () => {
    for (const { jmeno, duvod } of PRIPADY_CERTIFIKATU) {
      const { klic, cert } = certifikaty[jmeno];
      const s = await falesnyImap({ sTls: true, odmitnuti: 'x', klic, cert });
      servery.push(s);
      const imap = await over({ port: s.port, secure: true });
      assert.deepEqual([imap.ok, imap.duvod, imap.server], [false, duvod, '127.0.0.1'], `IMAP ${jmeno}`);
      for (const [smtpSecure, volby] of [[false, {}], [true, { secure: true }]]) {
        const smtpPort = await smtpServer({ key: klic, cert, ...volby });
        const smtp = await over({ user: 'alena', pass: 'heslo-overeni-1', port: d.portTls, secure: true, smtpHost: '127.0.0.1', smtpPort, smtpSecure });
        assert.deepEqual([smtp.ok, smtp.duvod, smtp.server], [false, duvod, '127.0.0.1'], `SMTP ${jmeno}, direct TLS ${smtpSecure}`);
      }
    }
  });

  test('a STARTTLS outgoing port with "secure connection" on verifies and sends over STARTTLS', async () => {
    const prijate = [];
    const smtpPort = await smtpServer({
      key: KLIC, cert: CERT,
      onAuth: (a, s, cb) => (s.secure ? cb(null, { user: 'alena' }) : cb(new Error('Must issue a STARTTLS command first'))),
      onData: (proud, s, cb) => { const kusy = []; proud.on('data', (k) => kusy.push(k)); proud.on('end', () => { prijate.push(Buffer.concat(kusy).toString()); cb(); }); },
    });
    const ucet = { user: 'alena', pass: 'heslo-overeni-1', host: '127.0.0.1', port: d.portTls, secure: true, smtpHost: '127.0.0.1', smtpPort, smtpSecure: true };
    const v = await over(ucet);
    assert.deepEqual([v.ok, v.duvod, v.smtpNeovereno], [true, null, false]);
    const { id } = await m.api('/api/accounts', { metoda: 'POST', telo: { ...ucet, user: 'alena@example.cz' } });
    await m.api(`/api/send?account=${id}`, { metoda: 'POST', telo: { to: 'jana@example.cz', subject: 'Pres STARTTLS', text: 'ahoj' } });
    assert.equal(prijate.filter((r) => /^Subject: Pres STARTTLS/m.test(r)).length, 1);
    await m.api(`/api/accounts/${id}`, { metoda: 'DELETE' });
  });

  test('an account whose server presents a refused certificate gets the reason, not a reachability failure', async () => {
    for (const { jmeno, text } of PRIPADY_CERTIFIKATU) {
      const { klic, cert } = certifikaty[jmeno];
      const s = await falesnyImap({ sTls: true, odmitnuti: 'x', klic, cert });
      servery.push(s);
      const { id } = await m.api('/api/accounts', { metoda: 'POST', telo: { user: `${jmeno}@example.cz`, pass: 'heslo', host: '127.0.0.1', port: s.port, secure: true } });
      const o = await m.zadost(`/api/folders?account=${id}`);
      assert.equal(o.status, 502, jmeno);
      assert.deepEqual([o.json.error, o.json.kod, o.json.certifikat, o.json.server], [text, 'tls', PRIPADY_CERTIFIKATU.find((p) => p.jmeno === jmeno).duvod.replace('certifikat-', ''), '127.0.0.1']);
      await m.api(`/api/accounts/${id}`, { metoda: 'DELETE' });
    }
  });
});
