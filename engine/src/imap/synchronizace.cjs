'use strict';
// Header sync of one folder into mail.db: new messages by UID range, changed flags, removed messages.
const { stitkyZPriznaku, zkratPole } = require('../posta/sklad_zprav.cjs');
const protokol = require('../protokol.cjs');

const VELIKOST_DAVKY = 2000;
// New messages a sync reports in full (for notices); the rest only counted.
const NEJVIC_POSLEDNICH = 10;

function adresaText(a) {
  if (!a) return '';
  return a.name ? `${a.name} <${a.address || ''}>` : a.address || '';
}

function maPrilohy(uzel) {
  if (!uzel) return false;
  if (uzel.childNodes && uzel.childNodes.length) return uzel.childNodes.some(maPrilohy);
  const typ = (uzel.type || '').toLowerCase();
  if (uzel.disposition === 'attachment') return true;
  const jmeno = (uzel.dispositionParameters && uzel.dispositionParameters.filename) || (uzel.parameters && uzel.parameters.name);
  return Boolean(jmeno) && !typ.startsWith('text/');
}

function hlavickaZeZpravy(m) {
  const e = m.envelope || {};
  const od = (e.from && e.from[0]) || (e.sender && e.sender[0]) || null;
  return {
    uid: m.uid,
    messageId: e.messageId || null,
    inReplyTo: e.inReplyTo || null,
    predmet: zkratPole(e.subject || ''),
    od: zkratPole(adresaText(od)),
    odAdresa: od && od.address ? zkratPole(od.address.toLowerCase()) : '',
    komu: zkratPole((e.to || []).slice(0, 100).map(adresaText).join(', ')),
    datum: (e.date instanceof Date && !Number.isNaN(e.date.getTime()) ? e.date : m.internalDate instanceof Date ? m.internalDate : new Date(0)).getTime(),
    precteno: m.flags ? m.flags.has('\\Seen') : false,
    oznaceno: m.flags ? m.flags.has('\\Flagged') : false,
    stitky: m.flags ? stitkyZPriznaku(m.flags) : [],
    prilohy: maPrilohy(m.bodyStructure),
    velikost: m.size || 0,
  };
}

const DOTAZ_HLAVICEK = { uid: true, flags: true, envelope: true, bodyStructure: true, internalDate: true, size: true };

class Synchronizace {
  constructor({ db, spojeni, sklad }) {
    this.db = db;
    this.spojeni = spojeni;
    this.sklad = sklad;
    this.bezi = new Map(); // "ucet\0slozka" → Promise
    this.posluchaci = [];
    this.q = {
      stav: db.prepare('SELECT uidvalidity, modseq, synchronizovano FROM slozky WHERE ucet = ? AND cesta = ?'),
      uloz: db.prepare(`INSERT INTO slozky (ucet, cesta, zaznam, poradi, uidvalidity, modseq, synchronizovano)
        VALUES (?, ?, ?, 1000000, ?, ?, ?)
        ON CONFLICT(ucet, cesta) DO UPDATE SET uidvalidity = excluded.uidvalidity, modseq = excluded.modseq, synchronizovano = excluded.synchronizovano`),
    };
  }

  klic(ucetId, slozka) {
    return `${ucetId}\0${slozka}`;
  }

  probiha(ucetId, slozka) {
    return this.bezi.has(this.klic(ucetId, slozka));
  }

  byloSynchronizovano(ucetId, slozka) {
    const s = this.q.stav.get(ucetId, slozka);
    return Boolean(s && s.synchronizovano);
  }

  // One sync per folder at a time; callers asking meanwhile share it. Answers the UIDs that are new.
  synchronizuj(ucetId, slozka) {
    const k = this.klic(ucetId, slozka);
    let p = this.bezi.get(k);
    if (!p) {
      p = this.proved(ucetId, slozka).then((nove) => this.oznam(ucetId, slozka, nove)).finally(() => this.bezi.delete(k));
      this.bezi.set(k, p);
    }
    return p;
  }

  // fn(ucetId, slozka, nove) runs after every sync, before the sync's callers get their answer.
  poSynchronizaci(fn) {
    this.posluchaci.push(fn);
  }

  async oznam(ucetId, slozka, nove) {
    for (const fn of this.posluchaci) {
      try {
        await fn(ucetId, slozka, nove);
      } catch (err) {
        protokol.chyba(`zpracování nové pošty účtu ${ucetId} selhalo`, err);
      }
    }
    return nove;
  }

