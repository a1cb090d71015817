'use strict';
// Proof Key for Code Exchange (RFC 7636, S256) and the state that ties a redirect to its sign-in.
const crypto = require('node:crypto');

// 32 random bytes: a 43-character verifier, the shortest the RFC allows and 256 bits of it.
function novyOverovac() {
  return crypto.randomBytes(32).toString('base64url');
}

function vyzva(overovac) {
  return crypto.createHash('sha256').update(overovac, 'ascii').digest('base64url');
}

function novyStav() {
  return crypto.randomBytes(24).toString('base64url');
}

function stejne(a, b) {
  const x = Buffer.from(String(a));
  const y = Buffer.from(String(b));
  return x.length === y.length && crypto.timingSafeEqual(x, y);
}

module.exports = { novyOverovac, vyzva, novyStav, stejne };
