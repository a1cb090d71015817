'use strict';
// Storage for text recognition done by the shell: the attachment (or a page picture) as a temporary
// file, and the recognised pages. Places are hashed from account, folder, message and attachment, so
// two folders holding the same UID never share files and nothing from the request reaches a path.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { jmenoSouboru } = require('../posta/soubory.cjs');
const p = require('../http/parametry.cjs');

const NEJVETSI_OBRAZEK = 30 * 1024 * 1024;

function otisk(...casti) {
  return crypto.createHash('sha256').update(casti.join('\0')).digest('hex').slice(0, 32);
}

function pripona(jmeno) {
  const m = /\.([A-Za-z0-9]{1,10})$/.exec(jmenoSouboru(jmeno, ''));
  return m ? `.${m[1].toLowerCase()}` : '';
}

class OcrSklad {
  constructor({ konfigurace, ucty, zpravy }) {
    this.koren = path.join(konfigurace.data, 'ocr');
    this.ucty = ucty;
    this.zpravy = zpravy;
    ucty.priOdebrani((ucetId) => fs.rmSync(path.join(this.koren, otisk(ucetId)), { recursive: true, force: true }));
  }

  // <account>/<uid>-<index>/<folder>: clean-up without a folder removes every folder's copy.
  misto(ucetId, slozka, uid, index) {
    return path.join(this.koren, otisk(ucetId), `${uid}-${index}`, otisk(ucetId, slozka));
  }

  pozadavek(dotaz, telo) {
    const ucet = this.ucty.najdi(dotaz.get('account') || telo.account);
    const slozka = p.slozka(telo.folder ?? dotaz.get('folder'));
    const uid = p.uid(telo.uid ?? dotaz.get('uid'));
    const index = p.cele(telo.index ?? dotaz.get('index'), 'index', { max: 10000 });
    const misto = this.misto(ucet.id, slozka, uid, index);
    fs.mkdirSync(misto, { recursive: true, mode: 0o700 });
    return { ucet, slozka, uid, index, misto };
  }

  async soubor(dotaz, telo) {
    const { ucet, slozka, uid, index, misto } = this.pozadavek(dotaz, telo);
    const { priloha } = await this.zpravy.vnorena(await this.zpravy.zdroj(ucet.id, slozka, uid), [index]);
    // The sender names the attachment: of that name only a plain extension is kept (the reader
    // tells the type by it), so no name can replace the stored pages or outgrow the file system.
    const cesta = path.join(misto, `priloha${pripona(priloha.filename)}`);
    fs.writeFileSync(cesta, priloha.content, { mode: 0o600 });
    return { cesta };
  }

  obrazek(dotaz, telo) {
    const { misto } = this.pozadavek(dotaz, telo);
    const data = p.text(telo.data, 'data', { max: NEJVETSI_OBRAZEK * 2 });
    const m = /^data:image\/(png|jpeg|webp);base64,/.exec(data);
    if (!m) throw new ChybaPozadavku(400, 'obrázek musí být PNG, JPEG nebo WebP', 'ocr.obrazek');
    const cesta = path.join(misto, `obrazek.${m[1] === 'jpeg' ? 'jpg' : m[1]}`);
    fs.writeFileSync(cesta, Buffer.from(data.slice(m[0].length), 'base64'), { mode: 0o600 });
    return { cesta };
  }

  strany(misto) {
    try {
      return JSON.parse(fs.readFileSync(path.join(misto, 'strany.json'), 'utf8'));
    } catch {
      return {};
    }
  }

  ulozStranu(dotaz, telo) {
    const { misto } = this.pozadavek(dotaz, telo);
    const strana = p.cele(telo.strana, 'strana', { min: 0, max: 100000 });
    const strany = this.strany(misto);
    strany[strana] = p.text(telo.text, 'text', { prazdny: true, max: 10 * 1024 * 1024 });
    fs.writeFileSync(path.join(misto, 'strany.json'), JSON.stringify(strany), { mode: 0o600 });
    return { ok: true };
  }

  text(dotaz) {
    const { misto } = this.pozadavek(dotaz, {});
    const strany = this.strany(misto);
    return { strany: Object.keys(strany).map(Number).sort((a, b) => a - b).map((strana) => ({ strana, text: strany[strana] })) };
  }

  uklid(dotaz, telo) {
    const ucet = this.ucty.najdi(dotaz.get('account') || telo.account);
    const uid = p.uid(telo.uid);
    const index = p.cele(telo.index, 'index', { max: 10000 });
    // Only the temporary copies go: the recognised pages stay, so the next opening shows them
    // and reading goes on after the last one.
    const zprava = path.join(this.koren, otisk(ucet.id), `${uid}-${index}`);
    let slozky = [];
    try {
      slozky = fs.readdirSync(zprava, { withFileTypes: true }).filter((d) => d.isDirectory());
    } catch {
      return { ok: true };
    }
    for (const slozka of slozky) {
      const misto = path.join(zprava, slozka.name);
      for (const jmeno of fs.readdirSync(misto)) {
        if (jmeno !== 'strany.json') fs.rmSync(path.join(misto, jmeno), { recursive: true, force: true });
      }
    }
    return { ok: true };
  }
}

function trasyOcr(s, { ocr }) {
  s.post('/api/ocr/soubor', ({ dotaz, telo }) => ocr.soubor(dotaz, telo));
  s.post('/api/ocr/obrazek', ({ dotaz, telo }) => ocr.obrazek(dotaz, telo));
  s.post('/api/ocr/strana', ({ dotaz, telo }) => ocr.ulozStranu(dotaz, telo));
  s.get('/api/ocr/text', ({ dotaz }) => ocr.text(dotaz));
  s.post('/api/ocr/uklid', ({ dotaz, telo }) => ocr.uklid(dotaz, telo));
}

module.exports = { OcrSklad, trasyOcr };
