'use strict';
// A private SMTP server for the tests: STARTTLS with the test certificate, a password, every message kept.
// `zahazovat` drops the connection once the data is in, before the server answers.
// `overToken(user, token)`: XOAUTH2 is offered too, each bearer token judged by it (an authorization server's word).
const fs = require('node:fs');
const path = require('node:path');
const { SMTPServer } = require('smtp-server');
const { volnyPort } = require('./dovecot.cjs');

async function spustSink({ uzivatel, heslo, port, overToken = null } = {}) {
  const stav = { zpravy: [], zahazovat: false, port: port || await volnyPort(), prihlaseni: [] };
  let server = null;

  function vytvor() {
    const s = new SMTPServer({
      key: fs.readFileSync(path.join(__dirname, 'dovecot', 'test-klic.pem')),
      cert: fs.readFileSync(path.join(__dirname, 'dovecot', 'test-cert.pem')),
      authMethods: overToken ? ['PLAIN', 'LOGIN', 'XOAUTH2'] : ['PLAIN', 'LOGIN'],
      logger: false,
      onAuth(auth, session, cb) {
        if (!session.secure) return cb(new Error('Must issue a STARTTLS command first'));
        stav.prihlaseni.push({ metoda: auth.method, uzivatel: auth.username });
        if (auth.method === 'XOAUTH2') {
          overToken(auth.username, auth.accessToken).then(
            (ok) => (ok ? cb(null, { user: auth.username }) : cb(null, { data: { status: '401', schemes: 'bearer' } })),
            (err) => cb(err),
          );
          return undefined;
        }
        if (auth.username === uzivatel && auth.password === heslo) return cb(null, { user: uzivatel });
        return cb(Object.assign(new Error('Invalid username or password'), { responseCode: 535 }));
      },
      onData(proud, session, cb) {
        const kusy = [];
        proud.on('data', (k) => kusy.push(k));
        proud.on('end', () => {
          const raw = Buffer.concat(kusy).toString('utf8');
          stav.zpravy.push({ raw, od: session.envelope.mailFrom.address, komu: session.envelope.rcptTo.map((r) => r.address) });
          if (stav.zahazovat) { for (const spojeni of s.connections) spojeni._socket.destroy(); return; }
          cb();
        });
      },
    });
    s.on('error', () => {});
    return s;
  }

  async function spust() {
    server = vytvor();
    await new Promise((hotovo, chyba) => { server.server.once('error', chyba); server.listen(stav.port, '127.0.0.1', hotovo); });
  }

  async function zastav() {
    if (!server) return;
    const s = server;
    server = null;
    for (const spojeni of s.connections) spojeni._socket.destroy();
    await new Promise((hotovo) => s.close(hotovo));
  }

  // Messages whose Subject header is exactly this.
  const sPredmetem = (predmet) => stav.zpravy.filter((z) => new RegExp(`^Subject: ${predmet}\\r?$`, 'm').test(z.raw));

  await spust();
  return { stav, get port() { return stav.port; }, spust, zastav, sPredmetem };
}

module.exports = { spustSink };
