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

module.exports = { klicZPozadavku, klicSedi };
