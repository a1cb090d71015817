'use strict';
// Messages and attachments written to disk or packed as ZIP for the user.
const fs = require('node:fs');
const path = require('node:path');
const { lina } = require('../lina.cjs');
const fflate = lina(() => require('fflate'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { posliBajty, bezpecneJmeno } = require('./bezpecny_obsah.cjs');
const p = require('../http/parametry.cjs');
const protokol = require('../protokol.cjs');

// The target comes from the user's save dialog: an absolute path, nothing relative, no NUL.
function cilovaCesta(v, co) {
  const t = p.text(v, co, { max: 4096 });
  if (!path.isAbsolute(t)) throw p.spatne(co);
  return path.normalize(t);
}

// A name suggested by a message or the page names a file, never a place: only its last part counts.
// It is cut to what a file system takes (255 bytes), keeping a short extension.
function jmenoSouboru(jmeno, nahradni = 'soubor') {
  const posledni = String(jmeno || '').split(/[\\/]/).pop();
  const t = bezpecneJmeno(posledni, '').replace(/^[.\s]+/, '').trim();
  return zkrat(t || nahradni, NEJDELSI_JMENO);
}

const NEJDELSI_JMENO = 200;

function zkrat(jmeno, bajtu) {
  if (Buffer.byteLength(jmeno) <= bajtu) return jmeno;
  const { name, ext } = path.parse(jmeno);
  const pripona = Buffer.byteLength(ext) <= 16 ? ext : '';
  let zaklad = '';
  for (const znak of name) {
    if (Buffer.byteLength(zaklad + znak + pripona) > bajtu) break;
    zaklad += znak;
  }
  return zaklad + pripona;
}

function existuje(cesta) {
  try {
    fs.lstatSync(cesta);
    return true;
  } catch {
    return false;
  }
}

// "faktura.pdf" → "faktura (2).pdf" while the name is taken (a dangling link counts as taken).
function volneJmeno(cesta) {
  if (!existuje(cesta)) return cesta;
  const { dir, name, ext } = path.parse(cesta);
  for (let i = 2; i < 10000; i++) {
    const kandidat = path.join(dir, `${name} (${i})${ext}`);
    if (!existuje(kandidat)) return kandidat;
  }
  throw new ChybaPozadavku(409, 'volné jméno souboru se nenašlo', 'soubor.jmeno');
}

const { O_WRONLY, O_CREAT, O_TRUNC, O_EXCL, O_NOFOLLOW, O_NONBLOCK, O_NOCTTY } = fs.constants;

// The file the user chose is written in place, but never through a symbolic link planted there;
// a free name in a folder is created new (O_EXCL), so nothing that appeared meanwhile is overwritten.
// The open never blocks (a FIFO without a reader would hold the engine), and only a regular file is written.
// A private file is made 0600 before anything is written, also when it replaces an existing one.
function zapis(cesta, bajty, { novy = false, soukromy = false } = {}) {
  let fd;
  try {
    fd = fs.openSync(cesta, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (novy ? O_EXCL : O_TRUNC), soukromy ? 0o600 : 0o644);
  } catch (err) {
    if (err.code === 'ENXIO') throw new ChybaPozadavku(409, `${cesta} není obyčejný soubor`, 'soubor.zapis');
    if (err.code === 'ELOOP') throw new ChybaPozadavku(409, `${cesta} je symbolický odkaz — neukládám přes něj`, 'soubor.odkaz');
    if (err.code === 'EEXIST') throw new ChybaPozadavku(409, `${cesta} už existuje`, 'soubor.existuje');
    throw new ChybaPozadavku(500, `soubor se nepodařilo uložit: ${err.code || err.message}`, 'soubor.zapis');
  }
  try {
    if (!fs.fstatSync(fd).isFile()) throw new ChybaPozadavku(409, `${cesta} není obyčejný soubor`, 'soubor.zapis');
    if (soukromy) fs.fchmodSync(fd, 0o600);
    fs.writeFileSync(fd, bajty);
  } catch (err) {
    if (err instanceof ChybaPozadavku) throw err;
    throw new ChybaPozadavku(500, `soubor se nepodařilo uložit: ${err.code || err.message}`, 'soubor.zapis');
  } finally {
    fs.closeSync(fd);
  }
}

// Into a folder under a free name; a name taken between the check and the write gets the next one.
function zapisDoSlozky(slozka, jmeno, bajty) {
  const zaklad = path.join(cilovaCesta(slozka, 'dir'), jmenoSouboru(jmeno));
  for (let pokus = 0; pokus < 20; pokus++) {
    const cil = volneJmeno(zaklad);
    try {
      zapis(cil, bajty, { novy: true });
      return cil;
    } catch (err) {
      if (err.kod !== 'soubor.existuje' && err.kod !== 'soubor.odkaz') throw err;
    }
  }
  throw new ChybaPozadavku(409, 'volné jméno souboru se nenašlo', 'soubor.jmeno');
}

// Either `path` (the exact file chosen) or `dir` (a folder: a free name inside it). → the path written.
function ulozKam(telo, jmeno, bajty) {
  if (telo.path) {
    const cil = cilovaCesta(telo.path, 'path');
    zapis(cil, bajty);
    return cil;
  }
  if (telo.dir) return zapisDoSlozky(telo.dir, jmeno, bajty);
  throw p.spatne('path');
}

function jmenoZipu(v, vychozi) {
  const jmeno = bezpecneJmeno(v || vychozi);
  return /\.zip$/i.test(jmeno) ? jmeno : `${jmeno}.zip`;
}

// Names inside one archive stay unique.
function unikatni(jmena) {
  const videna = new Map();
  return jmena.map((j) => {
    const n = videna.get(j) || 0;
    videna.set(j, n + 1);
    if (!n) return j;
    const { name, ext } = path.parse(j);
    return `${name} (${n + 1})${ext}`;
  });
}

// The user's Downloads folder as the desktop names it (user-dirs.dirs), else ~/Downloads, else home.
function slozkaStazenych(env = process.env) {
  const domov = env.HOME || require('node:os').homedir();
  try {
    const nastaveni = fs.readFileSync(path.join(env.XDG_CONFIG_HOME || path.join(domov, '.config'), 'user-dirs.dirs'), 'utf8');
    const m = /^XDG_DOWNLOAD_DIR="([^"]+)"/m.exec(nastaveni);
    if (m) {
      const cesta = m[1].replace(/^\$HOME/, domov);
      if (path.isAbsolute(cesta) && fs.statSync(cesta).isDirectory()) return cesta;
    }
  } catch { /* no desktop setting */ }
  const stazene = path.join(domov, 'Downloads');
  return fs.existsSync(stazene) ? stazene : domov;
}

