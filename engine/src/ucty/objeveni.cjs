'use strict';
// Finds the mail servers of an address: the provider's own configuration document first, then the
// DNS service records (RFC 6186), then what the domain's mail exchangers say about its provider,
// and only then the usual host names. Every step has a short time limit; a step that fails or
// finds nothing hands over to the next. Only encrypted ways in are taken from any source.
const dns = require('node:dns');
const { lina } = require('../lina.cjs');
const xml = lina(() => require('fast-xml-parser'));
const { stahni: stahniChranene } = require('../sdileni/bezpecne_stahovani.cjs');

const CAS_DOKUMENTU_MS = 4000;
const CAS_DNS_MS = 3000;
const NEJVETSI_DOKUMENT = 256 * 1024;

const DOMENA = /^(?=.{1,253}$)([a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)(\.[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)+$/;

function domenaAdresy(adresa) {
  const m = /^[^@\s]+@([^@\s]+)$/.exec(String(adresa || '').trim());
  if (!m) return null;
  const d = m[1].toLowerCase().replace(/\.$/, '');
  return DOMENA.test(d) ? d : null;
}

// Host names from outside are used only when they look like host names.
function hostOk(h) {
  return typeof h === 'string' && DOMENA.test(h.toLowerCase().replace(/\.$/, ''));
}

function portOk(p) {
  const n = Number(p);
  return Number.isInteger(n) && n > 0 && n < 65536 ? n : null;
}

function sCasem(slib, ms) {
  let casovac;
  return Promise.race([
    slib,
    new Promise((_, chyba) => { casovac = setTimeout(() => chyba(new Error('vypršel čas')), ms); }),
  ]).finally(() => clearTimeout(casovac));
}

// --- the configuration document (autoconfig, config-v1.1) ---

const parser = lina(() => new (xml().XMLParser)({
  ignoreAttributes: false,
  attributeNamePrefix: '@',
  isArray: (jmeno) => ['emailProvider', 'incomingServer', 'outgoingServer'].includes(jmeno),
  processEntities: false,
}));

function vyberServer(seznam, druh, { sifrovani }) {
  const kandidati = [];
  for (const s of seznam || []) {
    if (!s || s['@type'] !== druh) continue;
    const host = String(s.hostname ?? '').trim().toLowerCase();
    const port = portOk(s.port);
    const socket = String(s.socketType ?? '').trim().toUpperCase();
    if (!hostOk(host) || !port || !sifrovani.includes(socket)) continue;
    kandidati.push({ host, port, tls: socket === 'SSL' });
  }
  // Direct TLS first, the document's order otherwise.
  return kandidati.find((k) => k.tls) || kandidati[0] || null;
}

function ctiDokument(text, domena, adresa) {
  let xml;
  try {
    xml = parser().parse(text);
  } catch {
    return null;
  }
  const poskytovatel = xml && xml.clientConfig && xml.clientConfig.emailProvider && xml.clientConfig.emailProvider[0];
  if (!poskytovatel) return null;
  const [mistni] = String(adresa).split('@');
  const dosad = (h) => h.replaceAll('%EMAILDOMAIN%', domena).replaceAll('%EMAILLOCALPART%', mistni).replaceAll('%EMAILADDRESS%', adresa);
  const prichozi = (poskytovatel.incomingServer || []).map((s) => ({ ...s, hostname: dosad(String(s.hostname ?? '')) }));
  const odchozi = (poskytovatel.outgoingServer || []).map((s) => ({ ...s, hostname: dosad(String(s.hostname ?? '')) }));
  const imap = vyberServer(prichozi, 'imap', { sifrovani: ['SSL', 'STARTTLS'] });
  if (!imap) return null;
  const smtp = vyberServer(odchozi, 'smtp', { sifrovani: ['SSL', 'STARTTLS'] });
  return zaznam(imap, smtp, 'autoconfig');
}

function zaznam(imap, smtp, zdroj) {
  return {
    imap: imap.host,
    imapPort: imap.port,
    imapSecure: imap.tls,
    smtp: smtp ? smtp.host : '',
    smtpPort: smtp ? smtp.port : 0,
    smtpSecure: smtp ? smtp.tls : true,
    zdroj,
  };
}

async function jedenDokument(url, domena, adresa, stahni, casMs) {
  try {
    // The fetch's own deadline ends its name lookup too; the outer limit only guards a stand-in.
    const o = await sCasem(stahni(url, { nejvic: NEJVETSI_DOKUMENT, celkemMs: casMs }), casMs);
    if (o.status !== 200 || o.useknuto) return null;
    return ctiDokument(o.telo.toString('utf8'), domena, adresa);
  } catch {
    return null;
  }
}

async function zDokumentu(domena, adresa, stahni, casMs) {
  // Only over HTTPS: a document from an unencrypted page could send the password anywhere.
  const [hlavni, znamy] = await Promise.all([
    jedenDokument(`https://autoconfig.${domena}/mail/config-v1.1.xml?emailaddress=${encodeURIComponent(adresa)}`, domena, adresa, stahni, casMs),
    jedenDokument(`https://${domena}/.well-known/autoconfig/mail/config-v1.1.xml`, domena, adresa, stahni, casMs),
  ]);
  return hlavni || znamy;
}

// --- DNS service records (RFC 6186, RFC 8314) ---

async function srv(resolver, jmeno, casMs) {
  try {
    const zaznamy = await sCasem(resolver.resolveSrv(jmeno), casMs);
    const platne = zaznamy
      .filter((z) => z && z.name && z.name !== '.' && hostOk(z.name) && portOk(z.port))
      .sort((a, b) => a.priority - b.priority || b.weight - a.weight);
    return platne.length ? { host: platne[0].name.toLowerCase().replace(/\.$/, ''), port: platne[0].port } : null;
  } catch {
    return null;
  }
}

async function zeSrv(domena, resolver, casMs) {
  const [imaps, imap, submissions, submission] = await Promise.all([
    srv(resolver, `_imaps._tcp.${domena}`, casMs),
    srv(resolver, `_imap._tcp.${domena}`, casMs),
    srv(resolver, `_submissions._tcp.${domena}`, casMs),
    srv(resolver, `_submission._tcp.${domena}`, casMs),
  ]);
  const prichozi = imaps ? { ...imaps, tls: true } : imap ? { ...imap, tls: false } : null;
  if (!prichozi) return null;
  const odchozi = submissions ? { ...submissions, tls: true } : submission ? { ...submission, tls: false } : null;
  return zaznam(prichozi, odchozi, 'srv');
}

// --- the domain's mail exchangers ---

const POSKYTOVATELE_MX = [
  { mx: /(^|\.)(google\.com|googlemail\.com)$/, imap: ['imap.gmail.com', 993, true], smtp: ['smtp.gmail.com', 465, true] },
  { mx: /(^|\.)(outlook\.com|office365\.us)$/, imap: ['outlook.office365.com', 993, true], smtp: ['smtp.office365.com', 587, false] },
  { mx: /(^|\.)seznam\.cz$/, imap: ['imap.seznam.cz', 993, true], smtp: ['smtp.seznam.cz', 465, true] },
  { mx: /(^|\.)messagingengine\.com$/, imap: ['imap.fastmail.com', 993, true], smtp: ['smtp.fastmail.com', 465, true] },
  { mx: /(^|\.)zoho\.(com|eu)$/, imap: ['imap.zoho.eu', 993, true], smtp: ['smtp.zoho.eu', 465, true] },
];

async function zMx(domena, resolver, casMs) {
  let mx;
  try {
    mx = await sCasem(resolver.resolveMx(domena), casMs);
  } catch {
    return null;
  }
  const serazene = [...mx].sort((a, b) => a.priority - b.priority).map((z) => String(z.exchange || '').toLowerCase().replace(/\.$/, ''));
  for (const host of serazene) {
    const p = POSKYTOVATELE_MX.find((x) => x.mx.test(host));
    if (p) {
      const [ih, ip, it] = p.imap;
      const [sh, sp, st] = p.smtp;
      return zaznam({ host: ih, port: ip, tls: it }, { host: sh, port: sp, tls: st }, 'mx');
    }
  }
  return null;
}

function odhad(domena) {
  return zaznam({ host: `imap.${domena}`, port: 993, tls: true }, { host: `smtp.${domena}`, port: 465, tls: true }, 'odhad');
}

function vychoziResolver() {
  const r = new dns.promises.Resolver({ timeout: CAS_DNS_MS, tries: 1 });
  return r;
}

// Stand-ins set by test code loaded into the engine (a fake document server, a fake DNS); nothing
// the user or a file can set reaches them, so the engine otherwise always uses the fetch that
// refuses local and private addresses.
let zdrojeTestu = null;
function nahradZdrojeProTesty(zdroje) {
  zdrojeTestu = zdroje;
}

/** The servers of an address, or null when it has no usable domain. */
async function objevServery(adresa, zdroje = zdrojeTestu || {}) {
  const { stahni = stahniChranene, resolver = vychoziResolver(), casDokumentuMs = CAS_DOKUMENTU_MS, casDnsMs = CAS_DNS_MS } = zdroje;
  const domena = domenaAdresy(adresa);
  if (!domena) return null;
  const a = String(adresa).trim();
  // All sources are asked at once (none of them fails outward); the first in this order that
  // found something wins, so the wait is the slowest source's limit, not their sum.
  const dokument = zDokumentu(domena, a, stahni, casDokumentuMs);
  const zaznamySrv = zeSrv(domena, resolver, casDnsMs);
  const zaznamyMx = zMx(domena, resolver, casDnsMs);
  return (await dokument) || (await zaznamySrv) || (await zaznamyMx) || odhad(domena);
}

module.exports = { objevServery, domenaAdresy, ctiDokument, nahradZdrojeProTesty };
