'use strict';
// A self-signed signing certificate for an address, packed in a password-protected .pfx.
const forge = require('node-forge');

function vyrobPfx(adresa, heslo) {
  const klice = forge.pki.rsa.generateKeyPair({ bits: 1024, e: 0x10001 });
  const cert = forge.pki.createCertificate();
  cert.publicKey = klice.publicKey;
  cert.serialNumber = '01';
  cert.validity.notBefore = new Date(Date.now() - 86400000);
  cert.validity.notAfter = new Date(Date.now() + 30 * 86400000);
  const jmeno = [{ name: 'commonName', value: 'Alena Testová' }, { name: 'emailAddress', value: adresa }];
  cert.setSubject(jmeno);
  cert.setIssuer(jmeno);
  cert.setExtensions([{ name: 'subjectAltName', altNames: [{ type: 1, value: adresa }] }]);
  cert.sign(klice.privateKey, forge.md.sha256.create());
  const p12 = forge.pkcs12.toPkcs12Asn1(klice.privateKey, [cert], heslo, { algorithm: '3des' });
  return { pfx: Buffer.from(forge.asn1.toDer(p12).getBytes(), 'binary'), certPem: forge.pki.certificateToPem(cert) };
}

module.exports = { vyrobPfx };
