'use strict';
// Sorting rules of an account (sender or domain, subject, body text → folder), applied to new Inbox mail
// and, when a rule is made, to what the Inbox already holds; the suggestion after a move; the block list
// and status labels at moves.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { rozeber } = require('../posta/rozbor.cjs');
const protokol = require('../protokol.cjs');
const { rozeberVzor, sedi } = require('./blokovani.cjs');

const NEJDELSI_TEXT = 200;
const TICHO_PO_ODMITNUTI_MS = 60 * 60 * 1000;
const ODMITNUTI_PLATI_MS = 90 * 24 * 3600 * 1000;

function jeInbox(slozka) {
  return String(slozka).toUpperCase() === 'INBOX';
}

// Case and diacritics do not matter when a rule compares texts.
function slozit(text) {
  return String(text || '').normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
}

function chybaPravidla(kod, text) {
  return new ChybaPozadavku(400, text, kod);
}

// The rule form → a checked rule; failures carry the codes the page translates.
function zkontrolujPravidlo(telo) {
  const vzorText = typeof telo.pattern === 'string' ? telo.pattern.trim() : '';
  const predmet = typeof telo.subject === 'string' ? telo.subject.trim() : '';
  const text = typeof telo.text === 'string' ? telo.text.trim() : '';
  if (predmet.length > NEJDELSI_TEXT || text.length > NEJDELSI_TEXT || /[\u0000-\u001f\u007f]/.test(predmet + text)) {
    throw chybaPravidla('znaky', 'Předmět nebo text je moc dlouhý nebo obsahuje nepovolené znaky.');
  }
  if (!vzorText && !predmet) {
    if (text) throw chybaPravidla('textBezOd', 'Text ve zprávě jde hlídat jen spolu s odesílatelem.');
    throw chybaPravidla('prazdne', 'Vyplň odesílatele nebo část předmětu.');
  }
  let druh = 'predmet';
  let vzor = '';
  if (vzorText) {
    const v = rozeberVzor(vzorText);
    if (!v) throw chybaPravidla('od', 'To není adresa ani doména.');
    druh = v.kind;
    vzor = v.pattern;
  }
  if (typeof telo.target !== 'string' || !telo.target || telo.target.length > 1000 || telo.target.includes('\0')) throw chybaPravidla('cil', 'Vyber složku.');
  return { druh, vzor, predmet, text, cil: telo.target };
}

function pravidloNaZaznam(r) {
  return { id: r.id, kind: r.druh, pattern: r.vzor, subject: r.predmet, text: r.text, target: r.cil };
}

class Pravidla {
  constructor({ db, ucty, sklad, akce, zpravy, blokovani, stitky, slozky, volby, synchronizace }) {
    this.db = db;
    this.ucty = ucty;
    this.sklad = sklad;
    this.akce = akce;
    this.zpravy = zpravy;
    this.blokovani = blokovani;
    this.stitky = stitky;
    this.slozky = slozky;
    this.volby = volby;
    this.q = {
      uctu: db.prepare('SELECT * FROM pravidla WHERE ucet = ? ORDER BY id'),
      vloz: db.prepare('INSERT INTO pravidla (ucet, druh, vzor, predmet, text, cil, vytvoreno) VALUES (?, ?, ?, ?, ?, ?, ?)'),
      smaz: db.prepare('DELETE FROM pravidla WHERE id = ?'),
      radkySlozky: db.prepare('SELECT uid, od_adresa, predmet FROM zpravy WHERE ucet = ? AND slozka = ?'),
      radkyOd: db.prepare('SELECT slozka, uid, od_adresa, predmet FROM zpravy WHERE ucet = ? AND (od_adresa = ?2 OR od_adresa LIKE ?3 ESCAPE \'\\\')'),
      telo: db.prepare('SELECT h.telo FROM hledani_mista m JOIN hledani h ON h.rowid = m.radek WHERE m.ucet = ? AND m.slozka = ? AND m.uid = ? AND m.s_telem = 1'),
      odmitnuti: db.prepare('SELECT do_kdy FROM odmitnute_navrhy WHERE ucet = ? AND klic = ? AND cil = ?'),
      odmitni: db.prepare(`INSERT INTO odmitnute_navrhy (ucet, klic, cil, do_kdy) VALUES (?, ?, ?, ?)
        ON CONFLICT(ucet, klic, cil) DO UPDATE SET do_kdy = excluded.do_kdy`),
    };
    this.tichoDo = new Map(); // ucetId → ms
    // Messages the user put into the Inbox themselves: neither rules nor the block list send them off again.
    this.vracene = new Map(); // "ucet\0Message-ID" → until (ms)
    synchronizace.poSynchronizaci((ucetId, slozka, nove) => this.novaPosta(ucetId, slozka, nove));
  }

