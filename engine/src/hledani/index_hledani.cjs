'use strict';
// Local full-text index (FTS5, diacritics folded): headers come with the header rows (triggers; those of
// a large first sync just after it, odlozene_hledani.cjs), bodies are filled in the background, newest
// first, up to the index cap of each folder.
const { lina, nactiPoCastech } = require('../lina.cjs');
const mailparser = lina(() => require('mailparser'));
const htmlNaText = lina(() => require('html-to-text'));
// The parser and what it loads, about 150 ms in one piece; the heaviest part about 45 ms.
const CASTI_PARSERU = ['he', 'linkify-it', 'htmlparser2', 'html-to-text', 'libmime', '@zone-eu/mailsplit', 'nodemailer/lib/mime-funcs', 'mailparser'];
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { radekNaZaznam } = require('../posta/sklad_zprav.cjs');
const protokol = require('../protokol.cjs');
const { tabulkyHledani } = require('./prestavba_hledani.cjs');

const DAVKA_TEL = 50;
const DAVKA_BAJTU = 4 * 1024 * 1024;
// Bigger messages are searched by their headers only; their bodies would cost more than they find.
const NEJVETSI_TELO_K_INDEXU = 1024 * 1024;
const NEJDELSI_TEXT = 200 * 1024;
// HTML made text for the index: its beginning only. The whole of a 5 MB newsletter takes the engine
// over a second, all but the first 200 KB of text then cut away.
const NEJDELSI_HTML_NA_TEXT = 512 * 1024;
const POKRYTI_PLATI_MS = 60 * 1000;

// Search rows are numbered against the date: (2^43 - 1 - ms) × 2^20 plus a serial within the millisecond
// (the store's schema), so ascending rowids are newest first.
const NA_MILISEKUNDU = 1048576n;
const NEJPOZDEJI_MS = 8796093022207;
const obrat = (ms) => BigInt(NEJPOZDEJI_MS - Math.min(Math.max(Math.trunc(ms), 0), NEJPOZDEJI_MS));
// A period from `od` to `do` (ms, inclusive) as the rowid range of its rows.
const radekDo = (od) => (od > NEJPOZDEJI_MS ? -1n : obrat(od) * NA_MILISEKUNDU + NA_MILISEKUNDU - 1n);
const radekOd = (doKdy) => (doKdy < 0 ? 9223372036854775807n : obrat(doKdy) * NA_MILISEKUNDU);

