'use strict';
// Office documents to PDF through an installed office suite in headless mode. The document comes
// from a stranger: it is written under a fixed name into a private temporary folder, converted by
// a separate program with its own throwaway profile, no shell, and a time limit.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFile } = require('node:child_process');
const { pathToFileURL } = require('node:url');

const CAS_PREVODU_MS = 60_000;
const NEJVETSI_DOKUMENT = 30 * 1024 * 1024;
const PROGRAMY = ['soffice', 'libreoffice'];

/** The first converter program on the PATH, or null. */
function najdiPrevadec(cestaPath = process.env.PATH || '') {
  for (const jmeno of PROGRAMY) {
    for (const slozka of cestaPath.split(path.delimiter).filter(Boolean)) {
      const kandidat = path.join(slozka, jmeno);
      try {
        fs.accessSync(kandidat, fs.constants.X_OK);
        if (fs.statSync(kandidat).isFile()) return kandidat;
      } catch { /* not here */ }
    }
  }
  return null;
}

/** Only the extension is kept of the sender's file name, so it cannot steer the paths. */
function pripona(jmeno) {
  const m = /\.([a-z0-9]{1,5})$/i.exec(String(jmeno || ''));
  return m ? m[1].toLowerCase() : 'bin';
}

function prevedNaPdf(program, obsah, jmeno, { casMs = CAS_PREVODU_MS } = {}) {
  if (obsah.length > NEJVETSI_DOKUMENT) return Promise.reject(new Error('dokument je na převod příliš velký'));
  const slozka = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-office-'));
  const vstup = path.join(slozka, `dokument.${pripona(jmeno)}`);
  fs.writeFileSync(vstup, obsah, { mode: 0o600 });
  const profil = pathToFileURL(path.join(slozka, 'profil')).href;
  const uklid = () => fs.rmSync(slozka, { recursive: true, force: true });
  return new Promise((hotovo, chyba) => {
    execFile(program, [`-env:UserInstallation=${profil}`, '--headless', '--norestore', '--nologo', '--convert-to', 'pdf', '--outdir', slozka, vstup], {
      timeout: casMs, killSignal: 'SIGKILL', windowsHide: true, maxBuffer: 1024 * 1024,
    }, (err) => {
      try {
        const vystup = path.join(slozka, 'dokument.pdf');
        if (fs.existsSync(vystup)) return hotovo(fs.readFileSync(vystup));
        chyba(new Error(err && err.killed ? 'převod dokumentu trval příliš dlouho' : 'dokument se nepodařilo převést'));
      } finally {
        uklid();
      }
    });
  });
}

module.exports = { najdiPrevadec, prevedNaPdf, pripona };