class Soubory {
  constructor({ ucty, zpravy }) {
    this.ucty = ucty;
    this.zpravy = zpravy;
  }

  async ulozPrilohu(dotaz, telo) {
    const ucet = this.ucty.najdi(dotaz.get('account'));
    const cesta = [p.cele(telo.index, 'index'), ...p.vnorena(telo.vnorena)];
    const zdroj = await this.zpravy.zdroj(ucet.id, p.slozka(telo.folder), p.uid(telo.uid));
    const { priloha } = await this.zpravy.vnorena(zdroj, cesta);
    return { path: ulozKam(telo, priloha.filename || `priloha-${cesta.join('-')}`, priloha.content) };
  }

  async ulozEml(dotaz, telo) {
    const ucet = this.ucty.najdi(dotaz.get('account'));
    if (!Array.isArray(telo.items) || !telo.items.length) throw p.spatne('items');
    let pocet = 0;
    let posledni = null;
    const chyby = [];
    for (const polozka of telo.items) {
      try {
        const uid = p.uid(polozka.uid);
        const zdroj = await this.zpravy.zdroj(ucet.id, p.slozka(polozka.folder), uid);
        const jmeno = String(polozka.name || `zprava-${uid}.eml`).replace(/(\.eml)?$/i, '.eml');
        posledni = ulozKam(telo.path && telo.items.length === 1 ? { path: telo.path } : { dir: telo.dir }, jmeno, zdroj);
        pocet++;
      } catch (err) {
        chyby.push(err.message);
      }
    }
    return { pocet, path: posledni, chyby };
  }

