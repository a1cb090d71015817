'use strict';
// One message over SMTP, with the outcome sorted by what it means for a retry:
//   nedostupny: nothing was handed over (server away) — safe to try again later;
//   mozna:      the connection broke after the data went out — the message may have left, never resend on our own;
//   docasne:    the server refused for now (4xx) — try again later;
//   odmitnuto:  the server refused (5xx, password) — trying again will not help.
const { Readable } = require('node:stream');
const { lina } = require('../lina.cjs');
const nodemailer = lina(() => require('nodemailer'));
const { druhChyby, druhCertifikatu, TEXTY_CERTIFIKATU } = require('../imap/chyby.cjs');

class ChybaOdeslani extends Error {
  constructor(druh, message, pricina) {
    super(message);
    this.druh = druh;
    this.pricina = pricina;
  }
}

// `tajemstvi`: the password, or the access token of an account signed in through Microsoft (XOAUTH2).
function prenosProUcet(ucet, tajemstvi, { primo = primoTls(ucet), ...volby } = {}) {
  return nodemailer().createTransport({
    host: ucet.smtpHost,
    port: ucet.smtpPort || 465,
    secure: primo,
    // Without implicit TLS the password still never travels in the clear.
    requireTLS: !primo,
    // The token alone: it is renewed by the engine, never by the transport.
    auth: ucet.auth === 'microsoft' ? { type: 'OAuth2', user: ucet.user, accessToken: tajemstvi } : { user: ucet.user, pass: tajemstvi },
    connectionTimeout: 15000,
    greetingTimeout: 15000,
    socketTimeout: 60000,
    logger: false,
    ...volby,
  });
}

function primoTls(ucet) {
  return ucet.smtpSecure ?? (ucet.smtpPort || 465) === 465;
}

// Direct TLS met a server that greets in plain text first: the port is a STARTTLS one.
function jeTextMistoTls(err) {
  return /wrong version number|WRONG_VERSION_NUMBER|packet length too long|unknown protocol/i.test(`${err && err.message} ${err && err.reason}`);
}

/**
 * Runs fn(transport) with the account's TLS choice. "Secure connection" on a STARTTLS port is taken
 * over STARTTLS (still required, still checked) instead of failing; fn marks an error `predano` once
 * data went out, and such an attempt is never repeated.
 */
async function sPrenosem(ucet, heslo, fn, volby = {}) {
  const zkus = async (primo) => {
    const prenos = prenosProUcet(ucet, heslo, { primo, ...volby });
    try {
      return await fn(prenos);
    } finally {
      prenos.close();
    }
  };
  const primo = primoTls(ucet);
  try {
    return await zkus(primo);
  } catch (err) {
    if (!primo || err.predano || !jeTextMistoTls(err)) throw err;
    return zkus(false);
  }
}

function roztrid(err, predano, host, microsoft = false) {
  const kod = Number(err && err.responseCode);
  if (kod >= 500) return new ChybaOdeslani('odmitnuto', `Server ${host} zprávu odmítl: ${String(err.response || err.message).slice(0, 300)}`, err);
  if (kod >= 400) return new ChybaOdeslani(predano ? 'mozna' : 'docasne', `Server ${host} zprávu teď nepřijal: ${String(err.response || err.message).slice(0, 300)}`, err);
  if (druhChyby(err) === 'heslo' || (err && err.code === 'EAUTH')) return new ChybaOdeslani('odmitnuto', `Server ${host} odmítl přihlášení k odesílání — ${microsoft ? 'přihlas se znovu účtem Microsoft v nastavení účtu' : 'zkontroluj heslo'}.`, err);
  if (predano) return new ChybaOdeslani('mozna', `Spojení se serverem ${host} se přerušilo během odesílání — zpráva možná odešla.`, err);
  const certifikat = druhCertifikatu(err);
  if (certifikat) return new ChybaOdeslani('odmitnuto', TEXTY_CERTIFIKATU[certifikat](host), err);
  if (err && err.code === 'ETLS') return new ChybaOdeslani('odmitnuto', `Server ${host} nenabízí šifrované spojení — heslo bez šifrování neposílám.`, err);
  return new ChybaOdeslani('nedostupny', `Server ${host} neodpovídá. Zkontroluj adresu a port.`, err);
}

// The data counts as handed over once the connection has read all of it.
async function odesliSmtp(ucet, heslo, { raw, envelope }) {
  if (!ucet.smtpHost) throw new ChybaOdeslani('odmitnuto', 'Účet nemá nastavený server pro odesílání.');
  try {
    return await sPrenosem(ucet, heslo, async (prenos) => {
      let predano = false;
      const proud = new Readable({ read() {} });
      proud.on('end', () => { predano = true; });
      proud.push(raw);
      proud.push(null);
      try {
        return await prenos.sendMail({ envelope, raw: proud });
      } catch (err) {
        if (predano) err.predano = true;
        throw err;
      }
    });
  } catch (err) {
    throw roztrid(err, Boolean(err && err.predano), ucet.smtpHost, ucet.auth === 'microsoft');
  }
}

module.exports = { odesliSmtp, ChybaOdeslani, prenosProUcet, sPrenosem, jeTextMistoTls };
