'use strict';
// Addresses for things the shell or another program opens without our key (a print sheet for the PDF,
// an attachment opened outside): a random token, valid once and for a short while, carrying no key.
const crypto = require('node:crypto');

const NEJVIC_TOKENU = 200;

class Jednorazove {
  constructor() {
    this.tokeny = new Map(); // token → {obsluha, vyprsi}
  }

  // obsluha(res) answers the one request the token allows.
  vydej(obsluha, platnostMs) {
    this.uklid();
    while (this.tokeny.size >= NEJVIC_TOKENU) this.tokeny.delete(this.tokeny.keys().next().value);
    const token = crypto.randomBytes(24).toString('base64url');
    this.tokeny.set(token, { obsluha, vyprsi: Date.now() + platnostMs });
    return token;
  }

  // → the handler, taken out for good; null for an unknown, used or expired token.
  vezmi(token) {
    const z = this.tokeny.get(String(token || ''));
    if (!z) return null;
    this.tokeny.delete(token);
    return z.vyprsi >= Date.now() ? z.obsluha : null;
  }

  uklid() {
    const ted = Date.now();
    for (const [t, z] of this.tokeny) if (z.vyprsi < ted) this.tokeny.delete(t);
  }
}

module.exports = { Jednorazove };