  async zipPriloh(dotaz, res) {
    const ucet = this.ucty.najdi(dotaz.get('account'));
    const slozka = p.slozka(dotaz.get('folder'));
    const uid = p.uid(dotaz.get('uid'));
    const indexy = String(dotaz.get('indexes') || '').split(',').filter(Boolean).map((x) => p.cele(x, 'indexes'));
    if (!indexy.length) throw p.spatne('indexes');
    const vnorena = p.vnorena(dotaz.get('vnorena'));
    const zdroj = await this.zpravy.zdroj(ucet.id, slozka, uid);
    const prilohy = [];
    for (const i of indexy) prilohy.push((await this.zpravy.vnorena(zdroj, [...vnorena, i])).priloha);
    const jmena = unikatni(prilohy.map((a, n) => jmenoSouboru(a.filename, `priloha-${indexy[n]}`)));
    const obsah = {};
    prilohy.forEach((a, n) => { obsah[jmena[n]] = new Uint8Array(a.content); });
    posliBajty(res, Buffer.from(fflate().zipSync(obsah)), { deklarovanyTyp: 'application/zip', jmeno: jmenoZipu(dotaz.get('name'), 'prilohy'), vzdyStahnout: true });
  }

  async zipZprav(dotaz, res) {
    const ucet = this.ucty.najdi(dotaz.get('account'));
    let polozky;
    try {
      polozky = JSON.parse(dotaz.get('items') || '');
    } catch {
      throw p.spatne('items');
    }
    if (!Array.isArray(polozky) || !polozky.length || polozky.length > 5000) throw p.spatne('items');
    const jmena = [];
    const obsahy = [];
    for (const polozka of polozky) {
      const uid = p.uid(polozka.uid);
      obsahy.push(await this.zpravy.zdroj(ucet.id, p.slozka(polozka.folder), uid));
      jmena.push(jmenoSouboru(String(polozka.name || ''), `zprava-${uid}`).replace(/(\.eml)?$/i, '.eml'));
    }
    const obsah = {};
    unikatni(jmena).forEach((j, n) => { obsah[j] = new Uint8Array(obsahy[n]); });
    posliBajty(res, Buffer.from(fflate().zipSync(obsah)), { deklarovanyTyp: 'application/zip', jmeno: jmenoZipu(dotaz.get('name'), 'zpravy'), vzdyStahnout: true });
  }

  // A file the page made (an export): into Downloads under a free name.
  ulozSoubor(telo) {
    const obsah = p.text(telo.content, 'content', { prazdny: true, max: 50 * 1024 * 1024 });
    const data = /^data:[^,]*;base64,/.exec(obsah);
    const bajty = data ? Buffer.from(obsah.slice(data[0].length), 'base64') : Buffer.from(obsah, 'utf8');
    return { path: zapisDoSlozky(slozkaStazenych(), telo.filename, bajty) };
  }

  // A copy of the engine's recent log lines.
  ulozProtokol(telo) {
    const datum = new Date().toISOString().slice(0, 10);
    return { path: zapisDoSlozky(telo.dir, `korvelin-protokol-${datum}.txt`, Buffer.from(protokol.posledniRadky().join('\n') + '\n', 'utf8')) };
  }

  volneJmeno(telo) {
    return { path: volneJmeno(cilovaCesta(telo.path, 'path')) };
  }
}

module.exports = { Soubory, volneJmeno, unikatni, zapis, zapisDoSlozky, jmenoSouboru, cilovaCesta };
