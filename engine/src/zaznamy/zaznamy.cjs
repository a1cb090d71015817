'use strict';
// Records the page owns and the engine keeps as given (stationery, snippets, contacts): JSON by kind and id.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const NEJVETSI_ZAZNAM = 20 * 1024 * 1024;

class Zaznamy {
  constructor({ db }) {
    this.db = db;
    this.q = {
      druhu: db.prepare('SELECT id, data FROM zaznamy WHERE druh = ? ORDER BY zmeneno, id'),
      jeden: db.prepare('SELECT data FROM zaznamy WHERE druh = ? AND id = ?'),
      uloz: db.prepare('INSERT INTO zaznamy (druh, id, data, zmeneno) VALUES (?, ?, ?, ?) ON CONFLICT(druh, id) DO UPDATE SET data = excluded.data, zmeneno = excluded.zmeneno'),
      smaz: db.prepare('DELETE FROM zaznamy WHERE druh = ? AND id = ?'),
      nejvyssi: db.prepare("SELECT MAX(CAST(id AS INTEGER)) AS n FROM zaznamy WHERE druh = ?"),
    };
  }

  seznam(druh) {
    return this.q.druhu.all(druh).map((r) => JSON.parse(r.data));
  }

  jeden(druh, id) {
    const r = this.q.jeden.get(druh, String(id));
    return r ? JSON.parse(r.data) : null;
  }

  uloz(druh, id, zaznam) {
    if (!zaznam || typeof zaznam !== 'object' || Array.isArray(zaznam)) throw new ChybaPozadavku(400, 'záznam musí být objekt', 'zaznam.neplatny');
    const text = JSON.stringify({ ...zaznam, id });
    if (text.length > NEJVETSI_ZAZNAM) throw new ChybaPozadavku(413, 'záznam je příliš velký', 'zaznam.velky');
    this.q.uloz.run(druh, String(id), text, Date.now());
    return JSON.parse(text);
  }

  smaz(druh, id) {
    this.q.smaz.run(druh, String(id));
    return { ok: true };
  }

  // Several writes that stand or fall together.
  vTransakci(prace) {
    this.db.exec('BEGIN');
    try {
      const vysledek = prace();
      this.db.exec('COMMIT');
      return vysledek;
    } catch (e) {
      this.db.exec('ROLLBACK');
      throw e;
    }
  }

  dalsiId(druh) {
    return (this.q.nejvyssi.get(druh).n || 0) + 1;
  }
}

// Stationery and snippets: stored as the page saves them, under the id in the path.
function trasyZasob(s, { zaznamy }) {
  const id = (v) => {
    const t = String(v || '');
    if (!t || t.length > 200 || t.includes('\0')) throw new ChybaPozadavku(400, 'neplatné id', 'parametr');
    return t;
  };
  s.get('/api/kabatky', () => zaznamy.seznam('kabatek'));
  s.put('/api/kabatky/:id', ({ parametry, telo }) => zaznamy.uloz('kabatek', id(parametry.id), telo));
  s.delete('/api/kabatky/:id', ({ parametry }) => zaznamy.smaz('kabatek', id(parametry.id)));
  s.get('/api/suplik', () => zaznamy.seznam('zasoba'));
  s.put('/api/suplik/:id', ({ parametry, telo }) => zaznamy.uloz('zasoba', id(parametry.id), { ...telo, zmeneno: Date.now() }));
  s.delete('/api/suplik/:id', ({ parametry }) => zaznamy.smaz('zasoba', id(parametry.id)));
}

module.exports = { Zaznamy, trasyZasob };
