'use strict';
// Fetching from the web on the page's behalf (link previews, pictures). The engine runs on the user's
// machine: an address that leads into it or its network (loopback, private, link-local, …) is refused
// after name resolution and at every redirect, and the connection goes to the address that was checked.
const http = require('node:http');
const net = require('node:net');
const { lina } = require('../lina.cjs');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { najdiAdresy } = require('./hledani_nazvu.cjs');

// TLS with its root certificates is set up on the first secure fetch: several MB of the idle engine.
const https = lina(() => require('node:https'));

const ZAKAZANE = new net.BlockList();
for (const [adresa, prefix] of /** @type {[string, number][]} */ ([
  ['0.0.0.0', 8], ['10.0.0.0', 8], ['100.64.0.0', 10], ['127.0.0.0', 8], ['169.254.0.0', 16], ['172.16.0.0', 12],
  ['192.0.0.0', 24], ['192.0.2.0', 24], ['192.168.0.0', 16], ['198.18.0.0', 15], ['198.51.100.0', 24],
  ['203.0.113.0', 24], ['224.0.0.0', 4], ['240.0.0.0', 4],
])) ZAKAZANE.addSubnet(adresa, prefix, 'ipv4');
for (const [adresa, prefix] of /** @type {[string, number][]} */ ([
  ['::', 128], ['::1', 128], ['fc00::', 7], ['fe80::', 10], ['fec0::', 10], ['ff00::', 8], ['100::', 64], ['2001:db8::', 32],
  // NAT64 for a local network: where it leads only that network's translator knows.
  ['64:ff9b:1::', 48],
])) ZAKAZANE.addSubnet(adresa, prefix, 'ipv6');

const NEJVIC_PRESMEROVANI = 5;
const CAS_MS = 8000;
// The whole fetch, redirects and a slowly trickling body included: a preview that takes longer
// is no longer wanted.
const CELKEM_MS = 15000;

// The eight 16-bit groups of an IPv6 address. The URL parser writes every spelling
// (`::127.0.0.1`, `0:0::7F00:1`, …) in one canonical hex form, which is simple to expand.
function skupinyIpv6(adresa) {
  let kanonicka;
  try {
    kanonicka = new URL(`http://[${adresa}]/`).hostname.slice(1, -1);
  } catch {
    return null;
  }
  const [pred, po] = kanonicka.includes('::') ? kanonicka.split('::') : [kanonicka, null];
  const a = pred ? pred.split(':') : [];
  const b = po === null ? [] : po ? po.split(':') : [];
  const skupiny = [...a, ...Array(8 - a.length - b.length).fill('0'), ...b].map((g) => parseInt(g, 16));
  return skupiny.length === 8 && skupiny.every((g) => g >= 0 && g <= 0xffff) ? skupiny : null;
}

const ctyri = (hi, lo) => `${hi >> 8}.${hi & 255}.${lo >> 8}.${lo & 255}`;

// Every IPv6 form that carries an IPv4 address leads where that IPv4 address leads, so it is
// judged as that address: IPv4-compatible and IPv4-mapped (::/96, ::ffff:0:0/96), the translated
// form (::ffff:0:0:0/96), NAT64 (64:ff9b::/96), 6to4 (2002::/16) and Teredo's client (2001::/32).
function vnitrniIpv4(skupiny) {
  const [g0, g1, g2, g3, g4, g5, g6, g7] = skupiny;
  const nuly = (...g) => g.every((x) => x === 0);
  if (nuly(g0, g1, g2, g3, g4) && (g5 === 0 || g5 === 0xffff)) return ctyri(g6, g7);
  if (nuly(g0, g1, g2, g3) && g4 === 0xffff && g5 === 0) return ctyri(g6, g7);
  if (g0 === 0x64 && g1 === 0xff9b && nuly(g2, g3, g4, g5)) return ctyri(g6, g7);
  if (g0 === 0x2002) return ctyri(g1, g2);
  if (g0 === 0x2001 && g1 === 0) return ctyri(g6 ^ 0xffff, g7 ^ 0xffff);
  return null;
}

function jeZakazana(adresa) {
  const a = String(adresa).replace(/^\[|\]$/g, '').replace(/%.*$/, '');
  const rodina = net.isIP(a);
  if (!rodina) return true;
  if (rodina === 4) return ZAKAZANE.check(a, 'ipv4');
  const skupiny = skupinyIpv6(a);
  if (!skupiny) return true;
  const v4 = vnitrniIpv4(skupiny);
  if (v4) return ZAKAZANE.check(v4, 'ipv4');
  return ZAKAZANE.check(a, 'ipv6');
}

function odmitnuto() {
  return new ChybaPozadavku(403, 'Adresa vede do místní sítě nebo do tohoto počítače — nenačítám ji.', 'web.mistni');
}

