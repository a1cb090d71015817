'use strict';
// Label definitions (name, colour, kind); on messages a label is the IMAP keyword of its key.
const crypto = require('node:crypto');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { klicStitku } = require('./akce.cjs');
const p = require('../http/parametry.cjs');

class Stitky {
  constructor(db) {
    this.db = db;
    this.q = {
      vse: db.prepare('SELECT klic, nazev, barva, druh FROM stitky ORDER BY poradi, klic'),
      jeden: db.prepare('SELECT klic FROM stitky WHERE klic = ?'),
      vloz: db.prepare('INSERT INTO stitky (klic, nazev, barva, druh, poradi) VALUES (?, ?, ?, ?, (SELECT COALESCE(MAX(poradi), 0) + 1 FROM stitky))'),
      zmen: db.prepare('UPDATE stitky SET nazev = ?, barva = ?, druh = ? WHERE klic = ?'),
      smaz: db.prepare('DELETE FROM stitky WHERE klic = ?'),
    };
  }

  seznam() {
    return this.q.vse.all().map((r) => ({ key: r.klic, name: r.nazev, color: r.barva, druh: r.druh }));
  }

  pridej(telo) {
    const nazev = p.text(telo.name, 'name', { max: 200 });
    const klic = telo.key ? klicStitku(telo.key) : `kx_${crypto.randomBytes(4).toString('hex')}`;
    if (this.q.jeden.get(klic)) throw new ChybaPozadavku(409, 'štítek s tímto klíčem už existuje', 'stitek.existuje');
    const barva = typeof telo.color === 'string' ? telo.color.slice(0, 50) : '';
    const druh = typeof telo.druh === 'string' ? telo.druh.slice(0, 50) : 'tema';
    this.q.vloz.run(klic, nazev, barva, druh);
    return { key: klic, name: nazev, color: barva, druh };
  }

  zmen(klic, telo) {
    if (!this.q.jeden.get(klic)) throw new ChybaPozadavku(404, 'štítek neexistuje', 'stitek.nenalezen');
    this.q.zmen.run(p.text(telo.name, 'name', { max: 200 }), typeof telo.color === 'string' ? telo.color.slice(0, 50) : '', typeof telo.druh === 'string' ? telo.druh.slice(0, 50) : 'tema', klic);
    return { ok: true };
  }

  smaz(klic) {
    this.q.smaz.run(klic);
    return { ok: true };
  }
}

module.exports = { Stitky };