  seznam(ucetId) {
    return this.q.uctu.all(ucetId).map(pravidloNaZaznam);
  }

  // Header part of a rule: sender or domain, and the subject fragment.
  hlavickaSedi(r, radek) {
    if (r.vzor && !sedi(r.vzor, r.druh, radek.od_adresa)) return false;
    if (r.predmet && !slozit(radek.predmet).includes(slozit(r.predmet))) return false;
    return true;
  }

  // The body text: from the index when it holds it, else from the message itself.
  async teloSedi(ucetId, slozka, r, radek, { stahnout = true } = {}) {
    if (!r.text) return true;
    const ulozene = this.q.telo.get(ucetId, slozka, radek.uid);
    if (ulozene) return slozit(ulozene.telo).includes(slozit(r.text));
    if (!stahnout) return false;
    try {
      const z = await rozeber(await this.zpravy.zdroj(ucetId, slozka, radek.uid), { skipImageLinks: true });
      return slozit(z.text || '').includes(slozit(r.text));
    } catch {
      return false;
    }
  }

  // → Map target → uids of the rows that a rule sends elsewhere (first matching rule wins).
  async roztrid(ucetId, slozka, radky, pravidla, volby) {
    const cile = new Map();
    for (const radek of radky) {
      for (const r of pravidla) {
        if (r.cil === slozka || !this.hlavickaSedi(r, radek)) continue;
        if (!(await this.teloSedi(ucetId, slozka, r, radek, volby))) continue;
        if (!cile.has(r.cil)) cile.set(r.cil, []);
        cile.get(r.cil).push(radek.uid);
        break;
      }
    }
    return cile;
  }

  async presunVse(ucetId, slozka, cile) {
    let moved = 0;
    for (const [cil, uidy] of cile) {
      await this.akce.presun(ucetId, slozka, uidy, cil);
      moved += uidy.length;
    }
    return moved;
  }

  async pridej(ucetId, telo) {
    const r = zkontrolujPravidlo(telo || {});
    const id = Number(this.q.vloz.run(ucetId, r.druh, r.vzor, r.predmet, r.text, r.cil, Date.now()).lastInsertRowid);
    // What the Inbox already holds follows the new rule at once.
    let moved = 0;
    try {
      const cile = await this.roztrid(ucetId, 'INBOX', this.q.radkySlozky.all(ucetId, 'INBOX'), [{ ...r, id }]);
      moved = await this.presunVse(ucetId, 'INBOX', cile);
    } catch (err) {
      protokol.chyba(`nové pravidlo účtu ${ucetId} se nepodařilo použít na doručenou poštu`, err);
    }
    return { rules: this.seznam(ucetId), moved };
  }

  nahled(ucetId, telo) {
    const r = zkontrolujPravidlo(telo || {});
    const pocty = new Map();
    const radky = r.vzor
      ? this.q.radkyOd.all(ucetId, r.vzor, `%${r.druh === 'domain' ? r.vzor.replace(/[\\%_]/g, '\\$&') : '\0'}`).filter((x) => this.hlavickaSedi(r, x))
      : this.db.prepare('SELECT slozka, uid, od_adresa, predmet FROM zpravy WHERE ucet = ?').all(ucetId).filter((x) => this.hlavickaSedi(r, x));
    for (const x of radky) {
      if (r.text) {
        const t = this.q.telo.get(ucetId, x.slozka, x.uid);
        if (!t || !slozit(t.telo).includes(slozit(r.text))) continue;
      }
      pocty.set(x.slozka, (pocty.get(x.slozka) || 0) + 1);
    }
    const jinde = [...pocty].filter(([s]) => !jeInbox(s) && s !== r.cil).map(([folder, n]) => ({ n, folder }));
    return { vDorucene: pocty.get('INBOX') || 0, jinde };
  }

  odeber(id) {
    this.q.smaz.run(id);
    return { ok: true };
  }

  odmitni(ucetId, telo) {
    const klic = String(telo.klic || '').slice(0, 400);
    const cil = String(telo.target || '').slice(0, 1000);
    if (klic && cil) this.q.odmitni.run(ucetId, klic, cil, Date.now() + ODMITNUTI_PLATI_MS);
    const tichoDo = Date.now() + TICHO_PO_ODMITNUTI_MS;
    this.tichoDo.set(ucetId, tichoDo);
    return { tichoDo };
  }

