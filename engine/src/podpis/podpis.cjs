'use strict';
// S/MIME signing with a certificate from a .pfx/.p12 file: the file stays in the engine's data folder
// (readable by the user only), its password in the Secret Service; the account record keeps only the
// certificate's description. Outgoing mail asked to be signed is signed or not sent, never sent unsigned.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { lina } = require('../lina.cjs');
const forge = lina(() => require('node-forge'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const p = require('../http/parametry.cjs');

const DRUH_TAJEMSTVI = 'certifikat';
const NEJVETSI_PFX = 1024 * 1024;

function spatnySoubor() {
  return new ChybaPozadavku(400, 'Certifikát se nepodařilo otevřít — zkontroluj heslo a že jde o soubor .pfx nebo .p12.', 'podpis.soubor');
}

// → {klic, certifikat} of the file, or a clear error.
function otevriPfx(bajty, heslo) {
  let p12;
  try {
    p12 = forge().pkcs12.pkcs12FromAsn1(forge().asn1.fromDer(forge().util.createBuffer(bajty.toString('binary'))), heslo);
  } catch {
    throw spatnySoubor();
  }
  const klice = [
    ...(p12.getBags({ bagType: forge().pki.oids.pkcs8ShroudedKeyBag })[forge().pki.oids.pkcs8ShroudedKeyBag] || []),
    ...(p12.getBags({ bagType: forge().pki.oids.keyBag })[forge().pki.oids.keyBag] || []),
  ].filter((b) => b.key);
  const certifikaty = (p12.getBags({ bagType: forge().pki.oids.certBag })[forge().pki.oids.certBag] || []).filter((b) => b.cert);
  if (!klice.length || !certifikaty.length) throw new ChybaPozadavku(400, 'Soubor neobsahuje certifikát se soukromým klíčem.', 'podpis.bezKlice');
  const klic = klice[0].key;
  // The certificate that belongs to the key (the file may carry the issuers too).
  const vlastni = certifikaty.find((b) => b.cert.publicKey.n && b.cert.publicKey.n.equals(klic.n)) || certifikaty[0];
  return { klic, certifikat: vlastni.cert };
}

function popis(certifikat, bajtyCertifikatu) {
  const subjekt = (pole) => (certifikat.subject.getField(pole) || {}).value;
  const emaily = new Set();
  const e = subjekt('E');
  if (e) emaily.add(String(e).toLowerCase());
  const san = certifikat.getExtension('subjectAltName');
  for (const a of (san && san.altNames) || []) if (a.type === 1) emaily.add(String(a.value).toLowerCase());
  const otisk = forge().md.sha1.create().update(bajtyCertifikatu).digest().toHex().toUpperCase();
  return {
    name: subjekt('CN') || otisk,
    thumbprint: otisk,
    type: certifikat.publicKey.n ? `RSA ${certifikat.publicKey.n.bitLength()}` : 'RSA',
    emails: [...emaily],
    serial: certifikat.serialNumber,
    issuer: (certifikat.issuer.getField('CN') || {}).value || '',
    validTo: certifikat.validity.notAfter.toISOString(),
    source: 'soubor',
    enabled: true,
  };
}

// The canonical form of a MIME message: every line ends in CRLF. SMTP turns bare LF and CR into CRLF on
// the way, so a signature over anything else breaks in transit.
function kanonicka(raw) {
  return Buffer.from(raw.toString('binary').replace(/\r\n|\r|\n/g, '\r\n'), 'binary');
}

// A message split into its outer headers and its MIME entity (what the signature covers).
function rozdel(raw) {
  const text = raw.toString('binary');
  const konec = text.indexOf('\r\n\r\n');
  const radky = text.slice(0, konec).split(/\r\n(?![ \t])/);
  const jeMime = (r) => /^content-/i.test(r);
  // The line break before the boundary belongs to the boundary, not to the signed entity.
  const vnitrni = `${radky.filter(jeMime).join('\r\n')}\r\n\r\n${text.slice(konec + 4)}`.replace(/\r\n$/, '');
  return { hlavicky: radky.filter((r) => !jeMime(r)), vnitrni };
}

// multipart/signed around the entity; the outer headers stay outside the signature.
function slozPodepsane(hlavicky, vnitrni, podpis, hranice) {
  return Buffer.from([
    ...hlavicky,
    `Content-Type: multipart/signed; protocol="application/pkcs7-signature"; micalg=sha-256; boundary="${hranice}"`,
    '',
    'This is a cryptographically signed message in MIME format.',
    '',
    `--${hranice}`,
    vnitrni,
    `--${hranice}`,
    'Content-Type: application/pkcs7-signature; name="smime.p7s"',
    'Content-Transfer-Encoding: base64',
    'Content-Disposition: attachment; filename="smime.p7s"',
    '',
    forge().util.encode64(podpis).replace(/.{1,76}/g, '$&\r\n').trimEnd(),
    `--${hranice}--`,
    '',
  ].join('\r\n'), 'binary');
}

const HASHE = lina(() => {
  const { oids } = forge().pki;
  return { [oids.sha1]: 'sha1', [oids.sha256]: 'sha256', [oids.sha384]: 'sha384', [oids.sha512]: 'sha512' };
});

// The first part of a multipart/signed message exactly as sent (what its signature covers), or null.
function podepsanaCast(raw) {
  const text = raw.toString('binary');
  const konecHlavicek = text.search(/\r?\n\r?\n/);
  const hlavicky = text.slice(0, konecHlavicek).replace(/\r?\n[ \t]+/g, ' ');
  const typ = /^content-type:\s*multipart\/signed\b([^\r\n]*)/im.exec(hlavicky);
  if (!typ) return null;
  const hranice = /boundary\s*=\s*(?:"([^"]+)"|([^;\s]+))/i.exec(typ[1]);
  if (!hranice) return null;
  const oddelovac = `--${hranice[1] || hranice[2]}`;
  const zacatek = text.indexOf(`${oddelovac}\r\n`, konecHlavicek);
  if (zacatek < 0) return null;
  const odkud = zacatek + oddelovac.length + 2;
  const kam = text.indexOf(`\r\n${oddelovac}`, odkud);
  return kam < 0 ? null : Buffer.from(text.slice(odkud, kam), 'binary');
}

// Checks a detached PKCS #7 signature over the content: the digest and the signer's signature.
// The certificate chain is not judged (the page says so); a signature that does not match is an error.
function overPodpis(p7sBajty, obsah) {
  let p7;
  try {
    p7 = forge().pkcs7.messageFromAsn1(forge().asn1.fromDer(forge().util.createBuffer(p7sBajty.toString('binary'))));
  } catch {
    throw new ChybaPozadavku(422, 'Podpis zprávy se nedá přečíst.', 'podpis.necitelny');
  }
  const rc = p7.rawCapture || {};
  const certifikat = (p7.certificates || [])[0];
  const hash = HASHE()[forge().asn1.derToOid(rc.digestAlgorithm || '')];
  if (!certifikat || !hash || !rc.signature) throw new ChybaPozadavku(422, 'Podpis zprávy se nedá přečíst.', 'podpis.necitelny');
  const spravne = () => new ChybaPozadavku(422, 'Podpis nesedí s obsahem zprávy — zpráva mohla být po podepsání změněna.', 'podpis.nesedi');
  const verejny = crypto.createPublicKey(forge().pki.publicKeyToPem(certifikat.publicKey));
  const podpis = Buffer.from(rc.signature, 'binary');
  if (rc.authenticatedAttributes) {
    const otisk = rc.authenticatedAttributes.map((a) => a.value).find((a) => forge().asn1.derToOid(a[0].value) === forge().pki.oids.messageDigest);
    const ocekavany = otisk && Buffer.from(otisk[1].value[0].value, 'binary');
    if (!ocekavany || !crypto.createHash(hash).update(obsah).digest().equals(ocekavany)) throw spravne();
    const atributy = Buffer.from(forge().asn1.toDer(forge().asn1.create(forge().asn1.Class.UNIVERSAL, forge().asn1.Type.SET, true, rc.authenticatedAttributes)).getBytes(), 'binary');
    if (!crypto.verify(hash, atributy, verejny, podpis)) throw spravne();
  } else if (!crypto.verify(hash, obsah, verejny, podpis)) {
    throw spravne();
  }
  return certifikat;
}

class Podpis {
  constructor({ konfigurace, ucty, klicenka }) {
    this.slozka = path.join(konfigurace.data, 'certifikaty');
    this.ucty = ucty;
    this.klicenka = klicenka;
    ucty.priOdebrani(async (ucetId) => {
      fs.rmSync(this.soubor(ucetId), { force: true });
      await this.klicenka.smaz(ucetId, DRUH_TAJEMSTVI);
    });
  }

  soubor(ucetId) {
    return path.join(this.slozka, `${ucetId.replace(/[^A-Za-z0-9]/g, '')}.pfx`);
  }

  async pouzijPfx(telo) {
    const ucet = this.ucty.najdi(telo.account);
    const bajty = Buffer.from(p.text(telo.pfx, 'pfx', { max: NEJVETSI_PFX * 2 }), 'base64');
    const heslo = typeof telo.password === 'string' ? telo.password : '';
    const { certifikat } = otevriPfx(bajty, heslo);
    const der = forge().asn1.toDer(forge().pki.certificateToAsn1(certifikat)).getBytes();
    fs.mkdirSync(this.slozka, { recursive: true, mode: 0o700 });
    const docasny = `${this.soubor(ucet.id)}.${process.pid}.novy`;
    fs.writeFileSync(docasny, bajty, { mode: 0o600 });
    await this.klicenka.uloz(ucet.id, heslo, DRUH_TAJEMSTVI);
    fs.renameSync(docasny, this.soubor(ucet.id));
    return { account: this.ucty.nastavPodpis(ucet.id, popis(certifikat, der)) };
  }

  prepni(telo) {
    const ucet = this.ucty.najdi(telo.account);
    if (p.pravda(telo.remove)) {
      fs.rmSync(this.soubor(ucet.id), { force: true });
      this.klicenka.smaz(ucet.id, DRUH_TAJEMSTVI).catch(() => {});
      return { account: this.ucty.nastavPodpis(ucet.id, null) };
    }
    if (!ucet.signing) throw new ChybaPozadavku(409, 'Účet nemá certifikát pro podepisování.', 'podpis.chybi');
    return { account: this.ucty.nastavPodpis(ucet.id, { ...ucet.signing, enabled: p.pravda(telo.enabled) }) };
  }

  // The certificate file and its password, for the (encrypted) settings file.
  async vyvez(ucetId) {
    if (!fs.existsSync(this.soubor(ucetId))) return null;
    return { pfx: fs.readFileSync(this.soubor(ucetId)).toString('base64'), heslo: (await this.klicenka.nacti(ucetId, DRUH_TAJEMSTVI)) ?? '' };
  }

  async klicUctu(ucetId) {
    const ucet = this.ucty.najdi(ucetId);
    if (!ucet.signing || !fs.existsSync(this.soubor(ucet.id))) throw new ChybaPozadavku(409, 'Účet nemá certifikát pro podepisování.', 'podpis.chybi');
    const heslo = await this.klicenka.nacti(ucet.id, DRUH_TAJEMSTVI);
    return otevriPfx(fs.readFileSync(this.soubor(ucet.id)), heslo ?? '');
  }

  podepisData(data, { klic, certifikat }) {
    const p7 = forge().pkcs7.createSignedData();
    p7.content = forge().util.createBuffer(data, 'binary');
    p7.addCertificate(certifikat);
    p7.addSigner({
      key: klic,
      certificate: certifikat,
      digestAlgorithm: forge().pki.oids.sha256,
      authenticatedAttributes: [
        { type: forge().pki.oids.contentType, value: forge().pki.oids.data },
        { type: forge().pki.oids.messageDigest },
        { type: forge().pki.oids.signingTime, value: new Date() },
      ],
    });
    p7.sign({ detached: true });
    return forge().asn1.toDer(p7.toAsn1()).getBytes();
  }

  // Both forms of an outgoing message (for the wire and for Sent) carry the same signed entity.
  async podepisZpravu(ucetId, zprava) {
    const klic = await this.klicUctu(ucetId);
    const hranice = `----kx-podpis-${forge().util.bytesToHex(forge().random.getBytesSync(12))}`;
    // The copy differs only in its outer headers (Bcc), so it takes the same entity and signature.
    const naDrat = rozdel(kanonicka(zprava.raw));
    const podpis = this.podepisData(naDrat.vnitrni, klic);
    return {
      ...zprava,
      raw: slozPodepsane(naDrat.hlavicky, naDrat.vnitrni, podpis, hranice),
      kopie: slozPodepsane(rozdel(kanonicka(zprava.kopie)).hlavicky, naDrat.vnitrni, podpis, hranice),
    };
  }

  // The signature status of a received message: who signed it, and whether that is the sender.
  async stavPodpisu(zpravy, dotaz) {
    const ucet = this.ucty.najdi(dotaz.get('account'));
    const slozka = p.slozka(dotaz.get('folder'));
    const uid = p.uid(dotaz.get('uid'));
    const cesta = [p.cele(dotaz.get('index'), 'index'), ...p.vnorena(dotaz.get('vnorena'))];
    const zdroj = await zpravy.zdroj(ucet.id, slozka, uid);
    const { zprava, priloha } = await zpravy.vnorena(zdroj, cesta);
    const raw = cesta.length > 1 ? (await zpravy.vnorena(zdroj, cesta.slice(0, -1))).priloha.content : zdroj;
    const obsah = podepsanaCast(raw);
    if (!obsah) throw new ChybaPozadavku(422, 'Zpráva není podepsaná jako S/MIME.', 'podpis.neni');
    const certifikat = overPodpis(priloha.content, obsah);
    const der = forge().asn1.toDer(forge().pki.certificateToAsn1(certifikat)).getBytes();
    const d = popis(certifikat, der);
    const od = ((zprava.from && zprava.from.value && zprava.from.value[0]) || {}).address || '';
    return {
      signer: { email: d.emails[0] || null, name: d.name, issuer: d.issuer, validTo: d.validTo },
      matchesFrom: d.emails.includes(String(od).toLowerCase()),
      from: od,
    };
  }

  async zkus(telo) {
    const ucet = this.ucty.najdi(telo.account);
    this.podepisData('korvelin', await this.klicUctu(ucet.id));
    return { ok: true, account: this.ucty.najdi(ucet.id) };
  }
}

function trasyPodpisu(s, { podpis, zpravy }) {
  s.get('/api/message/signature', ({ dotaz }) => podpis.stavPodpisu(zpravy, dotaz));
  // The Windows certificate store has no counterpart here.
  s.get('/api/signing/store', () => ({ available: false, certs: [] }));
  s.post('/api/signing/store', () => { throw new ChybaPozadavku(503, 'Systémové úložiště certifikátů tu není — načti certifikát ze souboru .pfx.', 'podpis.uloziste.nedostupne'); });
  s.post('/api/signing/pfx', ({ telo }) => podpis.pouzijPfx(telo));
  s.post('/api/signing/toggle', ({ telo }) => podpis.prepni(telo));
  s.post('/api/signing/test', ({ telo }) => podpis.zkus(telo));
}

module.exports = { Podpis, trasyPodpisu, otevriPfx, overPodpis, podepsanaCast };
