'use strict';
const { ChybaPozadavku } = require('./odpovedi.cjs');

const NEJVETSI_TELO = 64 * 1024 * 1024;

const velky = () => new ChybaPozadavku(413, 'požadavek je příliš velký', 'pozadavek.velky');

// Bodies are JSON whatever the content type says (some pages send JSON as text/plain).
// `nejvic`: bytes allowed; `lhutaMs`: the whole body must arrive within it, however it trickles.
async function prectiTelo(req, { nejvic = NEJVETSI_TELO, lhutaMs = 0 } = {}) {
  const ohlaseno = Number(req.headers['content-length']);
  if (Number.isFinite(ohlaseno) && ohlaseno > nejvic) throw velky();
  const kusy = [];
  let delka = 0;
  const cteni = (async () => {
    for await (const kus of req) {
      delka += kus.length;
      if (delka > nejvic) throw velky();
      kusy.push(kus);
    }
  })();
  if (lhutaMs > 0) {
    let casovac;
    const vyprselo = new Promise((_, chyba) => {
      casovac = setTimeout(() => chyba(new ChybaPozadavku(408, 'tělo požadavku nedorazilo včas', 'pozadavek.pomaly')), lhutaMs);
    });
    // Once the deadline has passed the connection is closed under the reader: that failure is expected.
    cteni.catch(() => {});
    try {
      await Promise.race([cteni, vyprselo]);
    } finally {
      clearTimeout(casovac);
    }
  } else {
    await cteni;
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
