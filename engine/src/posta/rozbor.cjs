'use strict';
// Parsing a received message. The parser's own limits (1 MB of headers per part, 1,000 parts)
// turn away real mail that is merely large — newsletters with long header lines, archives of many
// parts — so they are raised to what still fits comfortably in memory; past them the message gets
// a clear Czech answer instead of the parser's English text.
const { lina } = require('../lina.cjs');
const mailparser = lina(() => require('mailparser'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const LIMITY = {
  maxHeadSize: 8 * 1024 * 1024,
  maxChildNodes: 20000,
};

function chybaRozboru() {
  return new ChybaPozadavku(
    422,
    'Zprávu nelze otevřít: má víc částí nebo delší hlavičky, než engine zvládne. Její zdroj lze stáhnout jako soubor .eml.',
    'zprava.neotevritelna',
  );
}

async function rozeber(zdroj, volby = {}) {
  try {
    return await mailparser().simpleParser(zdroj, { ...LIMITY, ...volby });
  } catch (err) {
    if (err && err.code === 'EMAXLEN') throw chybaRozboru();
    throw err;
  }
}

module.exports = { rozeber, LIMITY };