// The user's words as an FTS5 query: each word a quoted prefix, all of them required.
// Nothing of the input reaches FTS5 syntax unquoted.
function dotazFts(text) {
  const slova = String(text || '').normalize('NFC').split(/[\s"]+/).map((s) => s.trim()).filter(Boolean).slice(0, 20);
  return slova.map((s) => `"${s.replace(/"/g, '""')}"*`).join(' ');
}

class IndexHledani {
  constructor({ db, spojeni, volby }) {
    this.db = db;
    this.spojeni = spojeni;
    this.volby = volby;
    this.bezi = new Map(); // "ucet\0slozka" → Promise
    this.pokryti = new Map(); // "ucet\0slozka" → { od, kdy } of pokrytoOd
    this.zastaveno = false;
    this.zapisTela = new Map(); // full-text table → its body update
    // Others that want each parsed message once (reactions): fn(ucetId, slozka, uid, parsed).
    this.ctenari = [];
    this.q = {
      // The folder's newest rows walked in date order, each looked up in the index's places: asked the
      // other way round, a folder whose newest rows are all indexed (or not in the index yet) is scanned whole.
      bezTela: db.prepare(`SELECT z.uid, z.velikost FROM (
          SELECT uid, velikost, datum FROM zpravy WHERE ucet = ?1 AND slozka = ?2 ORDER BY datum DESC, uid DESC LIMIT ?3) z
        JOIN hledani_mista m ON m.ucet = ?1 AND m.slozka = ?2 AND m.uid = z.uid
        WHERE m.s_telem = 0 ORDER BY z.datum DESC LIMIT ?4`),
      sTelem: db.prepare('UPDATE hledani_mista SET s_telem = ? WHERE ucet = ? AND slozka = ? AND uid = ?'),
      pocetTel: db.prepare('SELECT tel AS n FROM pocty_slozek WHERE ucet = ? AND slozka = ?'),
      pokryti: db.prepare(`SELECT (SELECT COUNT(*) FROM hledani_mista WHERE ucet = ?1 AND slozka = ?2 AND s_telem = 0) AS chybi,
        (SELECT MIN(z.datum) FROM hledani_mista m JOIN zpravy z USING (ucet, slozka, uid) WHERE m.ucet = ?1 AND m.slozka = ?2 AND m.s_telem > 0) AS od`),
      misto: db.prepare('SELECT 1 FROM hledani_mista WHERE ucet = ? AND slozka = ? AND uid = ?'),
    };
  }

  klic(ucetId, slozka) {
    return `${ucetId}\0${slozka}`;
  }

  probiha(ucetId, slozka) {
    return this.bezi.has(this.klic(ucetId, slozka));
  }

  // While the index is rebuilt, a body reaches the new one too (a row not copied yet gets it with the copy).
  // Search rowids pass 2^53: they stay inside SQLite and never go through a JavaScript number.
  ulozTelo(text, ucetId, slozka, uid) {
    for (const t of tabulkyHledani(this.db)) {
      if (!this.zapisTela.has(t)) this.zapisTela.set(t, this.db.prepare(`UPDATE ${t} SET telo = ? WHERE rowid = (SELECT radek FROM hledani_mista WHERE ucet = ? AND slozka = ? AND uid = ?)`));
      this.zapisTela.get(t).run(text, ucetId, slozka, uid);
    }
  }

  pocetTel(ucetId, slozka) {
    const r = this.q.pocetTel.get(ucetId, slozka);
    return r ? r.n : 0;
  }

  // Indexes the text of a source the engine already holds (an opened message).
  zaznamenejZdroj(ucetId, slozka, uid, zdroj) {
    const m = this.q.misto.get(ucetId, slozka, uid);
    if (!m) return Promise.resolve();
    return this.precti(ucetId, slozka, uid, zdroj).then((text) => {
      if (this.zastaveno) return;
      this.ulozTelo(text, ucetId, slozka, uid);
      this.q.sTelem.run(1, ucetId, slozka, uid);
      this.pokryti.delete(this.klic(ucetId, slozka));
    }).catch(() => {});
  }

  // Background body indexing of one folder; one run per folder at a time.
  doplnTela(ucetId, slozka) {
    const k = this.klic(ucetId, slozka);
    this.pokryti.delete(k);
    if (this.bezi.has(k) || this.zastaveno) return this.bezi.get(k);
    const p = this.doplnuj(ucetId, slozka)
      .catch((err) => protokol.chyba(`indexování těl zpráv účtu ${ucetId} selhalo`, err))
      .finally(() => this.bezi.delete(k));
    this.bezi.set(k, p);
    return p;
  }

  async doplnuj(ucetId, slozka) {
    const k = this.klic(ucetId, slozka);
    const strop = this.volby.nastaveni().indexCap;
    // Indexing runs in the background, after a sync: it does not hold up requests while the parser loads.
    if (!this.parserNacten) {
      await nactiPoCastech(CASTI_PARSERU);
      this.parserNacten = true;
    }
    for (;;) {
      if (this.zastaveno) return;
      const davka = this.q.bezTela.all(ucetId, slozka, strop, DAVKA_TEL);
      if (!davka.length) return;
      const velke = davka.filter((r) => r.velikost > NEJVETSI_TELO_K_INDEXU);
      for (const r of velke) this.q.sTelem.run(2, ucetId, slozka, r.uid);
      // A batch holds the account's connection: kept to a few megabytes so the user's requests wait little.
      let soucet = 0;
      const male = davka.filter((r) => r.velikost <= NEJVETSI_TELO_K_INDEXU).filter((r, i) => (soucet += r.velikost) <= DAVKA_BAJTU || i === 0);
      if (!male.length) continue;
      const zdroje = await this.spojeni.veSlozce(ucetId, slozka, async (k) => {
        const vysledek = new Map();
        for await (const m of k.fetch(male.map((r) => r.uid), { uid: true, source: true }, { uid: true })) if (m.uid && m.source) vysledek.set(m.uid, m.source);
        return vysledek;
      }, { jenCteni: true, uidy: male.map((r) => r.uid) });
      for (const r of male) {
        const zdroj = zdroje.get(r.uid);
        const text = zdroj ? await this.precti(ucetId, slozka, r.uid, zdroj).catch(() => '') : '';
        if (this.zastaveno) return;
        // A message gone from the server meanwhile is marked too, so the loop ends.
        this.ulozTelo(text, ucetId, slozka, r.uid);
        this.q.sTelem.run(zdroj ? 1 : 2, ucetId, slozka, r.uid);
      }
      this.pokryti.delete(k);
    }
  }

  async precti(ucetId, slozka, uid, zdroj) {
    const z = await mailparser().simpleParser(zdroj, { skipImageLinks: true, skipTextLinks: true, maxHtmlLengthToParse: NEJDELSI_HTML_NA_TEXT });
    if (!z.text && typeof z.html === 'string' && z.html.length > NEJDELSI_HTML_NA_TEXT) {
      try {
        z.text = htmlNaText().convert(z.html.slice(0, NEJDELSI_HTML_NA_TEXT), { wordwrap: false, limits: { maxDepth: 256 } });
      } catch { /* the body is then found by its headers */ }
    }
    // A reader that works on (attachment text) is waited for, so an indexed body means its attachments too.
    const cekani = [];
    for (const fn of this.ctenari) {
      try {
        const v = fn(ucetId, slozka, uid, z);
        if (v && typeof v.then === 'function') cekani.push(v.catch(() => {}));
      } catch { /* a reader's failure never stops the index */ }
    }
    await Promise.all(cekani);
    return String(z.text || '').slice(0, NEJDELSI_TEXT);
  }

  // Since when the folder's bodies are indexed: null = all of them (or nothing left to do). Working it
  // out walks the folder's rows, so it is kept until bodies or a sync change it, or for a minute.
  pokrytoOd(ucetId, slozka) {
    const k = this.klic(ucetId, slozka);
    const ulozene = this.pokryti.get(k);
    if (ulozene && Date.now() - ulozene.kdy < POKRYTI_PLATI_MS) return ulozene.od;
    const r = this.q.pokryti.get(ucetId, slozka);
    const od = !r.chybi ? null : r.od == null ? Infinity : r.od;
    this.pokryti.set(k, { od, kdy: Date.now() });
    return od;
  }

  // mista: [{ucet, slozka}] to search in, or {ucet} for a whole account, or null for everything.
  hledej({ mista, ucet, text, od, do: doKdy, limit }) {
    const dotaz = dotazFts(text);
    if (!dotaz) return [];
    // Matches are narrowed and ordered inside the index (its own copy of place and date), so only
    // the page's rows are joined with their headers.
    const podminky = ['hledani MATCH ?'];
    /** @type {import('node:sqlite').SQLInputValue[]} */
    const hodnoty = [dotaz];
    if (mista) {
      if (!mista.length) return [];
      podminky.push(`(${mista.map(() => '(ucet = ? AND slozka = ?)').join(' OR ')})`);
      for (const m of mista) hodnoty.push(m.ucet, m.slozka);
    } else if (ucet) {
      podminky.push('ucet = ?');
      hodnoty.push(ucet);
    }
    // The rowid runs against the date: newest first straight out of the index, and a period is a
    // rowid range.
    if (od != null) { podminky.push('rowid <= ?'); hodnoty.push(radekDo(od)); }
    if (doKdy != null) { podminky.push('rowid >= ?'); hodnoty.push(radekOd(doKdy)); }
    hodnoty.push(limit);
    const radky = this.db.prepare(`SELECT z.*, o.probudit FROM (
        SELECT ucet, slozka, uid, rowid AS poradi FROM hledani WHERE ${podminky.join(' AND ')} ORDER BY rowid LIMIT ?
      ) h
      JOIN zpravy z ON z.ucet = h.ucet AND z.slozka = h.slozka AND z.uid = h.uid
      LEFT JOIN odlozene o ON o.ucet = z.ucet AND o.slozka = z.slozka AND o.uid = z.uid
      ORDER BY h.poradi`).all(...hodnoty);
    return radky.map((r) => radekNaZaznam(r, { sUctem: true }));
  }

  // The page's period lies wholly before what the folder's index holds.
  over(ucetId, slozka, { od, do: doKdy }, synchronizovano) {
    if (od == null && doKdy == null) return;
    const mimo = new ChybaPozadavku(409, 'obdobi-mimo-index: za toto období složka ještě není zaindexovaná', 'obdobi-mimo-index');
    if (!synchronizovano) throw mimo;
    const pokryto = this.pokrytoOd(ucetId, slozka);
    if (pokryto != null && (doKdy == null ? Infinity : doKdy) < pokryto) throw mimo;
  }

  zastav() {
    this.zastaveno = true;
  }
}

module.exports = { IndexHledani, dotazFts };
