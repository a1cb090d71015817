'use strict';
// Routes of AI access: the page's (under the engine key) and the door of the MCP servers (under a
// client token, never the engine key; only the paths below /mcp/ accept one).
const { BranaMcp } = require('./brana_mcp.cjs');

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

  return new BranaMcp({ pristupy, nastroje });
}

module.exports = { trasyAi };
