'use strict';
// A signed original (ZFO) is a CMS signed-data envelope around the message's XML.
const { lina } = require('../lina.cjs');
const forge = lina(() => require('node-forge'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { prectiXml } = require('./soap.cjs');

function bajtyOktetu(uzel) {
  if (typeof uzel.value === 'string') return uzel.value;
  // A constructed OCTET STRING arrives in chunks.
  return uzel.value.map(bajtyOktetu).join('');
}

// The signed XML inside a ZFO, as text; the signature itself is the service's to vouch for.
function obsahZfo(zfo) {
  try {
    const zprava = forge().pkcs7.messageFromAsn1(forge().asn1.fromDer(zfo.toString('binary')));
    const obal = zprava.rawCapture && zprava.rawCapture.content;
    if (!obal || !obal.value || !obal.value[0]) throw new Error('bez obsahu');
    return Buffer.from(bajtyOktetu(obal.value[0]), 'binary').toString('utf8');
  } catch {
    throw new ChybaPozadavku(502, 'Podepsaná datová zpráva se nedá přečíst.', 'isds.zfo');
  }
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

// The message part (dmDm) of a ZFO: envelope fields and the documents.
function zpravaZeZfo(zfo) {
  const dm = najdi(prectiXml(obsahZfo(zfo)), 'dmDm');
  if (!dm) throw new ChybaPozadavku(502, 'Podepsaná datová zpráva neobsahuje zprávu.', 'isds.zfo');
  return dm;
}

module.exports = { obsahZfo, zpravaZeZfo };
