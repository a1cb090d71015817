'use strict';
// Fetching from the web on the page's behalf (link previews, pictures). The engine runs on the user's
// machine: an address that leads into it or its network (loopback, private, link-local, …) is refused
// after name resolution and at every redirect, and the connection goes to the address that was checked.
const dns = require('node:dns');
const http = require('node:http');
const https = require('node:https');
const net = require('node:net');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const ZAKAZANE = new net.BlockList();
for (const [adresa, prefix] of [
  ['0.0.0.0', 8], ['10.0.0.0', 8], ['100.64.0.0', 10], ['127.0.0.0', 8], ['169.254.0.0', 16], ['172.16.0.0', 12],
  ['192.0.0.0', 24], ['192.0.2.0', 24], ['192.168.0.0', 16], ['198.18.0.0', 15], ['198.51.100.0', 24],
  ['203.0.113.0', 24], ['224.0.0.0', 4], ['240.0.0.0', 4],
]) ZAKAZANE.addSubnet(adresa, prefix, 'ipv4');
for (const [adresa, prefix] of [
  ['::', 128], ['::1', 128], ['fc00::', 7], ['fe80::', 10], ['fec0::', 10], ['ff00::', 8], ['100::', 64], ['2001:db8::', 32],
]) ZAKAZANE.addSubnet(adresa, prefix, 'ipv6');

const NEJVIC_PRESMEROVANI = 5;
const CAS_MS = 8000;

// IPv4 carried inside IPv6 (mapped, compatible, NAT64) is judged as the IPv4 it carries.
function vnitrniIpv4(adresa) {
  const m = /^(?:::ffff:|::|64:ff9b::)(\d+\.\d+\.\d+\.\d+)$/i.exec(adresa);
  if (m) return m[1];
  const h = /^(?:::ffff:|64:ff9b::)([0-9a-f]{1,4}):([0-9a-f]{1,4})$/i.exec(adresa);
  if (h) {
    const a = parseInt(h[1], 16);
    const b = parseInt(h[2], 16);
    return `${a >> 8}.${a & 255}.${b >> 8}.${b & 255}`;
  }
  return null;
}

function jeZakazana(adresa) {
  const a = String(adresa).replace(/^\[|\]$/g, '').replace(/%.*$/, '');
  const rodina = net.isIP(a);
  if (!rodina) return true;
  if (rodina === 4) return ZAKAZANE.check(a, 'ipv4');
  const v4 = vnitrniIpv4(a);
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

// Resolves the name and refuses it when any of its addresses is off limits. → the address to connect to.
async function overNazev(hostname, { resolve = dns.promises.lookup, zakazana = jeZakazana } = {}) {
  const holy = hostname.replace(/^\[|\]$/g, '');
  if (net.isIP(holy)) {
    if (zakazana(holy)) throw odmitnuto();
    return { address: holy, family: net.isIP(holy) };
  }
  let adresy;
  try {
    adresy = await resolve(holy, { all: true, verbatim: true });
  } catch {
    throw new ChybaPozadavku(502, `Server ${holy} se nepodařilo najít.`, 'web.nenalezen');
  }
  if (!adresy.length || adresy.some((a) => zakazana(a.address))) throw odmitnuto();
  return adresy[0];
}

function jedenPozadavek(url, cil, nejvic) {
  const modul = url.protocol === 'https:' ? https : http;
  return new Promise((hotovo, chyba) => {
    const req = modul.request(url, {
      method: 'GET',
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
    req.on('error', (err) => chyba(new ChybaPozadavku(502, `Stránku se nepodařilo načíst: ${err.code || err.message}`, 'web.spojeni')));
    req.end();
  });
}

// `resolve` and `zakazana` stand in for name resolution and the address policy in tests.
async function stahni(adresa, { nejvic = 1024 * 1024, resolve, zakazana } = {}) {
  let url = zkontrolujUrl(adresa);
  for (let i = 0; i <= NEJVIC_PRESMEROVANI; i++) {
    const cil = await overNazev(url.hostname, { resolve, zakazana });
    const o = await jedenPozadavek(url, cil, nejvic);
    if (!o.presmerovani) return { ...o, url: url.href };
    url = zkontrolujUrl(new URL(o.presmerovani, url).href);
  }
  throw new ChybaPozadavku(502, 'příliš mnoho přesměrování', 'web.presmerovani');
}

module.exports = { stahni, jeZakazana, overNazev, zkontrolujUrl };
