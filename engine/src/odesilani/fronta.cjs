'use strict';
// The two outgoing queues in mail.db: scheduled messages (`planovana`) and the outbox (`odesilana`,
// messages the server could not take yet). Both survive a restart and no message leaves twice:
// an item is marked as being sent before SMTP starts, and an item found so marked at start
// (the engine died meanwhile) is stopped as "may have been sent" instead of being sent again.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const protokol = require('../protokol.cjs');
const { ChybaOdeslani } = require('./smtp.cjs');
const { chybaProStranku } = require('./odesilani.cjs');

const OPAKOVANI_MS = 30 * 1000;
const NEJDELSI_PLAN_MS = 5 * 365 * 24 * 3600 * 1000;

function polozka(r) {
  return {
    id: r.id,
    account: r.ucet,
    druh: r.druh,
    subject: r.predmet,
    to: r.komu,
    sendAt: r.odeslat_v,
    zastaveno: Boolean(r.zastaveno),
    moznaOdeslana: Boolean(r.mozna_odeslana),
    chyba: r.chyba || null,
    pokus: r.pokus || null,
  };
}

class Fronta {
  constructor({ db, ucty, odesilani, udalosti, konfigurace }) {
    this.db = db;
    this.ucty = ucty;
    this.odesilani = odesilani;
    this.udalosti = udalosti;
    this.casovac = null;
    this.zastaveno = false;
    this.bezi = null;
    this.q = {
      vloz: db.prepare(`INSERT INTO odchozi (ucet, druh, odeslat_v, zprava, predmet, komu, vytvoreno) VALUES (?, ?, ?, ?, ?, ?, ?)`),
      jedna: db.prepare('SELECT * FROM odchozi WHERE id = ?'),
      druhu: db.prepare('SELECT * FROM odchozi WHERE druh = ? AND (?2 IS NULL OR ucet = ?2) ORDER BY odeslat_v, id'),
      // Due: its time has come and the last attempt (if any) is a retry interval old.
      splatne: db.prepare(`SELECT * FROM odchozi WHERE stav = 'ceka' AND zastaveno = 0 AND MAX(odeslat_v, COALESCE(pokus + ${OPAKOVANI_MS}, 0)) <= ? ORDER BY odeslat_v, id`),
      nejblizsi: db.prepare(`SELECT MIN(MAX(odeslat_v, COALESCE(pokus + ${OPAKOVANI_MS}, 0))) AS t FROM odchozi WHERE stav = 'ceka' AND zastaveno = 0`),
      // Only one sender can take an item: the state changes from waiting to sending exactly once.
      vezmi: db.prepare(`UPDATE odchozi SET stav = 'odesila', pokus = ? WHERE id = ? AND stav = 'ceka'`),
      vrat: db.prepare(`UPDATE odchozi SET stav = 'ceka', chyba = ?, pokus = ? WHERE id = ?`),
      zastav: db.prepare(`UPDATE odchozi SET stav = 'ceka', zastaveno = 1, mozna_odeslana = ?, chyba = ? WHERE id = ?`),
      smaz: db.prepare('DELETE FROM odchozi WHERE id = ?'),
      poPadu: db.prepare(`UPDATE odchozi SET stav = 'ceka', zastaveno = 1, mozna_odeslana = 1,
        chyba = 'engine skončil během odesílání — zpráva možná odešla' WHERE stav = 'odesila'`),
    };
    // The system timer's pass runs beside a possibly running engine: an item marked as being sent may be
    // the engine's own, not a leftover of a crash, so only the engine repairs them.
    if (!konfigurace?.pruchod) this.q.poPadu.run();
  }

  pridej(ucetId, druh, msg, kdy, messageId) {
    const r = this.q.vloz.run(ucetId, druh, Math.round(kdy), JSON.stringify({ msg, messageId }),
      String(msg.subject || '').slice(0, 1000), String(msg.to || '').slice(0, 2000), Date.now());
    this.naplanuj();
    return Number(r.lastInsertRowid);
  }

  async naplanujOdeslani(ucetId, sendAt, msg) {
    const kdy = Number(sendAt);
    if (!Number.isFinite(kdy) || kdy > Date.now() + NEJDELSI_PLAN_MS) throw new ChybaPozadavku(400, 'neplatný čas odeslání', 'odeslani.cas');
    const { messageId } = await this.odesilani.over(ucetId, msg);
    return { id: this.pridej(ucetId, 'planovana', msg, kdy, messageId) };
  }

  // Sends now; a server that cannot be reached puts the message into the outbox instead.
  async odesliNeboZarad(ucetId, msg) {
    const { messageId } = await this.odesilani.over(ucetId, msg);
    try {
      const v = await this.odesilani.odesli(ucetId, msg, { messageId });
      return { queued: false, obrazkyOdkazem: v.obrazkyOdkazem };
    } catch (err) {
      if (err instanceof ChybaOdeslani && (err.druh === 'nedostupny' || err.druh === 'docasne')) {
        const id = this.pridej(ucetId, 'odesilana', msg, Date.now(), messageId);
        this.q.vrat.run(err.message, Date.now(), id);
        this.naplanuj();
        protokol.info(`zpráva účtu ${ucetId} čeká v odchozích: ${err.message}`);
        return { queued: true, obrazkyOdkazem: 0, id };
      }
      throw chybaProStranku(err);
    }
  }

