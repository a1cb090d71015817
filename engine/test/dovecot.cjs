'use strict';
// A private Dovecot on free loopback ports, configured from test/dovecot/dovecot.conf.
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { ImapFlow } = require('imapflow');

const DOVECOT = ['/usr/sbin/dovecot', '/usr/bin/dovecot'].find((p) => fs.existsSync(p));
const CERTIFIKAT = path.join(__dirname, 'dovecot', 'test-cert.pem');

function volnyPort() {
  return new Promise((hotovo, chyba) => {
    const s = net.createServer();
    s.on('error', chyba);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => hotovo(port));
    });
  });
}

function cekejNaPort(port, casMs = 10000) {
  const konec = Date.now() + casMs;
  return new Promise((hotovo, chyba) => {
    const zkus = () => {
      const sock = net.connect(port, '127.0.0.1');
      sock.once('connect', () => { sock.destroy(); hotovo(); });
      sock.once('error', () => {
        sock.destroy();
        if (Date.now() > konec) chyba(new Error(`dovecot nenaslouchá na ${port}`));
        else setTimeout(zkus, 50);
      });
    };
    zkus();
  });
}

// introspekce: an authorization server's introspection address; users then also sign in with its bearer
// tokens (XOAUTH2, OAUTHBEARER), the token's `email` naming the user.
async function spustDovecot({ uzivatele = [{ jmeno: 'alena', heslo: 'heslo-alena' }], maxSpojeni = 50, introspekce = null } = {}) {
  if (!DOVECOT) throw new Error('dovecot není nainstalován (balíček dovecot-imapd)');
  const slozka = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-dovecot-'));
  const port = await volnyPort();
  const portTls = await volnyPort();
  let uid = process.getuid();
  let gid = process.getgid();
  // Dovecot refuses to run its login and internal processes as root: use its own users then.
  const jakoRoot = uid === 0;
  const uzivatel = jakoRoot ? 'dovenull' : os.userInfo().username;
  const skupina = jakoRoot ? 'dovenull' : execFileSync('id', ['-gn'], { encoding: 'utf8' }).trim();
  const interni = jakoRoot ? 'dovecot' : uzivatel;
  const interniSkupina = jakoRoot ? 'dovecot' : skupina;
  fs.chmodSync(slozka, 0o755);
  for (const d of ['run', 'state', 'mail']) fs.mkdirSync(path.join(slozka, d));
  if (jakoRoot) {
    // Mail processes may not run as root either: the maildirs belong to the system user `mail`.
    uid = Number(execFileSync('id', ['-u', 'mail'], { encoding: 'utf8' }));
    gid = Number(execFileSync('id', ['-g', 'mail'], { encoding: 'utf8' }));
    fs.chownSync(path.join(slozka, 'mail'), uid, gid);
  }
  const vyplnit = (soubor) => fs.readFileSync(path.join(__dirname, 'dovecot', soubor), 'utf8')
    .replaceAll('@SLOZKA@', slozka).replaceAll('@TESTY@', __dirname)
    .replaceAll('@PORT_TLS@', String(portTls)).replaceAll('@PORT@', String(port))
    .replaceAll('@UZIVATEL@', uzivatel).replaceAll('@INTERNI@', interni).replaceAll('@INTERNI_SKUPINA@', interniSkupina)
    .replaceAll('@MAX_SPOJENI@', String(maxSpojeni)).replaceAll('@UID@', String(uid)).replaceAll('@GID@', String(gid))
    .replaceAll('@MECHANISMY@', introspekce ? 'plain login xoauth2 oauthbearer' : 'plain login')
    .replaceAll('@INTROSPEKCE@', String(introspekce));
  fs.writeFileSync(path.join(slozka, 'dovecot.conf'), vyplnit('dovecot.conf'));
  if (introspekce) {
    fs.writeFileSync(path.join(slozka, 'oauth2.conf'), vyplnit('oauth2.conf'));
    fs.writeFileSync(path.join(slozka, 'oauth2.conf.ext'), vyplnit('oauth2.conf.ext'));
  }
  const ulozUzivatele = () => fs.writeFileSync(path.join(slozka, 'users'), uzivatele.map((u) => `${u.jmeno}:{PLAIN}${u.heslo}::::::\n`).join(''));
  ulozUzivatele();
  const proces = spawn(DOVECOT, ['-F', '-c', path.join(slozka, 'dovecot.conf')], { stdio: ['ignore', 'pipe', 'pipe'] });
  let vystup = '';
  proces.stdout.on('data', (d) => { vystup += d; });
  proces.stderr.on('data', (d) => { vystup += d; });
  try {
    await cekejNaPort(port);
  } catch (err) {
    proces.kill('SIGKILL');
    const log = fs.existsSync(path.join(slozka, 'dovecot.log')) ? fs.readFileSync(path.join(slozka, 'dovecot.log'), 'utf8') : '';
    throw new Error(`${err.message}\n${vystup}\n${log}`);
  }

  // A direct IMAP client, to seed the server and to check what the engine changed.
  async function pripoj(jmeno = uzivatele[0].jmeno) {
    const u = uzivatele.find((x) => x.jmeno === jmeno);
    const klient = new ImapFlow({ host: '127.0.0.1', port, secure: false, doSTARTTLS: false, auth: { user: u.jmeno, pass: u.heslo }, logger: false });
    await klient.connect();
    return klient;
  }

  async function sNim(jmeno, fn) {
    const k = await pripoj(jmeno);
    try {
      return await fn(k);
    } finally {
      await k.logout().catch(() => {});
    }
  }

  function pridejUzivatele(jmeno, heslo) {
    uzivatele.push({ jmeno, heslo });
    ulozUzivatele();
  }

  async function zastav() {
    if (proces.exitCode === null) {
      proces.kill('SIGTERM');
      await new Promise((h) => { proces.once('exit', h); setTimeout(h, 3000); });
    }
    if (!process.env.KORVELIN_NECH_DOVECOT) fs.rmSync(slozka, { recursive: true, force: true });
  }

  return { port, portTls, slozka, pripoj, sNim, pridejUzivatele, zastav, certifikat: CERTIFIKAT, log: () => vystup };
}

module.exports = { spustDovecot, volnyPort, CERTIFIKAT };
