'use strict';
// Snooze: messages wait in the account's snooze folder and return to where they were at the wake time.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const protokol = require('../protokol.cjs');

const NEJDELSI_ODLOZENI_MS = 10 * 365 * 24 * 3600 * 1000;
const KONTROLA_MS = 60 * 1000;

class Odkladani {
  constructor({ db, ucty, sklad, slozky, akce, udalosti, synchronizace }) {
    this.db = db;
    this.ucty = ucty;
    this.sklad = sklad;
    this.slozky = slozky;
    this.akce = akce;
    this.udalosti = udalosti;
    this.sync = synchronizace;
    this.casovac = null;
    this.zastaveno = false;
    this.q = {
      vloz: db.prepare(`INSERT INTO odlozene (ucet, slozka, uid, puvodni_slozka, probudit, message_id) VALUES (?, ?, ?, ?, ?, ?)
        ON CONFLICT(ucet, slozka, uid) DO UPDATE SET probudit = excluded.probudit`),
      jedna: db.prepare('SELECT * FROM odlozene WHERE ucet = ? AND slozka = ? AND uid = ?'),
      smaz: db.prepare('DELETE FROM odlozene WHERE ucet = ? AND slozka = ? AND uid = ?'),
      zmenCas: db.prepare('UPDATE odlozene SET probudit = ? WHERE ucet = ? AND slozka = ? AND uid = ?'),
      splatne: db.prepare('SELECT * FROM odlozene WHERE probudit <= ? ORDER BY probudit'),
      nejblizsi: db.prepare('SELECT MIN(probudit) AS t FROM odlozene'),
    };
  }

  async odloz(ucetId, slozka, uidy, wakeAt) {
    const cas = Number(wakeAt);
    if (!Number.isFinite(cas) || cas > Date.now() + NEJDELSI_ODLOZENI_MS) throw new ChybaPozadavku(400, 'neplatný čas probuzení', 'snooze.cas');
    const odkladaci = await this.slozky.odkladaci(ucetId, { zaloz: true });
    if (slozka === odkladaci) {
      // Already waiting: only the wake time changes.
      let count = 0;
      for (const uid of uidy) count += Number(this.q.zmenCas.run(Math.round(cas), ucetId, slozka, uid).changes);
      this.naplanuj();
      return { count };
    }
    const idZprav = new Map(uidy.map((uid) => [uid, this.sklad.jedna(ucetId, slozka, uid)?.message_id || null]));
    const mapa = await this.akce.presun(ucetId, slozka, uidy, odkladaci);
    for (const uid of uidy) {
      const novy = mapa.get(uid);
      if (novy) this.q.vloz.run(ucetId, odkladaci, novy, slozka, Math.round(cas), idZprav.get(uid));
      else protokol.chyba(`server neoznámil nové UID odložené zprávy účtu ${ucetId} — zpráva zůstane v odložených`);
    }
    this.naplanuj();
    return { count: uidy.length };
  }

  // Brings messages of the snooze folder back to their folders (INBOX when unknown or gone).
  async vrat(ucetId, slozka, uidy) {
    const podleCile = new Map();
    for (const uid of uidy) {
      const zaznam = this.q.jedna.get(ucetId, slozka, uid);
      const cil = zaznam ? zaznam.puvodni_slozka : 'INBOX';
      if (!podleCile.has(cil)) podleCile.set(cil, []);
      podleCile.get(cil).push(uid);
    }
    let count = 0;
    const seznam = await this.slozky.seznam(ucetId);
    for (const [cil, skupina] of podleCile) {
      const kam = seznam.some((s) => s.path === cil) ? cil : 'INBOX';
      if (kam === slozka) continue;
      await this.akce.presun(ucetId, slozka, skupina, kam);
      for (const uid of skupina) this.q.smaz.run(ucetId, slozka, uid);
      count += skupina.length;
      this.udalosti.publikuj(ucetId, 'new-mail', { account: ucetId, folder: kam });
    }
    return { count };
  }

  async probudSplatne() {
    const splatne = this.q.splatne.all(Date.now());
    const skupiny = new Map();
    for (const r of splatne) {
      const k = `${r.ucet}\0${r.slozka}`;
      if (!skupiny.has(k)) skupiny.set(k, { ucet: r.ucet, slozka: r.slozka, uidy: [] });
      skupiny.get(k).uidy.push(r.uid);
    }
    for (const s of skupiny.values()) {
      try {
        await this.vrat(s.ucet, s.slozka, s.uidy);
      } catch (err) {
        // Kept for the next round: a server that is away now will be back.
        protokol.chyba(`odložené zprávy účtu ${s.ucet} se nepodařilo vrátit`, err);
      }
    }
  }

  // Wakes on time: a timer for the nearest wake time, and a regular check as a backstop.
  naplanuj() {
    if (this.zastaveno) return;
    clearTimeout(this.casovac);
    const { t } = this.q.nejblizsi.get();
    const za = t == null ? KONTROLA_MS : Math.max(0, Math.min(KONTROLA_MS, t - Date.now()));
    this.casovac = setTimeout(() => {
      this.probudSplatne().finally(() => this.naplanuj());
    }, za);
    this.casovac.unref();
  }

  zastav() {
    this.zastaveno = true;
    clearTimeout(this.casovac);
  }
}

module.exports = { Odkladani };