  // The folder lock is taken per step, so a long first sync does not hold up the account's other requests.
  async proved(ucetId, slozka) {
    const ulozeno = this.q.stav.get(ucetId, slozka) || {};
    const uvod = await this.spojeni.veSlozce(ucetId, slozka, async (k, mailbox) => {
      const uidvalidity = String(mailbox.uidValidity);
      if (ulozeno.uidvalidity != null && String(ulozeno.uidvalidity) !== uidvalidity) {
        // UIDs mean other messages now: start the folder afresh.
        this.sklad.smazSlozku(ucetId, slozka);
        ulozeno.modseq = null;
      }
      const { maxUid } = this.sklad.stav(ucetId, slozka);
      // Flags of what we have: only the changes when the server keeps mod-sequences.
      if (mailbox.exists > 0 && maxUid > 0) await this.obnovPriznaky(k, ucetId, slozka, maxUid, ulozeno.modseq);
      // The UIDs that are new, so sparse UID ranges cost nothing.
      const noveUidy = mailbox.exists > 0 ? (await k.search({ uid: `${maxUid + 1}:*` }, { uid: true })).filter((u) => u > maxUid) : [];
      return { uidvalidity, noveUidy };
    }, { znovuVybrat: true });
    // `vsechny`: what rules need of every new message; `prvni`: the folder's first sync (nothing there is new mail).
    const nove = { pocet: 0, posledni: [], vsechny: [], prvni: !ulozeno.synchronizovano };
    const noveUidy = uvod.noveUidy.sort((x, y) => x - y);
    for (let i = 0; i < noveUidy.length; i += VELIKOST_DAVKY) {
      const uidyDavky = noveUidy.slice(i, i + VELIKOST_DAVKY);
      const davka = await this.spojeni.veSlozce(ucetId, slozka, async (k, mailbox) => {
        if (String(mailbox.uidValidity) !== uvod.uidvalidity) throw new Error('UIDVALIDITY se během synchronizace změnila');
        const vysledek = [];
        for await (const m of k.fetch(uidyDavky, DOTAZ_HLAVICEK, { uid: true })) if (m.uid) vysledek.push(hlavickaZeZpravy(m));
        return vysledek;
      });
      this.db.exec('BEGIN');
      try {
        for (const h of davka) this.sklad.vloz(ucetId, slozka, h);
        this.db.exec('COMMIT');
      } catch (err) {
        this.db.exec('ROLLBACK');
        throw err;
      }
      nove.pocet += davka.length;
      for (const h of davka) nove.vsechny.push({ uid: h.uid, messageId: h.messageId, odAdresa: h.odAdresa, predmet: h.predmet, velikost: h.velikost });
      nove.posledni = nove.posledni.concat(davka.slice(-NEJVIC_POSLEDNICH)).slice(-NEJVIC_POSLEDNICH);
    }
    await this.spojeni.veSlozce(ucetId, slozka, async (k, mailbox) => {
      // Removed messages: only when the counts disagree is the full UID list worth asking for.
      const { pocet } = this.sklad.stav(ucetId, slozka);
      if (pocet !== mailbox.exists) {
        const naServeru = mailbox.exists > 0 ? new Set(await k.search({ all: true }, { uid: true })) : new Set();
        this.db.exec('BEGIN');
        try {
          for (const uid of this.sklad.uidy(ucetId, slozka)) if (!naServeru.has(uid)) this.sklad.smaz(ucetId, slozka, uid);
          this.db.exec('COMMIT');
        } catch (err) {
          this.db.exec('ROLLBACK');
          throw err;
        }
      }
      const modseq = mailbox.highestModseq != null ? String(mailbox.highestModseq) : null;
      this.q.uloz.run(ucetId, slozka, JSON.stringify({ path: slozka, name: slozka }), uvod.uidvalidity, modseq, Date.now());
    });
    return nove;
  }

  // When the folder was last synced (ms), or null.
  posledni(ucetId, slozka) {
    const s = this.q.stav.get(ucetId, slozka);
    return s && s.synchronizovano ? s.synchronizovano : null;
  }

  async obnovPriznaky(k, ucetId, slozka, maxUid, modseq) {
    const volby = { uid: true };
    if (modseq && k.enabled && k.enabled.has('CONDSTORE')) volby.changedSince = BigInt(modseq);
    else if (modseq && k.capabilities && k.capabilities.has('CONDSTORE')) volby.changedSince = BigInt(modseq);
    this.db.exec('BEGIN');
    try {
      for await (const m of k.fetch(`1:${maxUid}`, { uid: true, flags: true }, volby)) {
        if (m.uid && m.flags) this.sklad.nastavPriznaky(ucetId, slozka, m.uid, m.flags);
      }
      this.db.exec('COMMIT');
    } catch (err) {
      this.db.exec('ROLLBACK');
      throw err;
    }
  }

  // Background syncs log and carry on.
  naPozadi(ucetId, slozka) {
    return this.synchronizuj(ucetId, slozka).catch((err) => {
      protokol.chyba(`synchronizace složky účtu ${ucetId} selhala`, err);
      return { pocet: 0, posledni: [], vsechny: [], prvni: false };
    });
  }
}

module.exports = { Synchronizace, hlavickaZeZpravy, adresaText, DOTAZ_HLAVICEK };
