'use strict';
// The text of attachments for search (the setting `prilohyDoHledani`): text parts as they are,
// PDF through Poppler's pdftotext in a child process with a time limit. Kept in its own index
// beside the message index, so hits inside an attachment can be told apart.
const { execFile } = require('node:child_process');
const { dotazFts } = require('./index_hledani.cjs');
const protokol = require('../protokol.cjs');

const NEJDELSI_TEXT = 200 * 1024;
const NEJVETSI_PDF = 20 * 1024 * 1024;
const PDF_CAS_MS = 20_000;
const PDF_STRAN = 50;

// Hostile files are read by a separate program: no shell, bounded time and output.
function textPdf(obsah, pdftotext = 'pdftotext') {
  return new Promise((hotovo) => {
    const dite = execFile(pdftotext, ['-q', '-enc', 'UTF-8', '-l', String(PDF_STRAN), '-', '-'], {
      timeout: PDF_CAS_MS, maxBuffer: 4 * NEJDELSI_TEXT, encoding: 'utf8', windowsHide: true,
    }, (err, stdout) => hotovo(err && !stdout ? '' : String(stdout || '')));
    dite.stdin.on('error', () => {});
    dite.stdin.end(obsah);
  });
}

function jeText(typ, jmeno) {
  return /^text\/(plain|csv|markdown|calendar|x-vcard|vcard)\b/.test(typ) || /\.(txt|csv|md)$/i.test(jmeno);
}

const jePdf = (typ, jmeno) => typ === 'application/pdf' || /\.pdf$/i.test(jmeno);

/** The searchable text of a parsed message's attachments. */
async function textPriloh(prilohy, /** @type {{ pdftotext?: string }} */ { pdftotext } = {}) {
  const kusy = [];
  let delka = 0;
  for (const a of prilohy || []) {
    if (delka >= NEJDELSI_TEXT || !a || !Buffer.isBuffer(a.content)) continue;
    const typ = String(a.contentType || '').toLowerCase();
    const jmeno = String(a.filename || '');
    let text = '';
    if (jeText(typ, jmeno)) text = a.content.toString('utf8');
    else if (jePdf(typ, jmeno) && a.content.length <= NEJVETSI_PDF) text = await textPdf(a.content, pdftotext);
    text = text.replace(/\s+/g, ' ').trim();
    if (!text) continue;
    kusy.push(text);
    delka += text.length;
  }
  return kusy.join('\n').slice(0, NEJDELSI_TEXT);
}

class PrilohyHledani {
  // `pdftotext`: the PDF reader to run (tests put a stand-in there).
  constructor({ db, volby }, /** @type {{ pdftotext?: string }} */ { pdftotext } = {}) {
    this.db = db;
    this.volby = volby;
    this.pdftotext = pdftotext;
    db.exec(`CREATE VIRTUAL TABLE IF NOT EXISTS hledani_prilohy USING fts5(
        text, ucet UNINDEXED, slozka UNINDEXED, uid UNINDEXED, datum UNINDEXED,
        tokenize = 'unicode61 remove_diacritics 2');
      CREATE TABLE IF NOT EXISTS hledani_prilohy_mista (
        ucet TEXT NOT NULL, slozka TEXT NOT NULL, uid INTEGER NOT NULL, radek INTEGER NOT NULL,
        PRIMARY KEY (ucet, slozka, uid)) WITHOUT ROWID;
      CREATE TRIGGER IF NOT EXISTS zpravy_z_hledani_priloh AFTER DELETE ON zpravy BEGIN
        DELETE FROM hledani_prilohy WHERE rowid = (SELECT radek FROM hledani_prilohy_mista WHERE ucet = old.ucet AND slozka = old.slozka AND uid = old.uid);
        DELETE FROM hledani_prilohy_mista WHERE ucet = old.ucet AND slozka = old.slozka AND uid = old.uid;
      END;`);
    this.q = {
      misto: db.prepare('SELECT radek FROM hledani_prilohy_mista WHERE ucet = ? AND slozka = ? AND uid = ?'),
      smaz: db.prepare('DELETE FROM hledani_prilohy WHERE rowid = ?'),
      vloz: db.prepare('INSERT INTO hledani_prilohy (text, ucet, slozka, uid, datum) VALUES (?, ?, ?, ?, ?)'),
      vlozMisto: db.prepare('INSERT OR REPLACE INTO hledani_prilohy_mista (ucet, slozka, uid, radek) VALUES (?, ?, ?, ?)'),
      datum: db.prepare('SELECT datum FROM zpravy WHERE ucet = ? AND slozka = ? AND uid = ?'),
    };
  }

