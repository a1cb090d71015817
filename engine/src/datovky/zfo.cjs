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

function bajtyOktetu(uzel) {
  if (typeof uzel.value === 'string') return uzel.value;
  // A constructed OCTET STRING arrives in chunks.
  return uzel.value.map(bajtyOktetu).join('');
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
  let zprava;
  try {
    zprava = forge().pkcs7.messageFromAsn1(forge().asn1.fromDer(forge().util.createBuffer(Buffer.from(zfo).toString('binary'))));
  } catch {
    throw neniPodepsany();
  }
  const obal = zprava.type === forge().pki.oids.signedData && zprava.rawCapture && zprava.rawCapture.content;
  if (!obal || !obal.value || !obal.value[0]) throw neniPodepsany();
  let obsah;
  try {
    obsah = Buffer.from(bajtyOktetu(obal.value[0]), 'binary');
  } catch {
    throw neniPodepsany();
  }
  let certifikat;
  try {
    certifikat = overPodpis(zfo, obsah);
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