  seznam(druh, ucetId = null) {
    return this.q.druhu.all(druh, ucetId).map(polozka);
  }

  najdi(id, ucetId) {
    const r = this.q.jedna.get(Number(id));
    if (!r || (ucetId && r.ucet !== ucetId)) throw new ChybaPozadavku(404, 'zpráva ve frontě není', 'fronta.nenalezena');
    return r;
  }

  // One attempt at one item. Answers nothing; failures end in the item's state (and, when asked, are thrown).
  async zkus(r, { hlasit = false } = {}) {
    if (Number(this.q.vezmi.run(Date.now(), r.id).changes) !== 1) {
      if (hlasit) throw new ChybaPozadavku(409, 'zpráva se právě odesílá', 'fronta.odesila');
      return;
    }
    const { msg, messageId } = JSON.parse(r.zprava);
    try {
      await this.odesilani.odesli(r.ucet, msg, { messageId });
      this.q.smaz.run(r.id);
      this.udalosti.publikuj(r.ucet, 'outbox-sent', { id: r.id, account: r.ucet });
    } catch (err) {
      if (err instanceof ChybaOdeslani && err.druh === 'mozna') this.q.zastav.run(1, err.message, r.id);
      else if (err instanceof ChybaOdeslani && err.druh === 'odmitnuto') this.q.zastav.run(0, err.message, r.id);
      else if (err instanceof ChybaPozadavku && err.kod === 'ucet.nenalezen') this.q.zastav.run(0, err.message, r.id);
      else this.q.vrat.run(err.message || String(err), Date.now(), r.id);
      protokol.chyba(`odchozí zprávu ${r.id} účtu ${r.ucet} se nepodařilo odeslat`, err);
      if (hlasit) throw chybaProStranku(err);
    }
  }

  // "Send now" from the queue view. A message that may have left already goes again only when the user says so.
  async odesliHned(id, ucetId, znovu) {
    const r = this.najdi(id, ucetId);
    if (r.mozna_odeslana && !znovu) {
      throw new ChybaPozadavku(409, 'zpráva možná už odešla', 'odeslani.mozna', { moznaOdeslana: true });
    }
    if (r.zastaveno) this.db.prepare(`UPDATE odchozi SET zastaveno = 0, mozna_odeslana = 0 WHERE id = ? AND stav = 'ceka'`).run(r.id);
    await this.zkus(this.najdi(id, ucetId), { hlasit: true });
    return { ok: true };
  }

  // Back to Drafts, then out of the queue.
  async zrus(id, ucetId) {
    const r = this.najdi(id, ucetId);
    if (r.stav === 'odesila') throw new ChybaPozadavku(409, 'zpráva se právě odesílá', 'fronta.odesila');
    const { msg } = JSON.parse(r.zprava);
    const { koncept, ...bezKonceptu } = msg;
    const draft = await this.odesilani.ulozKoncept(r.ucet, bezKonceptu);
    this.q.smaz.run(r.id);
    return { ok: true, ...draft };
  }

  odeber(id) {
    const r = this.najdi(id);
    if (r.stav === 'odesila') throw new ChybaPozadavku(409, 'zpráva se právě odesílá', 'fronta.odesila');
    this.q.smaz.run(r.id);
    return { ok: true };
  }

  // `druh`: only that queue (the system timer's pass sends scheduled items alone).
  async odesliSplatne({ druh = null } = {}) {
    for (const r of this.q.splatne.all(Date.now())) {
      if (druh && r.druh !== druh) continue;
      if (this.zastaveno) return;
      await this.zkus(r);
    }
  }

  // The server is back (the user asked to retry): waiting outbox items are due now.
  popohnat() {
    this.db.prepare(`UPDATE odchozi SET pokus = NULL WHERE druh = 'odesilana' AND stav = 'ceka' AND zastaveno = 0`).run();
    this.naplanuj();
  }

  naplanuj() {
    if (this.zastaveno) return;
    clearTimeout(this.casovac);
    if (this.bezi) return;
    const { t } = this.q.nejblizsi.get();
    if (t == null) return;
    const za = Math.max(0, Math.min(OPAKOVANI_MS, t - Date.now()));
    this.casovac = setTimeout(() => {
      this.bezi = this.odesliSplatne()
        .catch((err) => protokol.chyba('odchozí frontu se nepodařilo projít', err))
        .finally(() => { this.bezi = null; this.naplanuj(); });
    }, za);
    this.casovac.unref();
  }

  async zastav() {
    this.zastaveno = true;
    clearTimeout(this.casovac);
  }
}

module.exports = { Fronta, OPAKOVANI_MS };