  zapnuto() {
    return this.volby.nastaveni().prilohyDoHledani !== false;
  }

  /** A reader of the message index: each parsed message once. */
  precti(ucetId, slozka, uid, parsovana) {
    if (!this.zapnuto() || !parsovana.attachments || !parsovana.attachments.length) return Promise.resolve();
    return textPriloh(parsovana.attachments, { pdftotext: this.pdftotext })
      .then((text) => this.uloz(ucetId, slozka, uid, text))
      .catch((err) => protokol.chyba(`text příloh zprávy ${uid} se nepodařilo přečíst`, err));
  }

  uloz(ucetId, slozka, uid, text) {
    const zprava = this.q.datum.get(ucetId, slozka, uid);
    if (!zprava) return;
    const drive = this.q.misto.get(ucetId, slozka, uid);
    if (drive) this.q.smaz.run(drive.radek);
    if (!text) return;
    const { lastInsertRowid } = this.q.vloz.run(text, ucetId, slozka, uid, zprava.datum);
    this.q.vlozMisto.run(ucetId, slozka, uid, lastInsertRowid);
  }

  // Places of the hits inside attachments, with the same narrowing as the message index.
  zasahy({ mista, ucet, text, od, do: doKdy, limit }) {
    if (!this.zapnuto()) return [];
    const dotaz = dotazFts(text);
    if (!dotaz) return [];
    const podminky = ['hledani_prilohy MATCH ?'];
    const hodnoty = [dotaz];
    if (mista) {
      if (!mista.length) return [];
      podminky.push(`(${mista.map(() => '(ucet = ? AND slozka = ?)').join(' OR ')})`);
      for (const m of mista) hodnoty.push(m.ucet, m.slozka);
    } else if (ucet) {
      podminky.push('ucet = ?');
      hodnoty.push(ucet);
    }
    if (od != null) { podminky.push('datum >= ?'); hodnoty.push(od); }
    if (doKdy != null) { podminky.push('datum <= ?'); hodnoty.push(doKdy); }
    hodnoty.push(limit);
    return this.db.prepare(`SELECT ucet, slozka, uid, datum FROM hledani_prilohy WHERE ${podminky.join(' AND ')} ORDER BY datum DESC LIMIT ?`).all(...hodnoty);
  }
}

/**
 * Joins the attachment hits into the message index's answer: rows found in an attachment carry
 * `vPriloze`; rows only found there are fetched; the newest `limit` stay.
 */
function spojSPrilohami(zpravy, zasahy, { nactiRadek, limit, ucetId = null }) {
  if (!zasahy.length) return zpravy;
  const klic = (ucet, slozka, uid) => `${ucet}\0${slozka}\0${uid}`;
  const podleKlice = new Map(zpravy.map((z) => [klic(z.account || ucetId, z.folder, z.uid), z]));
  const vysledek = [...zpravy];
  for (const h of zasahy) {
    const k = klic(h.ucet, h.slozka, h.uid);
    let z = podleKlice.get(k);
    if (!z) {
      z = nactiRadek(h.ucet, h.slozka, h.uid);
      if (!z) continue;
      podleKlice.set(k, z);
      vysledek.push(z);
    }
    z.vPriloze = true;
  }
  vysledek.sort((a, b) => (b.date - a.date) || (b.uid - a.uid));
  return vysledek.slice(0, limit);
}

module.exports = { PrilohyHledani, spojSPrilohami, textPriloh };
