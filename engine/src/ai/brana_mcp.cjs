'use strict';
// The door the MCP servers of AI clients come through (paths below /mcp/). Every request is judged on
// its headers before a byte of its body is read: one carrying an Origin came from a web page; an
// access request must show the local secret that only this user's processes can read; a tool call
// must carry an approved client's token. Bodies are small and must arrive in time. Every answer but
// the proof closes its connection, so an AI client holds one only while its call runs.
const { ChybaPozadavku, posliJson } = require('../http/odpovedi.cjs');
const { prectiTelo } = require('../http/telo.cjs');
const { dukazMcp, VYZVA_VZOR } = require('../http/klic.cjs');
const { nastrojeProRozsahy } = require('./nastroje.cjs');

const HLAVICKA_TAJEMSTVI = 'x-korvelin-tajemstvi';
// A name and a few scope words.
const TELO_ZADOSTI = 4 * 1024;
// A tool's arguments: a message text at most, never attachments.
const TELO_NASTROJE = 4 * 1024 * 1024;
// The MCP server sends its body at once, on this computer.
const LHUTA_TELA_MS = 5000;

const tokenZPozadavku = (req) => {
  const m = /^Bearer ([0-9a-f]{64})$/.exec(String(req.headers.authorization || ''));
  return m ? m[1] : null;
};

const maTelo = (req) => Number(req.headers['content-length'] || 0) > 0 || 'transfer-encoding' in req.headers;

class BranaMcp {
  constructor({ pristupy, nastroje }) {
    this.pristupy = pristupy;
    this.nastroje = nastroje;
  }

  // `port`: the port the engine listens on; `strazce`: the connection guard; `chyba`: the server's error answer.
  async obsluz(req, res, url, { port, strazce, chyba }) {
    const proof = req.method === 'GET' && url.pathname === '/mcp/dukaz';
    if (!proof) res.setHeader('Connection', 'close');
    try {
      if ('origin' in req.headers) {
        throw new ChybaPozadavku(403, 'AI klienti se připojují z tohoto počítače, ne z webové stránky.', 'mcp.puvod');
      }
      if (proof) {
        posliJson(res, 200, this.#dukaz(req, url, port));
        return;
      }
      const nastroj = /^\/mcp\/nastroj\/([^/]+)$/.exec(url.pathname);
      if (req.method !== 'POST' || (!nastroj && url.pathname !== '/mcp/zadost' && url.pathname !== '/mcp/stav')) {
        throw new ChybaPozadavku(404, 'neznámá cesta', 'nenalezeno');
      }
      const token = tokenZPozadavku(req);
      if (url.pathname === '/mcp/zadost') {
        if (!this.pristupy.tajemstviSedi(req.headers[HLAVICKA_TAJEMSTVI])) {
          throw new ChybaPozadavku(401, 'O přístup smí požádat jen MCP server korvelinu spuštěný tímto uživatelem.', 'mcp.tajemstvi');
        }
        const telo = await prectiTelo(req, { nejvic: TELO_ZADOSTI, lhutaMs: LHUTA_TELA_MS });
        posliJson(res, 200, this.#sNastroji(this.pristupy.zadost({ token, name: telo.name, scopes: telo.scopes })));
        return;
      }
      if (url.pathname === '/mcp/stav') {
        posliJson(res, 200, this.#sNastroji(this.pristupy.stav(token)));
        return;
      }
      const klient = this.pristupy.overToken(token);
      if (!strazce.overenoAi(req.socket)) {
        throw new ChybaPozadavku(503, 'AI klienti mají právě otevřeno příliš mnoho spojení — zkus to za chvíli.', 'mcp.spojeni');
      }
      const nazev = dekoduj(nastroj[1]);
      const telo = await prectiTelo(req, { nejvic: TELO_NASTROJE, lhutaMs: LHUTA_TELA_MS });
      const vysledek = await this.nastroje.zavolej(klient, nazev, telo.args);
      this.pristupy.pouzito(klient);
      posliJson(res, 200, { vysledek, nastroje: nastrojeProRozsahy(klient.scopes) });
    } catch (err) {
      if (!res.headersSent) res.setHeader('Connection', 'close');
      chyba(err);
    }
  }

  // Whoever listens on the port proves it knows the local secret, for the port it really listens on.
  #dukaz(req, url, port) {
    const vyzva = url.searchParams.get('vyzva');
    if (maTelo(req) || typeof vyzva !== 'string' || !VYZVA_VZOR.test(vyzva)) {
      throw new ChybaPozadavku(400, 'výzva má 16 až 128 znaků A-Z, a-z, 0-9, _ a -', 'pozadavek.vyzva');
    }
    return { dukaz: dukazMcp(this.pristupy.tajemstvi, port, vyzva) };
  }

  // The client lists only what its grant (or, while waiting, its request) can reach.
  #sNastroji(stav) {
    return { stav: stav.stav, kod: stav.kod, nastroje: nastrojeProRozsahy(stav.scopes) };
  }
}

function dekoduj(cast) {
  try {
    return decodeURIComponent(cast);
  } catch {
    throw new ChybaPozadavku(404, 'neznámý nástroj', 'mcp.nastroj');
  }
}

module.exports = { BranaMcp, HLAVICKA_TAJEMSTVI };
