'use strict';
// Backup of one account: every message of every folder, as .eml files (byte for byte as the server
// keeps them) or one .mbox per folder, streamed into a zip archive in the folder the user chose.
const fs = require('node:fs');
const path = require('node:path');
const { lina } = require('../lina.cjs');
const fflate = lina(() => require('fflate'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { cilovaCesta, volneJmeno, jmenoSouboru } = require('../posta/soubory.cjs');
const protokol = require('../protokol.cjs');

const DAVKA = 200;

// A folder path becomes archive directories; no part can climb out of the archive when unpacked.
function cestaVArchivu(slozka, oddelovac) {
  return slozka.split(oddelovac || '/').map((cast) => jmenoSouboru(cast, '_')).join('/');
}

// mbox (mboxrd): a From line before each message, lines starting with ">*From " get one more ">".
function doMbox(zdroj, datum) {
  const text = zdroj.toString('latin1').replace(/\r\n/g, '\n').replace(/^(>*From )/gm, '>$1');
  return Buffer.from(`From MAILER-DAEMON ${new Date(datum || 0).toUTCString()}\n${text}${text.endsWith('\n') ? '' : '\n'}\n`, 'latin1');
}

class Zaloha {
  constructor({ ucty, spojeni, slozky }) {
    this.ucty = ucty;
    this.spojeni = spojeni;
    this.slozky = slozky;
    this.stav = { bezi: false, hotovo: 0, celkem: 0, konec: null, chyby: [] };
    this.zastavit = false;
  }

  stavZalohy() {
    return { ...this.stav, chyby: [...this.stav.chyby] };
  }

  start(ucetId, telo) {
    if (this.stav.bezi) throw new ChybaPozadavku(409, 'Záloha už běží.', 'zaloha.bezi');
    const ucet = this.ucty.najdi(ucetId);
    const slozka = cilovaCesta(telo.dir, 'dir');
    const format = telo.format === 'mbox' ? 'mbox' : 'eml';
    if (!fs.existsSync(slozka) || !fs.statSync(slozka).isDirectory()) throw new ChybaPozadavku(400, 'Složka pro zálohu neexistuje.', 'zaloha.slozka');
    const datum = new Date().toISOString().slice(0, 10);
    const archiv = volneJmeno(path.join(slozka, jmenoSouboru(`korvelin-zaloha-${ucet.user}-${datum}.zip`)));
    this.zastavit = false;
    this.stav = {
      bezi: true, balim: false, hotovo: 0, celkem: 0, slozka: null, ucetPopis: this.ucty.nazev(ucet), konec: null, zastaveno: false,
      ulozeno: 0, slozkaZalohy: slozka, cil: archiv, archivy: [archiv], archiv, chyba: null, chyby: [], format,
    };
    this.prubeh = this.proved(ucet, archiv, format)
      .catch((err) => {
        this.stav.chyba = err.message || String(err);
        protokol.chyba(`záloha účtu ${ucet.id} selhala`, err);
      })
      .finally(() => { this.stav.bezi = false; this.stav.balim = false; this.stav.konec = Date.now(); });
    return { ok: true };
  }

  stop() {
    if (this.stav.bezi) this.zastavit = true;
    return { ok: true };
  }

  async proved(ucet, archiv, format) {
    // The archive is created new: nothing that already exists there is written through.
    const fd = fs.openSync(archiv, fs.constants.O_WRONLY | fs.constants.O_CREAT | fs.constants.O_EXCL | fs.constants.O_NOFOLLOW, 0o600);
    const vystup = fs.createWriteStream(archiv, { fd });
    /** @type {NodeJS.ErrnoException | null} */
    let chybaZapisu = null;
    vystup.on('error', (err) => { chybaZapisu = err; });
    const zip = new (fflate().Zip)((err, kus, posledni) => {
      if (err) { chybaZapisu = err; return; }
      vystup.write(Buffer.from(kus));
      if (posledni) vystup.end();
    });
    /** @type {Promise<void>} */
    const hotovo = new Promise((h) => { vystup.on('finish', h); vystup.on('close', h); });
    try {
      const seznam = (await this.slozky.seznam(ucet.id)).filter((s) => !s.noselect);
      this.stav.celkem = seznam.reduce((n, s) => n + (s.messages || 0), 0);
      for (const s of seznam) {
        if (this.zastavit || chybaZapisu) break;
        this.stav.slozka = s.path;
        await this.slozkaDoArchivu(ucet.id, s, zip, format, vystup);
      }
    } finally {
      this.stav.balim = true;
      zip.end();
      await hotovo;
    }
    if (chybaZapisu) throw new ChybaPozadavku(500, `Zálohu se nepodařilo zapsat: ${chybaZapisu.code || chybaZapisu.message}`, 'zaloha.zapis');
    this.stav.zastaveno = this.zastavit;
  }

  async slozkaDoArchivu(ucetId, s, zip, format, vystup) {
    const adresar = cestaVArchivu(s.path, s.delimiter);
    let mbox = null;
    if (format === 'mbox') {
      mbox = new (fflate().ZipDeflate)(`${adresar}.mbox`, { level: 6 });
      zip.add(mbox);
    }
    let uidy;
    try {
      uidy = await this.spojeni.veSlozce(ucetId, s.path, (k, mailbox) => (mailbox.exists ? k.search({ all: true }, { uid: true }) : []), { jenCteni: true });
    } catch (err) {
      this.stav.chyby.push(`${s.path}: ${err.message}`);
      if (mbox) mbox.push(new Uint8Array(0), true);
      return;
    }
    uidy.sort((a, b) => a - b);
    for (let i = 0; i < uidy.length && !this.zastavit; i += DAVKA) {
      const davka = uidy.slice(i, i + DAVKA);
      try {
        await this.spojeni.veSlozce(ucetId, s.path, async (k) => {
          for await (const m of k.fetch(davka, { uid: true, source: true, internalDate: true }, { uid: true })) {
            if (!m.source) { this.stav.chyby.push(`${s.path} #${m.uid}`); continue; }
            if (mbox) mbox.push(new Uint8Array(doMbox(m.source, m.internalDate)), false);
            else {
              const soubor = new (fflate().ZipDeflate)(`${adresar}/${m.uid}.eml`, { level: 6 });
              zip.add(soubor);
              soubor.push(new Uint8Array(m.source), true);
            }
            this.stav.ulozeno++;
            this.stav.hotovo++;
          }
        }, { jenCteni: true });
        // The disk sets the pace: a large account is never held in memory.
        if (vystup.writableNeedDrain) await new Promise((h) => vystup.once('drain', h));
      } catch (err) {
        this.stav.chyby.push(`${s.path}: ${err.message}`);
      }
    }
    if (mbox) mbox.push(new Uint8Array(0), true);
  }
}

function trasyZalohy(s, { ucty, zaloha }) {
  s.post('/api/backup/start', ({ dotaz, telo }) => zaloha.start(ucty.najdi(dotaz.get('account')).id, telo));
  s.get('/api/backup/status', () => zaloha.stavZalohy());
  s.post('/api/backup/stop', () => zaloha.stop());
}

module.exports = { Zaloha, trasyZalohy, cestaVArchivu, doMbox };
