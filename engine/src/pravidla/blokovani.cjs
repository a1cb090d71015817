'use strict';
// Blocked senders: an address (`sender`) or a whole domain (`domain`); their new mail goes to Junk.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const ADRESA = /^[^@\s<>"]+@([a-z0-9-]+\.)+[a-z0-9-]{2,}$/;
const DOMENA = /^([a-z0-9-]+\.)+[a-z0-9-]{2,}$/;

// The text the user typed → {pattern, kind}; the engine decides the kind.
function rozeberVzor(text, druh) {
  const t = String(text || '').trim().toLowerCase().replace(/^<|>$/g, '');
  if (t.length > 320) return null;
  if (ADRESA.test(t) && druh !== 'domain') return { pattern: t, kind: 'sender' };
  const domena = t.replace(/^.*@/, '');
  if (DOMENA.test(domena)) return { pattern: domena, kind: 'domain' };
  return null;
}

function sedi(vzor, druh, adresa) {
  const a = String(adresa || '').toLowerCase();
  if (!a) return false;
  if (druh === 'sender') return a === vzor;
  return a.endsWith(`@${vzor}`) || a.endsWith(`.${vzor}`);
}

class Blokovani {
  constructor({ db }) {
    this.db = db;
    this.q = {
      vse: db.prepare('SELECT vzor, druh FROM blokovane ORDER BY vytvoreno, vzor'),
      vloz: db.prepare('INSERT INTO blokovane (vzor, druh, vytvoreno) VALUES (?, ?, ?) ON CONFLICT(vzor) DO UPDATE SET druh = excluded.druh'),
      smaz: db.prepare('DELETE FROM blokovane WHERE vzor = ?'),
    };
  }

  seznam() {
    return this.q.vse.all().map((r) => ({ pattern: r.vzor, kind: r.druh }));
  }

  pridej(pattern, kind) {
    const v = rozeberVzor(pattern, kind);
    if (!v) throw new ChybaPozadavku(400, 'To není adresa ani doména.', 'od');
    this.q.vloz.run(v.pattern, v.kind, Date.now());
    return { blocks: this.seznam() };
  }

  odeber(pattern) {
    this.q.smaz.run(String(pattern || '').trim().toLowerCase());
    return { ok: true };
  }

  jeBlokovany(adresa) {
    return this.seznam().some((b) => sedi(b.pattern, b.kind, adresa));
  }

  // A message taken out of Junk by the user: its sender is no longer blocked. → the patterns removed.
  odblokujOdesilatele(adresy) {
    const odebrane = [];
    for (const b of this.seznam()) {
      if ([...adresy].some((a) => sedi(b.pattern, b.kind, a))) {
        this.q.smaz.run(b.pattern);
        odebrane.push(b.pattern);
      }
    }
    return odebrane;
  }
}

module.exports = { Blokovani, rozeberVzor, sedi };
