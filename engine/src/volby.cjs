'use strict';
// The preference mirror (/api/volby) and the engine settings (/api/settings).
const { ChybaPozadavku } = require('./http/odpovedi.cjs');

/**
 * @typedef {object} Nastaveni
 * @property {number} indexCap
 * @property {number} bodyCap
 * @property {boolean} suggestRules
 * @property {boolean} prilohyDoHledani
 * @property {boolean} prekladZapnut
 * @property {'auto'|'bergamot'|'ollama'} prekladPohon
 * @property {boolean} prekladOllamaZapnut
 * @property {string} prekladOllamaModel
 */

/** @type {Readonly<Nastaveni>} */
const VYCHOZI_NASTAVENI = Object.freeze({
  indexCap: 20000,
  bodyCap: 2000,
  suggestRules: true,
  prilohyDoHledani: true,
  prekladZapnut: true,
  prekladPohon: 'auto',
  prekladOllamaZapnut: false,
  prekladOllamaModel: '',
});

const POHONY_PREKLADU = ['auto', 'bergamot', 'ollama'];
// Earlier builds stored the built-in translator as 'vestaveny'; it still reads (and is accepted) as 'bergamot'.
const STARE_POHONY = { vestaveny: 'bergamot' };

function celeCisloVRozsahu(hodnota, min, max) {
  const n = Math.round(Number(hodnota));
  if (!Number.isFinite(n)) return null;
  return Math.min(max, Math.max(min, n));
}

// Each setting is checked on its own; unknown keys are ignored so a page of a newer build cannot poison the store.
const KONTROLY = {
  indexCap: (v) => celeCisloVRozsahu(v, 100, 200000),
  bodyCap: (v) => celeCisloVRozsahu(v, 100, 200000),
  suggestRules: (v) => (typeof v === 'boolean' ? v : null),
  prilohyDoHledani: (v) => (typeof v === 'boolean' ? v : null),
  prekladZapnut: (v) => (typeof v === 'boolean' ? v : null),
  prekladPohon: (v) => { const p = STARE_POHONY[v] ?? v; return POHONY_PREKLADU.includes(p) ? p : null; },
  prekladOllamaZapnut: (v) => (typeof v === 'boolean' ? v : null),
  prekladOllamaModel: (v) => (typeof v === 'string' && v.length <= 200 ? v : null),
};

class Volby {
  constructor(db) {
    this.db = db;
    this.q = {
      vsechnyVolby: db.prepare('SELECT klic, hodnota FROM volby'),
      ulozVolbu: db.prepare('INSERT INTO volby (klic, hodnota) VALUES (?, ?) ON CONFLICT(klic) DO UPDATE SET hodnota = excluded.hodnota'),
      smazVolbu: db.prepare('DELETE FROM volby WHERE klic = ?'),
      vsechnaNastaveni: db.prepare('SELECT klic, hodnota FROM nastaveni'),
      ulozNastaveni: db.prepare('INSERT INTO nastaveni (klic, hodnota) VALUES (?, ?) ON CONFLICT(klic) DO UPDATE SET hodnota = excluded.hodnota'),
    };
  }

  volby() {
    const mapa = {};
    for (const { klic, hodnota } of this.q.vsechnyVolby.all()) mapa[klic] = hodnota;
    return mapa;
  }

  // Stores exactly the text given; null removes the key.
  ulozVolbu(telo) {
    const { klic, hodnota } = telo || {};
    if (typeof klic !== 'string' || !klic || klic.length > 200) throw new ChybaPozadavku(400, 'chybí klíč volby', 'volby.klic');
    if (hodnota === null || hodnota === undefined) {
      this.q.smazVolbu.run(klic);
    } else if (typeof hodnota === 'string') {
      if (hodnota.length > 1024 * 1024) throw new ChybaPozadavku(413, 'hodnota volby je příliš dlouhá', 'volby.dlouha');
      this.q.ulozVolbu.run(klic, hodnota);
    } else {
      throw new ChybaPozadavku(400, 'hodnota volby musí být text', 'volby.hodnota');
    }
    return { ok: true };
  }

  /** @returns {Nastaveni} */
  nastaveni() {
    const vysledek = { ...VYCHOZI_NASTAVENI };
    for (const { klic, hodnota } of this.q.vsechnaNastaveni.all()) {
      if (!(klic in KONTROLY)) continue;
      try {
        const v = KONTROLY[klic](JSON.parse(hodnota));
        if (v !== null) vysledek[klic] = v;
      } catch { /* a damaged value falls back to the default */ }
    }
    return vysledek;
  }

  zmenNastaveni(zmeny) {
    if (!zmeny || typeof zmeny !== 'object' || Array.isArray(zmeny)) throw new ChybaPozadavku(400, 'nastavení musí být objekt', 'nastaveni.telo');
    const nove = { ...this.nastaveni() };
    for (const [klic, hodnota] of Object.entries(zmeny)) {
      if (!(klic in KONTROLY)) continue;
      const v = KONTROLY[klic](hodnota);
      if (v === null) throw new ChybaPozadavku(400, `neplatná hodnota nastavení ${klic}`, 'nastaveni.hodnota');
      nove[klic] = v;
    }
    // Bodies are kept only for indexed messages.
    if (nove.bodyCap > nove.indexCap) nove.bodyCap = nove.indexCap;
    this.db.exec('BEGIN');
    try {
      for (const klic of Object.keys(KONTROLY)) this.q.ulozNastaveni.run(klic, JSON.stringify(nove[klic]));
      this.db.exec('COMMIT');
    } catch (err) {
      this.db.exec('ROLLBACK');
      throw err;
    }
    return nove;
  }
}

function trasyVoleb(smerovac, { volby }) {
  smerovac.get('/api/volby', () => volby.volby());
  smerovac.put('/api/volby', ({ telo }) => volby.ulozVolbu(telo));
  smerovac.get('/api/settings', () => volby.nastaveni());
  smerovac.put('/api/settings', ({ telo }) => volby.zmenNastaveni(telo));
}

module.exports = { Volby, trasyVoleb, VYCHOZI_NASTAVENI };
