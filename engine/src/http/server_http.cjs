'use strict';
const http = require('node:http');
const { klicZPozadavku, klicSedi, dukazKlice, VYZVA_VZOR } = require('./klic.cjs');
const { hostitelSedi } = require('./hostitel.cjs');
const { StrazceSpojeni } = require('./strazce_spojeni.cjs');
const { nastavCors, odpovezPreflight } = require('./cors.cjs');
const { prectiTelo } = require('./telo.cjs');
const { ChybaPozadavku, posliJson, posliChybu } = require('./odpovedi.cjs');
const protokol = require('../protokol.cjs');

const METODY_S_TELEM = new Set(['POST', 'PUT', 'DELETE', 'PATCH']);

// Routes answer a value (sent as JSON) or write the answer themselves.
// `verejne`: the one-time addresses, whose token stands in for the key.
// `skryteCesty`: folders whose paths never reach an answer (the data folders).
function vytvorServerHttp({ klic, smerovac, udalosti, verejne = null, mcp = null, spojeni = {}, skryteCesty = [] }) {
  const strazce = new StrazceSpojeni(spojeni);
  const nasPort = () => /** @type {import('node:net').AddressInfo | null} */ (server.address())?.port;

  async function obsluz(req, res) {
    if (!hostitelSedi(req.headers.host, nasPort())) {
      posliChybu(res, 421, 'požadavek nepatří tomuto enginu', 'pozadavek.hostitel');
      return;
    }
    let url;
    try {
      url = new URL(req.url, 'http://127.0.0.1');
    } catch {
      posliChybu(res, 400, 'neplatná adresa požadavku', 'pozadavek.adresa');
      return;
    }
    if (req.method === 'OPTIONS') {
      odpovezPreflight(req, res);
      return;
    }
    if (verejne && req.method === 'GET') {
      const jednorazova = verejne.najdi('GET', url.pathname);
      if (jednorazova && jednorazova.obsluha) {
        try {
          await jednorazova.obsluha({ req, res, url, dotaz: url.searchParams, telo: {}, parametry: jednorazova.parametry });
        } catch (err) {
          odpovezChybou(req, res, url, err);
        }
        return;
      }
    }
    // The MCP servers of AI clients: their own door, never the engine key.
    if (mcp && (url.pathname === '/mcp' || url.pathname.startsWith('/mcp/'))) {
      await mcp.obsluz(req, res, url, { port: nasPort(), strazce, chyba: (err) => odpovezChybou(req, res, url, err) });
      return;
    }
    nastavCors(req, res);
    const vyzva = req.method === 'GET' && url.pathname === '/api/health' ? url.searchParams.get('vyzva') : null;
    if (vyzva !== null) {
      if (!VYZVA_VZOR.test(vyzva)) {
        posliChybu(res, 400, 'výzva má 16 až 128 znaků A-Z, a-z, 0-9, _ a -', 'pozadavek.vyzva');
        return;
      }
      posliJson(res, 200, { ok: true, dukaz: dukazKlice(klic, nasPort(), vyzva) });
      return;
    }
    if (!klicSedi(klic, klicZPozadavku(req, url))) {
      posliChybu(res, 401, 'chybí nebo nesedí klíč enginu', 'klic');
      return;
    }
    strazce.overeno(req.socket);
    if (req.method === 'GET' && url.pathname === '/api/events') {
      udalosti.otevri(req, res, url);
      return;
    }
    const nalez = smerovac.najdi(req.method, url.pathname);
    if (!nalez) {
      posliChybu(res, 404, 'neznámá cesta', 'nenalezeno');
      return;
    }
    if (nalez.jinaMetoda) {
      posliChybu(res, 405, 'metoda není povolena', 'metoda');
      return;
    }
    try {
      const telo = METODY_S_TELEM.has(req.method) ? await prectiTelo(req) : {};
      const vysledek = await nalez.obsluha({ req, res, url, dotaz: url.searchParams, telo, parametry: nalez.parametry });
      if (res.headersSent || res.writableEnded) return;
      posliJson(res, 200, vysledek === undefined ? { ok: true } : vysledek);
    } catch (err) {
      odpovezChybou(req, res, url, err);
    }
  }

  function odpovezChybou(req, res, url, err) {
    if (err instanceof ChybaPozadavku) {
      if (!res.headersSent) posliChybu(res, err.status, err.message, err.kod, err.navic);
      else res.destroy();
      return;
    }
    // Only method and path: a query may carry the key or personal data.
    protokol.chyba(`chyba při obsluze ${req.method} ${url.pathname}`, err);
    if (!res.headersSent) posliChybu(res, 500, textVnitrniChyby(err, skryteCesty), 'interni');
    else res.destroy();
  }

  const server = http.createServer((req, res) => {
    obsluz(req, res).catch((err) => {
      protokol.chyba('neošetřená chyba požadavku', err);
      if (!res.headersSent) posliChybu(res, 500, 'vnitřní chyba enginu', 'interni');
    });
  });
  server.keepAliveTimeout = 65000;
  // A client that trickles its headers holds a connection; the program's own requests are small.
  server.headersTimeout = 10_000;
  server.on('connection', (socket) => strazce.prijmi(socket));
  return Object.assign(server, { strazceSpojeni: strazce });
}

// File-system errors name the file they failed on, and with it the user's data folder: the
// page gets a plain text instead, the log keeps the details.
function textVnitrniChyby(err, skryteCesty) {
  if (err && typeof err === 'object' && (err.syscall || err.path)) return 'operace se souborem v úložišti enginu selhala';
  let text = err && err.message ? String(err.message) : 'vnitřní chyba enginu';
  for (const cesta of skryteCesty) if (cesta && cesta.length > 1) text = text.split(cesta).join('…');
  return text;
}

module.exports = { vytvorServerHttp };
