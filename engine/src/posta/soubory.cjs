'use strict';
// Messages and attachments written to disk or packed as ZIP for the user.
const fs = require('node:fs');
const path = require('node:path');
const { zipSync } = require('fflate');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { posliBajty, bezpecneJmeno } = require('./bezpecny_obsah.cjs');
const p = require('../http/parametry.cjs');

// The target comes from the user's save dialog: an absolute path, nothing relative, no NUL.
function cilovaCesta(v, co) {
  const t = p.text(v, co, { max: 4096 });
  if (!path.isAbsolute(t)) throw p.spatne(co);
  return path.normalize(t);
}

// "faktura.pdf" → "faktura (2).pdf" while the name is taken.
function volneJmeno(cesta) {
  if (!fs.existsSync(cesta)) return cesta;
  const { dir, name, ext } = path.parse(cesta);
  for (let i = 2; i < 10000; i++) {
    const kandidat = path.join(dir, `${name} (${i})${ext}`);
    if (!fs.existsSync(kandidat)) return kandidat;
  }
  throw new ChybaPozadavku(409, 'volné jméno souboru se nenašlo', 'soubor.jmeno');
}

function zapis(cesta, bajty) {
  try {
    fs.writeFileSync(cesta, bajty);
  } catch (err) {
    throw new ChybaPozadavku(500, `soubor se nepodařilo uložit: ${err.code || err.message}`, 'soubor.zapis');
  }
}

// Either `path` (the exact file chosen) or `dir` (a folder: a free name inside it).
function kamUlozit(telo, jmeno) {
  if (telo.path) return cilovaCesta(telo.path, 'path');
  if (telo.dir) return volneJmeno(path.join(cilovaCesta(telo.dir, 'dir'), bezpecneJmeno(jmeno)));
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
    const cil = kamUlozit(telo, priloha.filename || `priloha-${cesta.join('-')}`);
    zapis(cil, priloha.content);
    return { path: cil };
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
        const cil = telo.path && telo.items.length === 1 ? cilovaCesta(telo.path, 'path') : kamUlozit({ dir: telo.dir }, jmeno);
        zapis(cil, zdroj);
        pocet++;
        posledni = cil;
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
    const jmena = unikatni(prilohy.map((a, n) => bezpecneJmeno(a.filename, `priloha-${indexy[n]}`)));
    const obsah = {};
    prilohy.forEach((a, n) => { obsah[jmena[n]] = new Uint8Array(a.content); });
    posliBajty(res, Buffer.from(zipSync(obsah)), { deklarovanyTyp: 'application/zip', jmeno: jmenoZipu(dotaz.get('name'), 'prilohy'), vzdyStahnout: true });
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
      jmena.push(bezpecneJmeno(String(polozka.name || `zprava-${uid}`).replace(/(\.eml)?$/i, '.eml')));
    }
    const obsah = {};
    unikatni(jmena).forEach((j, n) => { obsah[j] = new Uint8Array(obsahy[n]); });
    posliBajty(res, Buffer.from(zipSync(obsah)), { deklarovanyTyp: 'application/zip', jmeno: jmenoZipu(dotaz.get('name'), 'zpravy'), vzdyStahnout: true });
  }

  volneJmeno(telo) {
    return { path: volneJmeno(cilovaCesta(telo.path, 'path')) };
  }
}

module.exports = { Soubory, volneJmeno, unikatni };
