'use strict';
// Mail-server failures in the words the page recognises (offline detection, overload banner, refusals).
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const KODY_NEDOSTUPNOSTI = new Set(['ECONNREFUSED', 'ETIMEDOUT', 'EHOSTUNREACH', 'ENETUNREACH', 'ENETDOWN', 'ECONNABORTED']);
const KODY_NENALEZENI = new Set(['ENOTFOUND', 'EAI_AGAIN']);
const KODY_PRERUSENI = new Set(['ECONNRESET', 'EPIPE', 'NoConnection', 'ClosedAfterConnectText', 'ClosedAfterConnectTLS', 'ETIMEOUT', 'CONNECT_TIMEOUT', 'GREETING_TIMEOUT', 'UPGRADE_TIMEOUT']);
const KODY_TLS = new Set(['DEPTH_ZERO_SELF_SIGNED_CERT', 'SELF_SIGNED_CERT_IN_CHAIN', 'UNABLE_TO_VERIFY_LEAF_SIGNATURE', 'CERT_HAS_EXPIRED', 'ERR_TLS_CERT_ALTNAME_INVALID', 'UNABLE_TO_GET_ISSUER_CERT_LOCALLY']);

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

// What kind of failure it is, without the server's or the user's secrets.
function druhChyby(err) {
  if (!err) return 'jina';
  if (jePretizeni(err)) return 'pretizeni';
  if (jeOdmitnutiPrihlaseni(err)) return 'heslo';
  // The server answered but offers no STARTTLS: the password would travel in the clear.
  if (err.tlsFailed) return 'sifrovani';
  const kod = err.code || (err.cause && err.cause.code);
  if (KODY_TLS.has(kod)) return 'tls';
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
    case 'tls':
      return new ChybaPozadavku(502, `Certifikát serveru ${host} není důvěryhodný — spojení jsem nenavázal.`, 'tls');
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

module.exports = { chybaSpojeni, druhChyby, odmitnutiServeru, jeOdmitnutiPrikazu, jePretizeni, jeOdmitnutiPrihlaseni };