function zkontrolujUrl(text) {
  let url;
  try {
    url = new URL(String(text || ''));
  } catch {
    throw new ChybaPozadavku(400, 'neplatná adresa', 'web.adresa');
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new ChybaPozadavku(400, 'jen adresy http a https', 'web.adresa');
  if (url.username || url.password) throw new ChybaPozadavku(400, 'adresa s přihlašovacími údaji', 'web.adresa');
  return url;
}

/**
 * @typedef {object} OvereniNazvu
 * @property {typeof najdiAdresy} [resolve]
 * @property {(adresa: string) => boolean} [zakazana]
 * @property {AbortSignal} [signal]
 */

// Resolves the name and refuses it when any of its addresses is off limits. → the address to connect to.
// `signal` ends the lookup itself, not only the wait for it.
/** @param {string} hostname */
async function overNazev(hostname, /** @type {OvereniNazvu} */ { resolve = najdiAdresy, zakazana = jeZakazana, signal } = {}) {
  const holy = hostname.replace(/^\[|\]$/g, '');
  if (net.isIP(holy)) {
    if (zakazana(holy)) throw odmitnuto();
    return { address: holy, family: net.isIP(holy) };
  }
  let adresy;
  try {
    adresy = await resolve(holy, { signal });
  } catch {
    throw new ChybaPozadavku(502, `Server ${holy} se nepodařilo najít.`, 'web.nenalezen');
  }
  if (!adresy.length || adresy.some((a) => zakazana(a.address))) throw odmitnuto();
  return adresy[0];
}

function jedenPozadavek(url, cil, nejvic, signal) {
  const modul = url.protocol === 'https:' ? https() : http;
  return new Promise((hotovo, chyba) => {
    const req = modul.request(url, {
      method: 'GET',
      signal,
      headers: { 'User-Agent': 'Mozilla/5.0 (X11; Linux x86_64) korvelin', Accept: '*/*', 'Accept-Encoding': 'identity' },
      // The connection goes to the checked address, whatever the name resolves to a moment later.
      lookup: (_jmeno, volby, zpet) => (volby && volby.all ? zpet(null, [cil]) : zpet(null, cil.address, cil.family)),
      timeout: CAS_MS,
    }, (res) => {
      if (res.statusCode >= 300 && res.statusCode < 400 && res.headers.location) {
        res.resume();
        hotovo({ presmerovani: res.headers.location });
        return;
      }
      const kusy = [];
      let delka = 0;
      res.on('data', (k) => {
        delka += k.length;
        if (delka > nejvic) { req.destroy(); hotovo({ status: res.statusCode, hlavicky: res.headers, telo: Buffer.concat(kusy), useknuto: true }); return; }
        kusy.push(k);
      });
      res.on('end', () => hotovo({ status: res.statusCode, hlavicky: res.headers, telo: Buffer.concat(kusy) }));
      res.on('error', chyba);
    });
    req.on('timeout', () => req.destroy(new Error('timed out')));
    req.on('error', (/** @type {NodeJS.ErrnoException} */ err) => {
      if (signal && signal.aborted) chyba(duvodPreruseni(signal));
      else chyba(new ChybaPozadavku(502, `Stránku se nepodařilo načíst: ${err.code || err.message}`, 'web.spojeni'));
    });
    req.end();
  });
}

function duvodPreruseni(signal) {
  return signal.reason instanceof ChybaPozadavku
    ? signal.reason
    : new ChybaPozadavku(499, 'načítání bylo zrušeno', 'web.zruseno');
}

// Runs `krok` unless the fetch was stopped; the fetch answers at once, and the step, told by the
// same signal, ends on its own.
function dokudBezi(signal, krok) {
  if (signal.aborted) return Promise.reject(duvodPreruseni(signal));
  return new Promise((hotovo, chyba) => {
    const stop = () => chyba(duvodPreruseni(signal));
    signal.addEventListener('abort', stop, { once: true });
    krok().then(hotovo, chyba).finally(() => signal.removeEventListener('abort', stop));
  });
}

/** @typedef {OvereniNazvu & { nejvic?: number, celkemMs?: number }} VolbyStazeni */

// `resolve` and `zakazana` stand in for name resolution and the address policy in tests.
// `signal`: the fetch stops when it aborts (the page's request went away).
async function stahni(adresa, /** @type {VolbyStazeni} */ { nejvic = 1024 * 1024, resolve, zakazana, signal, celkemMs = CELKEM_MS } = {}) {
  let url = zkontrolujUrl(adresa);
  const termin = AbortSignal.timeout(celkemMs);
  const ovladac = new AbortController();
  const zastav = (duvod) => { if (!ovladac.signal.aborted) ovladac.abort(duvod); };
  termin.addEventListener('abort', () => zastav(new ChybaPozadavku(504, 'Stránka se nenačetla včas.', 'web.cas')), { once: true });
  if (signal) {
    if (signal.aborted) zastav();
    else signal.addEventListener('abort', () => zastav(), { once: true });
  }
  for (let i = 0; i <= NEJVIC_PRESMEROVANI; i++) {
    const cil = await dokudBezi(ovladac.signal, () => overNazev(url.hostname, { resolve, zakazana, signal: ovladac.signal }));
    const o = await dokudBezi(ovladac.signal, () => jedenPozadavek(url, cil, nejvic, ovladac.signal));
    if (!o.presmerovani) return { ...o, url: url.href };
    url = zkontrolujUrl(new URL(o.presmerovani, url).href);
  }
  throw new ChybaPozadavku(502, 'příliš mnoho přesměrování', 'web.presmerovani');
}

module.exports = { stahni, jeZakazana, overNazev, zkontrolujUrl };
