'use strict';
// A signed original (ZFO) is a CMS signed-data envelope around the message's XML. It is the legal
// record of the message, so nothing is read from it, stored or served before its signature is checked.
const { lina } = require('../lina.cjs');
const forge = lina(() => require('node-forge'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { overPodpis } = require('../podpis/podpis.cjs');
const { prectiXml } = require('./soap.cjs');

function neniPodepsany() {
  return new ChybaPozadavku(502, 'Služba datových schránek poslala místo podepsané zprávy něco, co podepsaný dokument není — neuložil jsem to.', 'isds.zfoNeplatny');
}

function nesedi() {
  return new ChybaPozadavku(502, 'Podpis podepsané zprávy nesedí s jejím obsahem — zpráva mohla být po podepsání změněna, proto jsem ji neuložil.', 'isds.zfoNesedi');
}

const OID_SIGNED_DATA = Buffer.from('06092a864886f70d010702', 'hex');

// One DER element at `pos`: its tag, where its content starts and where it ends.
function prvek(buf, pos, mez = buf.length) {
  if (pos + 2 > mez) throw new Error('krátké');
  const tag = buf[pos];
  if ((tag & 0x1f) === 0x1f) throw new Error('dlouhá značka');
  let delka = buf[pos + 1];
  let start = pos + 2;
  if (delka & 0x80) {
    const n = delka & 0x7f;
    // Indefinite lengths (BER) are left to the slow general reader.
    if (n === 0) throw new NeurcitaDelka();
    if (n > 4 || start + n > mez) throw new Error('délka');
    delka = 0;
    for (let i = 0; i < n; i++) delka = delka * 256 + buf[start + i];
    start += n;
  }
  const konec = start + delka;
  if (konec > mez) throw new Error('přes konec');
  return { tag, pos, start, konec };
}

class NeurcitaDelka extends Error {}

function deti(buf, uzel) {
  const vysledek = [];
  for (let p = uzel.start; p < uzel.konec;) {
    const d = prvek(buf, p, uzel.konec);
    vysledek.push(d);
    p = d.konec;
  }
  return vysledek;
}

function delkaDer(n) {
  if (n < 0x80) return Buffer.from([n]);
  const bajty = [];
  for (let x = n; x > 0; x = Math.floor(x / 256)) bajty.unshift(x % 256);
  return Buffer.from([0x80 | bajty.length, ...bajty]);
}

function der(tag, ...casti) {
  const telo = Buffer.concat(casti);
  return Buffer.concat([Buffer.from([tag]), delkaDer(telo.length), telo]);
}

const cely = (buf, uzel) => buf.subarray(uzel.pos, uzel.konec);

// An OCTET STRING's bytes; a constructed one arrives in chunks. null when it is something else.
function bajtyRetezce(buf, uzel) {
  if (uzel.tag === 0x04) return buf.subarray(uzel.start, uzel.konec);
  if (uzel.tag !== 0x24) return null;
  const kusy = deti(buf, uzel).map((k) => bajtyRetezce(buf, k));
  return kusy.every(Boolean) ? Buffer.concat(kusy) : null;
}

// Splits a signed-data envelope into its content and the same envelope without it (detached), so
// the signature is checked over the content with no copy of a large message in the ASN.1 reader.
// → {obsah, oddeleny} or null when the file needs the general reader.
function rozdel(zfo) {
  try {
    const koren = prvek(zfo, 0);
    if (koren.tag !== 0x30 || koren.konec !== zfo.length) return { spatne: true };
    const [typ, obal] = deti(zfo, koren);
    if (!typ || !cely(zfo, typ).equals(OID_SIGNED_DATA) || !obal || obal.tag !== 0xa0) return { spatne: true };
    const [sd] = deti(zfo, obal);
    if (!sd || sd.tag !== 0x30) return { spatne: true };
    const casti = deti(zfo, sd);
    const encap = casti[2];
    if (!encap || encap.tag !== 0x30) return { spatne: true };
    const [typObsahu, explicitni] = deti(zfo, encap);
    if (!typObsahu || !explicitni || explicitni.tag !== 0xa0) return { spatne: true };
    const [oktety] = deti(zfo, explicitni);
    const obsah = oktety && bajtyRetezce(zfo, oktety);
    if (!obsah) return { spatne: true };
    const bezObsahu = casti.map((c, i) => (i === 2 ? der(0x30, cely(zfo, typObsahu)) : cely(zfo, c)));
    const oddeleny = der(0x30, cely(zfo, typ), der(0xa0, der(0x30, ...bezObsahu)));
    return { obsah, oddeleny };
  } catch (err) {
    if (err instanceof NeurcitaDelka) return null;
    return { spatne: true };
  }
}

function bajtyOktetu(uzel) {
  if (typeof uzel.value === 'string') return uzel.value;
  return uzel.value.map(bajtyOktetu).join('');
}

// The general reader, for envelopes written with indefinite lengths.
function rozdelObecne(zfo) {
  let zprava;
  try {
    zprava = forge().pkcs7.messageFromAsn1(forge().asn1.fromDer(forge().util.createBuffer(Buffer.from(zfo).toString('binary'))));
  } catch {
    return { spatne: true };
  }
  const obal = zprava.type === forge().pki.oids.signedData && zprava.rawCapture && zprava.rawCapture.content;
  if (!obal || !obal.value || !obal.value[0]) return { spatne: true };
  try {
    return { obsah: Buffer.from(bajtyOktetu(obal.value[0]), 'binary'), oddeleny: zfo };
  } catch {
    return { spatne: true };
  }
}

function podepsal(certifikat) {
  const pole = (jmeno) => {
    const f = certifikat.subject.getField(jmeno);
    if (!f || typeof f.value !== 'string') return '';
    // forge keeps UTF8String values as their bytes.
    try {
      return forge().util.decodeUtf8(f.value);
    } catch {
      return f.value;
    }
  };
  return pole('CN') || pole('O') || '';
}

// → {obsah: the signed XML as bytes, podepsal: the signer's name}. The signature must cover the
// content as it stands; the signer's certificate chain is not judged here.
function overZfo(zfo) {
  const bajty = Buffer.isBuffer(zfo) ? zfo : Buffer.from(zfo);
  const casti = rozdel(bajty) || rozdelObecne(bajty);
  if (casti.spatne) throw neniPodepsany();
  const { obsah, oddeleny } = casti;
  let certifikat;
  try {
    certifikat = overPodpis(oddeleny, obsah);
  } catch (err) {
    throw err && err.kod === 'podpis.nesedi' ? nesedi() : neniPodepsany();
  }
  return { obsah, podepsal: podepsal(certifikat) };
}

function najdi(uzel, jmeno) {
  if (!uzel || typeof uzel !== 'object') return null;
  if (uzel[jmeno]) return uzel[jmeno];
  for (const hodnota of Object.values(uzel)) {
    const nalez = najdi(hodnota, jmeno);
    if (nalez) return nalez;
  }
  return null;
}

// The message part (dmDm) of a checked ZFO's content: envelope fields and the documents.
function zpravaZObsahu(obsah) {
  let dm;
  try {
    dm = najdi(prectiXml(obsah.toString('utf8')), 'dmDm');
  } catch {
    dm = null;
  }
  if (!dm) throw new ChybaPozadavku(502, 'Podepsaná datová zpráva neobsahuje zprávu.', 'isds.zfo');
  return dm;
}

module.exports = { overZfo, zpravaZObsahu };
