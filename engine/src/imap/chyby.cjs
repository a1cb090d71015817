'use strict';
// Mail-server failures in the words the page recognises (offline detection, overload banner, refusals).
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const KODY_NEDOSTUPNOSTI = new Set(['ECONNREFUSED', 'ETIMEDOUT', 'EHOSTUNREACH', 'ENETUNREACH', 'ENETDOWN', 'ECONNABORTED']);
const KODY_NENALEZENI = new Set(['ENOTFOUND', 'EAI_AGAIN']);
const KODY_PRERUSENI = new Set(['ECONNRESET', 'EPIPE', 'NoConnection', 'ClosedAfterConnectText', 'ClosedAfterConnectTLS', 'ETIMEOUT', 'CONNECT_TIMEOUT', 'GREETING_TIMEOUT', 'UPGRADE_TIMEOUT']);
// Certificate failures by what the user is told: for another host, expired, or not trusted.
/** @type {Map<string, string>} */
const KODY_CERTIFIKATU = new Map([
  ['ERR_TLS_CERT_ALTNAME_INVALID', 'jiny-server'],
  ['CERT_HAS_EXPIRED', 'vyprsel'],
  ...['DEPTH_ZERO_SELF_SIGNED_CERT', 'SELF_SIGNED_CERT_IN_CHAIN', 'UNABLE_TO_VERIFY_LEAF_SIGNATURE', 'UNABLE_TO_GET_ISSUER_CERT_LOCALLY',
    'UNABLE_TO_GET_ISSUER_CERT', 'CERT_UNTRUSTED', 'CERT_NOT_YET_VALID', 'CERT_SIGNATURE_FAILURE', 'CERT_REJECTED', 'CERT_REVOKED', 'INVALID_CA']
    .map((k) => /** @type {[string, string]} */ ([k, 'neduveryhodny'])),
]);

// The texts of each certificate failure, with the server's name.
const TEXTY_CERTIFIKATU = {
  'neduveryhodny': (host) => `Certifikát serveru ${host} není důvěryhodný — spojení jsem nenavázal.`,
  'jiny-server': (host) => `Certifikát serveru ${host} patří jinému serveru — spojení jsem nenavázal.`,
  'vyprsel': (host) => `Certifikát serveru ${host} vypršel — spojení jsem nenavázal.`,
};

function textOdpovedi(err) {
  return String((err && (err.responseText || err.response || err.message)) || '');
}

function jePretizeni(err) {
  const t = textOdpovedi(err);
  return /too many (simultaneous )?connections|maximum number of connections|connection limit|\[LIMIT\]|\[UNAVAILABLE\]/i.test(t);
}

function jeOdmitnutiPrihlaseni(err) {
  return Boolean(err && (err.authenticationFailed || err.serverResponseCode === 'AUTHENTICATIONFAILED' || err.code === 'EAUTH'));
}

// Libraries wrap the socket's code (SMTP: ESOCKET with the TLS code kept as originalCode).
function kodyChyby(err) {
  return [err.code, err.originalCode, err.cause && err.cause.code].filter(Boolean);
}

// 'neduveryhodny' | 'jiny-server' | 'vyprsel' for a certificate failure, else null.
function druhCertifikatu(err) {
  if (!err) return null;
  for (const kod of kodyChyby(err)) if (KODY_CERTIFIKATU.has(kod)) return KODY_CERTIFIKATU.get(kod);
  return null;
}

// What kind of failure it is, without the server's or the user's secrets.
function druhChyby(err) {
  if (!err) return 'jina';
  if (jePretizeni(err)) return 'pretizeni';
  if (jeOdmitnutiPrihlaseni(err)) return 'heslo';
  // The server answered but offers no STARTTLS: the password would travel in the clear.
  if (err.tlsFailed) return 'sifrovani';
  if (druhCertifikatu(err)) return 'tls';
  const kod = err.code || (err.cause && err.cause.code);
  if (KODY_NENALEZENI.has(kod)) return 'nenalezen';
  if (KODY_NEDOSTUPNOSTI.has(kod)) return 'nedostupny';
  if (KODY_PRERUSENI.has(kod) || /unexpected close|connection not available|socket timeout/i.test(err.message || '')) return 'preruseno';
  return 'jina';
}

function chybaSpojeni(err, { host, ucet }) {
  switch (druhChyby(err)) {
    case 'pretizeni':
      return new ChybaPozadavku(503, `Server ${host} teď nepouští další spojení k účtu ${ucet}.`, 'server.pretizeni', { ucet });
    case 'heslo':
      return new ChybaPozadavku(502, `Server ${host} odmítl přihlášení k účtu ${ucet} — zkontroluj heslo.`, 'prihlaseni');
    case 'tls': {
      const druh = druhCertifikatu(err);
      return new ChybaPozadavku(502, TEXTY_CERTIFIKATU[druh](host), 'tls', { certifikat: druh, server: host });
    }
    case 'sifrovani':
      return new ChybaPozadavku(502, `Server ${host} nenabízí šifrované spojení — heslo bez šifrování neposílám.`, 'tls');
    case 'nenalezen':
      return new ChybaPozadavku(502, `Server ${host} se nepodařilo najít. Zkontroluj adresu serveru.`, 'spojeni');
    case 'nedostupny':
      return new ChybaPozadavku(502, `Server ${host} neodpovídá. Zkontroluj adresu a port.`, 'spojeni');
    case 'preruseno':
      return new ChybaPozadavku(502, `Spojení se serverem ${host} se přerušilo.`, 'spojeni');
    default:
      return null;
  }
}

// A folder operation the server answered with NO/BAD.
function odmitnutiServeru(err, coSeDelo) {
  const text = textOdpovedi(err).replace(/^[A-Z0-9.]+\s+(NO|BAD)\s+/i, '').trim();
  return new ChybaPozadavku(409, `server odmítl ${coSeDelo}${text ? `: ${text}` : ''}`, 'serverOdmitl');
}

function jeOdmitnutiPrikazu(err) {
  return Boolean(err && (err.responseStatus === 'NO' || err.responseStatus === 'BAD'));
}

module.exports = { chybaSpojeni, druhChyby, druhCertifikatu, TEXTY_CERTIFIKATU, odmitnutiServeru, jeOdmitnutiPrikazu, jePretizeni, jeOdmitnutiPrihlaseni };