  // New Inbox mail after a sync: blocked senders to Junk, then the rules. A folder's first sync brings
  // old mail, not new: it is left where it is.
  async novaPosta(ucetId, slozka, nove) {
    if (!jeInbox(slozka) || nove.prvni || !nove.vsechny || !nove.vsechny.length) return;
    const ted = Date.now();
    for (const [k, doKdy] of this.vracene) if (doKdy < ted) this.vracene.delete(k);
    const radky = nove.vsechny
      .filter((h) => !(h.messageId && this.vracene.has(`${ucetId}\0${h.messageId}`)))
      .map((h) => ({ uid: h.uid, od_adresa: h.odAdresa, predmet: h.predmet }));
    const blokovane = radky.filter((r) => this.blokovani.jeBlokovany(r.od_adresa));
    if (blokovane.length) {
      const junk = await this.slozky.zvlastni(ucetId, '\\Junk');
      if (junk) await this.akce.presun(ucetId, slozka, blokovane.map((r) => r.uid), junk);
    }
    const zbyle = radky.filter((r) => !blokovane.includes(r));
    const pravidla = this.q.uctu.all(ucetId);
    if (!pravidla.length || !zbyle.length) return;
    const cile = await this.roztrid(ucetId, slozka, zbyle, pravidla);
    await this.presunVse(ucetId, slozka, cile);
  }

  // A move asked for by the user, with what the page shows after it: unblocked senders, status labels
  // taken off on leaving the Inbox (with how to put them back), and a rule suggestion.
  async presun(ucetId, slozka, uidy, cil) {
    const radky = uidy.map((uid) => this.sklad.jedna(ucetId, slozka, uid)).filter(Boolean);
    const vysledek = { suggest: null, odblokovano: [], stitky: { klice: [], vratit: [] } };
    const junk = await this.slozky.zvlastni(ucetId, '\\Junk').catch(() => null);
    const kos = await this.slozky.zvlastni(ucetId, '\\Trash').catch(() => null);
    if (jeInbox(cil)) for (const r of radky) if (r.message_id) this.vracene.set(`${ucetId}\0${r.message_id}`, Date.now() + 10 * 60 * 1000);
    // Unblocked before the move, so the sync the move starts does not send the message back to Junk.
    const predtim = this.blokovani.seznam();
    if (junk && slozka === junk && cil !== kos) {
      vysledek.odblokovano = this.blokovani.odblokujOdesilatele(new Set(radky.map((r) => r.od_adresa).filter(Boolean)));
    }
    let mapa;
    try {
      mapa = await this.akce.presun(ucetId, slozka, uidy, cil);
    } catch (err) {
      // The move did not happen: the senders stay blocked.
      for (const b of predtim) if (vysledek.odblokovano.includes(b.pattern)) this.blokovani.pridej(b.pattern, b.kind);
      throw err;
    }
    if (jeInbox(slozka)) {
      await this.sundejStavy(ucetId, cil, radky, mapa, vysledek.stitky);
      vysledek.suggest = this.navrh(ucetId, slozka, radky, cil, [junk, kos]);
    }
    return vysledek;
  }

  async sundejStavy(ucetId, cil, radky, mapa, stitky) {
    const stavove = new Set(this.stitky.seznam().filter((s) => s.druh === 'stav').map((s) => s.key));
    if (!stavove.size) return;
    for (const r of radky) {
      const klice = JSON.parse(r.stitky).filter((k) => stavove.has(k));
      if (!klice.length) continue;
      for (const k of klice) if (!stitky.klice.includes(k)) stitky.klice.push(k);
      const novy = mapa.get(r.uid);
      // Without the new UID the labels cannot be found again: no undo is offered for them.
      if (!novy) continue;
      for (const k of klice) await this.akce.stitek(ucetId, cil, [novy], k, false).catch(() => {});
      stitky.vratit.push({ uid: novy, klice });
    }
  }

  // Offered when every moved message has one sender who already has mail in the target, no rule sends
  // them anywhere yet, and the user has not refused that suggestion.
  navrh(ucetId, slozka, radky, cil, vynechane) {
    if (!this.volby.nastaveni().suggestRules || !radky.length || vynechane.includes(cil)) return null;
    if ((this.tichoDo.get(ucetId) || 0) > Date.now()) return null;
    const adresy = new Set(radky.map((r) => r.od_adresa));
    if (adresy.size !== 1) return null;
    const [adresa] = adresy;
    if (!adresa) return null;
    if (this.q.uctu.all(ucetId).some((r) => r.vzor && sedi(r.vzor, r.druh, adresa))) return null;
    const klic = `sender:${adresa}`;
    const odmitnuto = this.q.odmitnuti.get(ucetId, klic, cil);
    if (odmitnuto && odmitnuto.do_kdy > Date.now()) return null;
    const odNej = this.q.radkyOd.all(ucetId, adresa, '\0');
    const vCili = odNej.filter((r) => r.slozka === cil).length + radky.length;
    if (vCili < 2) return null;
    return { kind: 'sender', pattern: adresa, subject: '', pocet: vCili, vDorucene: odNej.filter((r) => jeInbox(r.slozka)).length, target: cil, klic, zdroj: slozka };
  }
}

module.exports = { Pravidla, zkontrolujPravidlo, slozit };
