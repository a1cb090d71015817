'use strict';
const { ChybaPozadavku } = require('./odpovedi.cjs');

const NEJVETSI_TELO = 64 * 1024 * 1024;

// Bodies are JSON whatever the content type says (some pages send JSON as text/plain).
async function prectiTelo(req) {
  const kusy = [];
  let delka = 0;
  for await (const kus of req) {
    delka += kus.length;
    if (delka > NEJVETSI_TELO) throw new ChybaPozadavku(413, 'požadavek je příliš velký', 'pozadavek.velky');
    kusy.push(kus);
  }
  const text = Buffer.concat(kusy).toString('utf8').trim();
  if (!text) return {};
  try {
    return JSON.parse(text);
  } catch {
    throw new ChybaPozadavku(400, 'tělo požadavku není platný JSON', 'pozadavek.json');
  }
}

module.exports = { prectiTelo };
