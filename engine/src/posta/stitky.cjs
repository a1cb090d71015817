'use strict';
// Label definitions (name, colour, kind); on messages a label is the IMAP keyword of its key.
const crypto = require('node:crypto');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { klicStitku } = require('./akce.cjs');
const p = require('../http/parametry.cjs');

// Keywords that mean something to mail programs, not labels a user made.
const SYSTEMOVA = new Set(['$forwarded', '$mdnsent', '$junk', '$notjunk', 'junk', 'nonjunk', 'notjunk', '$phishing', '$completed', '$submitpending', '$submitted', '$answered', '$hasattachment', '$hasnoattachment', '$autojunk', '$autonotjunk']);
const ZNAME_NAZVY = { $label1: 'Důležité', $label2: 'Práce', $label3: 'Osobní', $label4: 'K vyřízení', $label5: 'Později' };

function odhadNazvu(klic) {
  const znamy = ZNAME_NAZVY[klic.toLowerCase()];
  if (znamy) return { name: znamy, odhad: true };
  const holy = klic.replace(/^\$/, '').replace(/[_.-]+/g, ' ').trim();
  return { name: holy || klic, odhad: holy !== klic };
}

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

  // Keywords on cached messages that no label stands for yet, with counts and a few subjects.
  kPrevzeti(ucetId) {
    const znam = new Set(this.seznam().map((l) => l.key));
    const radky = this.db.prepare(`SELECT j.value AS klic, COUNT(*) AS n FROM zpravy z, json_each(z.stitky) j
      WHERE (?1 IS NULL OR z.ucet = ?1) GROUP BY j.value ORDER BY n DESC LIMIT 200`).all(ucetId);
    const ukazky = this.db.prepare(`SELECT z.predmet, z.od FROM zpravy z, json_each(z.stitky) j
      WHERE (?1 IS NULL OR z.ucet = ?1) AND j.value = ?2 ORDER BY z.datum DESC LIMIT 3`);
    return radky
      .filter((r) => !znam.has(r.klic) && !SYSTEMOVA.has(String(r.klic).toLowerCase()) && !String(r.klic).startsWith('\\'))
      .map((r) => ({ key: r.klic, ...odhadNazvu(r.klic), count: r.n, ukazky: ukazky.all(ucetId, r.klic).map((u) => `${u.od} — ${u.predmet}`) }));
  }

  prevezmi(polozky) {
    if (!Array.isArray(polozky) || polozky.length > 200) throw p.spatne('items');
    for (const x of polozky) {
      const klic = klicStitku(x && x.key);
      if (this.q.jeden.get(klic)) continue;
      this.q.vloz.run(klic, p.text(x.name, 'name', { max: 200 }), '#64748b', 'tema');
    }
    return { labels: this.seznam() };
  }

  smaz(klic) {
    this.q.smaz.run(klic);
    return { ok: true };
  }
}

module.exports = { Stitky };
