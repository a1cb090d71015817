'use strict';
const crypto = require('node:crypto');

// The key comes as "Authorization: Bearer <key>" or as the query parameter `klic`.
function klicZPozadavku(req, url) {
  const hlavicka = req.headers.authorization;
  if (typeof hlavicka === 'string') {
    const m = /^Bearer\s+(\S+)\s*$/i.exec(hlavicka);
    if (m) return m[1];
  }
  const zDotazu = url.searchParams.get('klic');
  return zDotazu === null ? null : zDotazu;
}

// Constant-time comparison: digests have equal length whatever the candidate is.
function klicSedi(ocekavany, kandidat) {
  if (typeof kandidat !== 'string') return false;
  const a = crypto.createHash('sha256').update(ocekavany).digest();
  const b = crypto.createHash('sha256').update(kandidat).digest();
  return crypto.timingSafeEqual(a, b);
}

// A page's challenge: random text it chose, long enough that an answer cannot be kept for later.
const VYZVA_VZOR = /^[A-Za-z0-9_-]{16,128}$/;

// Before a page sends the key it asks whoever listens on the port to prove it knows the key.
// The proof covers the port the engine itself listens on, so a process on another port cannot
// pass our answer on as its own.
function dukazKlice(klic, port, vyzva) {
  return crypto.createHmac('sha256', klic).update(`korvelin-motor|${port}|${vyzva}`).digest('hex');
}

// The same proof for the MCP servers AI clients start: they never hold the engine key, only the local
// secret the engine writes beside its port (0600), so that is what the engine proves it knows.
function dukazMcp(tajemstvi, port, vyzva) {
  return crypto.createHmac('sha256', tajemstvi).update(`korvelin-mcp|${port}|${vyzva}`).digest('hex');
}

module.exports = { klicZPozadavku, klicSedi, dukazKlice, dukazMcp, VYZVA_VZOR };
