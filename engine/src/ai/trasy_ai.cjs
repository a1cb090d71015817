'use strict';
// Routes of AI access: the page's (under the engine key) and the MCP server's (under a client token,
// never the engine key; only the paths below /mcp/ accept one).
const { Smerovac } = require('../http/smerovac.cjs');

function overenyKlient(pristupy, req, overeno) {
  const klient = pristupy.overToken(tokenZPozadavku(req));
  overeno();
  return klient;
}

function tokenZPozadavku(req) {
  const m = /^Bearer ([0-9a-f]{64})$/.exec(String(req.headers.authorization || ''));
  return m ? m[1] : null;
}

function trasyAi(s, { pristupy, uklidAi, nastroje, konektory }) {
  s.get('/api/mcp/pending', () => pristupy.cekajici());
  s.get('/api/mcp/clients', () => pristupy.klienti());
  s.post('/api/mcp/approve', ({ telo }) => pristupy.schval(telo));
  s.post('/api/mcp/deny', ({ telo }) => pristupy.zamitni(telo.id));
  s.delete('/api/mcp/clients/:id', ({ parametry }) => pristupy.zamitni(parametry.id));

  s.get('/api/uklid-ai', () => uklidAi.prehled());
  s.get('/api/uklid-ai/kolik', () => ({ kolik: uklidAi.kolik() }));
  s.post('/api/uklid-ai/navrhy/:id/proved', ({ parametry, telo }) => uklidAi.proved(parametry.id, telo.uidy));
  s.post('/api/uklid-ai/navrhy/:id/zamitni', ({ parametry }) => uklidAi.zamitni(parametry.id));
  s.post('/api/uklid-ai/zasahy/:id/vrat', ({ parametry }) => uklidAi.vrat(parametry.id));

  if (konektory) {
    for (const [cesta, klient] of [['claude-desktop', 'claudeDesktop'], ['github-copilot', 'githubCopilot']]) {
      s.get(`/api/ai/${cesta}`, () => konektory.prehled(klient));
      s.post(`/api/ai/${cesta}/pripojit`, () => konektory.pripoj(klient));
    }
  }

  // What the MCP server started by a client may call.
  const mcp = new Smerovac();
  mcp.post('/mcp/zadost', ({ telo }) => pristupy.zadost(telo));
  mcp.post('/mcp/nastroj/:nazev', async ({ req, parametry, telo, overeno }) => {
    const klient = overenyKlient(pristupy, req, overeno);
    const vysledek = await nastroje.zavolej(klient, parametry.nazev, telo.args);
    pristupy.pouzito(klient);
    return { vysledek };
  });
  return mcp;
}

module.exports = { trasyAi };
