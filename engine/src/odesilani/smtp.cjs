'use strict';
// One message over SMTP, with the outcome sorted by what it means for a retry:
//   nedostupny: nothing was handed over (server away) — safe to try again later;
//   mozna:      the connection broke after the data went out — the message may have left, never resend on our own;
//   docasne:    the server refused for now (4xx) — try again later;
//   odmitnuto:  the server refused (5xx, password) — trying again will not help.
const { Readable } = require('node:stream');
const { lina } = require('../lina.cjs');
const nodemailer = lina(() => require('nodemailer'));
const { druhChyby } = require('../imap/chyby.cjs');

class ChybaOdeslani extends Error {
  constructor(druh, message, pricina) {
    super(message);
    this.druh = druh;
    this.pricina = pricina;
  }
}

function prenosProUcet(ucet, heslo) {
  const port = ucet.smtpPort || 465;
  const secure = ucet.smtpSecure ?? port === 465;
  return nodemailer().createTransport({
    host: ucet.smtpHost,
    port,
    secure,
    // Without implicit TLS the password still never travels in the clear.
    requireTLS: !secure,
    auth: { user: ucet.user, pass: heslo },
    connectionTimeout: 15000,
    greetingTimeout: 15000,
    socketTimeout: 60000,
    logger: false,
  });
}

function roztrid(err, predano, host) {
  const kod = Number(err && err.responseCode);
  if (kod >= 500) return new ChybaOdeslani('odmitnuto', `Server ${host} zprávu odmítl: ${String(err.response || err.message).slice(0, 300)}`, err);
  if (kod >= 400) return new ChybaOdeslani(predano ? 'mozna' : 'docasne', `Server ${host} zprávu teď nepřijal: ${String(err.response || err.message).slice(0, 300)}`, err);
  if (druhChyby(err) === 'heslo' || (err && err.code === 'EAUTH')) return new ChybaOdeslani('odmitnuto', `Server ${host} odmítl přihlášení k odesílání — zkontroluj heslo.`, err);
  if (predano) return new ChybaOdeslani('mozna', `Spojení se serverem ${host} se přerušilo během odesílání — zpráva možná odešla.`, err);
  if (druhChyby(err) === 'tls') return new ChybaOdeslani('odmitnuto', `Certifikát serveru ${host} není důvěryhodný — spojení jsem nenavázal.`, err);
  return new ChybaOdeslani('nedostupny', `Server ${host} neodpovídá. Zkontroluj adresu a port.`, err);
}

// The data counts as handed over once the connection has read all of it.
async function odesliSmtp(ucet, heslo, { raw, envelope }) {
  if (!ucet.smtpHost) throw new ChybaOdeslani('odmitnuto', 'Účet nemá nastavený server pro odesílání.');
  const prenos = prenosProUcet(ucet, heslo);
  let predano = false;
  const proud = new Readable({ read() {} });
  proud.on('end', () => { predano = true; });
  proud.push(raw);
  proud.push(null);
  try {
    return await prenos.sendMail({ envelope, raw: proud });
  } catch (err) {
    throw roztrid(err, predano, ucet.smtpHost);
  } finally {
    prenos.close();
  }
}

module.exports = { odesliSmtp, ChybaOdeslani, prenosProUcet };
