'use strict';
const http = require('node:http');
const { klicZPozadavku, klicSedi } = require('./klic.cjs');
const { nastavCors, odpovezPreflight } = require('./cors.cjs');
const { prectiTelo } = require('./telo.cjs');
const { ChybaPozadavku, posliJson, posliChybu } = require('./odpovedi.cjs');
const protokol = require('../protokol.cjs');

const METODY_S_TELEM = new Set(['POST', 'PUT', 'DELETE', 'PATCH']);

// Routes answer a value (sent as JSON) or write the answer themselves.
// `verejne`: the one-time addresses, whose token stands in for the key.
function vytvorServerHttp({ klic, smerovac, udalosti, verejne = null }) {
  async function obsluz(req, res) {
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
    nastavCors(req, res);
    if (!klicSedi(klic, klicZPozadavku(req, url))) {
      posliChybu(res, 401, 'chybí nebo nesedí klíč enginu', 'klic');
      return;
    }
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
    if (!res.headersSent) posliChybu(res, 500, err && err.message ? err.message : 'vnitřní chyba enginu', 'interni');
    else res.destroy();
  }

  const server = http.createServer((req, res) => {
    obsluz(req, res).catch((err) => {
      protokol.chyba('neošetřená chyba požadavku', err);
      if (!res.headersSent) posliChybu(res, 500, 'vnitřní chyba enginu', 'interni');
    });
  });
  server.keepAliveTimeout = 65000;
  return server;
}

module.exports = { vytvorServerHttp };
