'use strict';
// Signs in with the form's values before an account is saved: {ok, duvod, server, smtpNeovereno}.
const { lina } = require('../lina.cjs');
const imapflow = lina(() => require('imapflow'));
const { volbyImap } = require('../imap/spojeni.cjs');
const { druhChyby, druhCertifikatu } = require('../imap/chyby.cjs');
const { sPrenosem } = require('../odesilani/smtp.cjs');
const { zkontrolujFormular } = require('./ucty.cjs');

// Google answers a refused sign-in with advice: an app password is needed, or the sign-in has
// to be confirmed in the browser first.
function duvodOdmitnuti(text) {
  if (/application-specific password|app password/i.test(text)) return 'google-heslo-aplikace';
  if (/WEBALERT|log ?in via your web browser|web login required/i.test(text)) return 'google-potvrdit';
  if (/too many|try again later|\[LIMIT\]/i.test(text)) return 'moc-pokusu';
  return 'heslo';
}

// A certificate failure, as the reason the page names with the server.
const DUVODY_CERTIFIKATU = { 'neduveryhodny': 'certifikat-neduveryhodny', 'jiny-server': 'certifikat-jiny-server', 'vyprsel': 'certifikat-vyprsel' };

// The port answered without encryption (plain text where TLS was expected), or offered no STARTTLS.
function jeBezSifrovani(err) {
  if (err && err.tlsFailed) return true;
  if (druhCertifikatu(err)) return false;
  const kod = String((err && (err.code || (err.cause && err.cause.code))) || '');
  return /WRONG_VERSION_NUMBER|ERR_SSL_|EPROTO|ETLS/.test(kod) || /wrong version number|STARTTLS/i.test(String((err && err.message) || ''));
}

async function overImap(ucet, heslo) {
  const k = new (imapflow().ImapFlow)(volbyImap(ucet, heslo));
  k.on('error', () => {});
  try {
    await k.connect();
    await k.logout();
    return null;
  } catch (err) {
    k.close();
    const druh = druhChyby(err);
    if (druh === 'heslo') return duvodOdmitnuti(String(err.responseText || err.response || err.message || ''));
    if (druh === 'pretizeni') return 'moc-pokusu';
    if (druh === 'tls') return DUVODY_CERTIFIKATU[druhCertifikatu(err)];
    if (druh === 'sifrovani' || jeBezSifrovani(err)) return 'bez-sifrovani';
    return 'nedostupny';
  }
}

// SMTP is checked when an outgoing server is given; only a refused password, a refused certificate or
// a server without encryption stops the save.
async function overSmtp(ucet, heslo) {
  if (!ucet.smtpHost) return { duvod: null, neovereno: false };
  try {
    await sPrenosem(ucet, heslo, (prenos) => prenos.verify(), { connectionTimeout: 10000, greetingTimeout: 10000 });
    return { duvod: null, neovereno: false };
  } catch (err) {
    if (druhChyby(err) === 'heslo') return { duvod: 'smtp-heslo', neovereno: false };
    const certifikat = druhCertifikatu(err);
    if (certifikat) return { duvod: DUVODY_CERTIFIKATU[certifikat], neovereno: false };
    // The password would have to go out unencrypted: refused, never saved as "not checked".
    if (jeBezSifrovani(err)) return { duvod: 'bez-sifrovani', neovereno: false };
    return { duvod: null, neovereno: true };
  }
}

async function overUcet(formular, { ucty, klicenka }) {
  let predchozi = {};
  let heslo = typeof formular.pass === 'string' && formular.pass ? formular.pass : null;
  if (formular.id) {
    const { id, ...zbytek } = ucty.najdi(formular.id);
    predchozi = zbytek;
    if (!heslo) heslo = await klicenka.nacti(id);
  }
  const ucet = zkontrolujFormular(formular, predchozi);
  if (!heslo) return { ok: false, duvod: 'heslo', server: ucet.host, smtpNeovereno: false };
  const duvod = await overImap(ucet, heslo);
  if (duvod) return { ok: false, duvod, server: ucet.host, smtpNeovereno: false };
  const smtp = await overSmtp(ucet, heslo);
  if (smtp.duvod) return { ok: false, duvod: smtp.duvod, server: ucet.smtpHost, smtpNeovereno: false };
  return { ok: true, duvod: null, server: ucet.host, smtpNeovereno: smtp.neovereno };
}

module.exports = { overUcet };
