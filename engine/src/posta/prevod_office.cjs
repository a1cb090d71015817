'use strict';
// Office documents to PDF through an installed office suite in headless mode. The document comes
// from a stranger: it is written under a fixed name into a private temporary folder, converted by
// a separate program with its own throwaway profile, no shell, and a time limit. Its links to
// pictures and style sheets must not reach the network (that would tell the sender the document
// was opened): the converter runs in a network namespace of its own, which has no network at all,
// and its profile blocks external links and points it at a proxy that does not exist.
// The converter starts helper processes; they share its process group, so the limit ends them all.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const protokol = require('../protokol.cjs');

const CAS_PREVODU_MS = 60_000;
const NEJVETSI_DOKUMENT = 30 * 1024 * 1024;
// The converter takes hundreds of MB: one runs at a time, and only a few wait for their turn.
const NEJVIC_CEKAJICICH = 3;
const PROGRAMY = ['soffice', 'libreoffice'];
const CAS_NA_DOBEHNUTI_MS = 5_000;

function najdiProgram(jmena, cestaPath) {
  for (const jmeno of jmena) {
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

/** The first converter program on the PATH, or null. */
function najdiPrevadec(cestaPath = process.env.PATH || '') {
  return najdiProgram(PROGRAMY, cestaPath);
}

let izolaceSite;
/** The command that runs a program without network (a new user and network namespace), or null where the system does not allow it. */
function prikazBezSite() {
  if (izolaceSite === undefined) {
    const unshare = najdiProgram(['unshare'], `${process.env.PATH || ''}${path.delimiter}/usr/bin${path.delimiter}/bin`);
    const zkouska = unshare && spawnSync(unshare, ['-rn', '--', 'true'], { stdio: 'ignore', timeout: 5_000 });
    izolaceSite = zkouska && zkouska.status === 0 ? [unshare, '-rn', '--'] : null;
    if (!izolaceSite) protokol.info('office: síťový jmenný prostor nejde vytvořit, převod drží bez sítě jen nastavení LibreOffice');
  }
  return izolaceSite;
}

/** Only the extension is kept of the sender's file name, so it cannot steer the paths. */
function pripona(jmeno) {
  const m = /\.([a-z0-9]{1,5})$/i.exec(String(jmeno || ''));
  return m ? m[1].toLowerCase() : 'bin';
}

const polozka = (cesta, jmeno, hodnota) => `<item oor:path="${cesta}"><prop oor:name="${jmeno}" oor:op="fuse"><value>${hodnota}</value></prop></item>`;

// External links blocked, and every web request sent to a proxy on a port nothing listens on
// (port 9, discard): where the namespace is missing, this is what keeps the converter offline.
const NASTAVENI_PROFILU = `<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
${[
    polozka('/org.openoffice.Office.Common/Security/Scripting', 'BlockUntrustedRefererLinks', 'true'),
    polozka('/org.openoffice.Office.Common/Security/Scripting', 'MacroSecurityLevel', '3'),
    polozka('/org.openoffice.Office.Common/Security/Scripting', 'DisableMacrosExecution', 'true'),
    polozka('/org.openoffice.Inet/Settings', 'ooInetProxyType', '2'),
    ...['HTTP', 'HTTPS', 'FTP'].flatMap((druh) => [
      polozka('/org.openoffice.Inet/Settings', `ooInet${druh}ProxyName`, '127.0.0.1'),
      polozka('/org.openoffice.Inet/Settings', `ooInet${druh}ProxyPort`, '9'),
    ]),
    polozka('/org.openoffice.Inet/Settings', 'ooInetNoProxy', ''),
  ].join('\n')}
</oor:items>
`;

const BEZ_PROXY = ['http_proxy', 'https_proxy', 'ftp_proxy', 'all_proxy', 'no_proxy'].flatMap((j) => [j, j.toUpperCase()]);

function prostredi(slozka) {
  const env = { ...process.env, HOME: slozka, TMPDIR: slozka };
  for (const j of BEZ_PROXY) delete env[j];
  return env;
}

// A member that is only waiting to be reaped (a zombie, when no one reaps orphans) no longer counts.
function skupinaZije(pgid) {
  let polozky;
  try {
    polozky = fs.readdirSync('/proc').filter((j) => /^\d+$/.test(j));
  } catch {
    try { process.kill(-pgid, 0); return true; } catch { return false; }
  }
  return polozky.some((pid) => {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const [stav, , skupina] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      return Number(skupina) === pgid && stav !== 'Z';
    } catch {
      return false;
    }
  });
}

// Ends the whole group and waits (bounded) until it is gone, so the folder is not removed under it.
async function ukonciSkupinu(pgid) {
  try {
    process.kill(-pgid, 'SIGKILL');
  } catch { /* already gone */ }
  const konec = Date.now() + CAS_NA_DOBEHNUTI_MS;
  while (skupinaZije(pgid) && Date.now() < konec) await new Promise((r) => setTimeout(r, 50));
}

// A converter runs in a group of its own, so it would outlive the engine: the engine ends it on its way out.
const bezici = new Set();
process.once('exit', () => {
  for (const pgid of bezici) {
    try { process.kill(-pgid, 'SIGKILL'); } catch { /* already gone */ }
  }
});

function smaz(slozka) {
  try {
    fs.rmSync(slozka, { recursive: true, force: true });
  } catch (err) {
    protokol.chyba(`office: dočasnou složku ${slozka} se nepodařilo smazat`, err);
  }
}

function spustPrevod(program, obsah, jmeno, { casMs, bezSite }) {
  const slozka = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-office-'));
  const vstup = path.join(slozka, `dokument.${pripona(jmeno)}`);
  const profil = path.join(slozka, 'profil');
  try {
    fs.writeFileSync(vstup, obsah, { mode: 0o600 });
    fs.mkdirSync(path.join(profil, 'user'), { recursive: true, mode: 0o700 });
    fs.writeFileSync(path.join(profil, 'user', 'registrymodifications.xcu'), NASTAVENI_PROFILU, { mode: 0o600 });
  } catch {
    smaz(slozka);
    return Promise.reject(new Error('dokument se nepodařilo převést'));
  }
  const argumenty = [`-env:UserInstallation=${pathToFileURL(profil).href}`, '--headless', '--norestore', '--nologo', '--convert-to', 'pdf', '--outdir', slozka, vstup];
  const [prikaz, ...pred] = bezSite ? [...bezSite, program] : [program];
  return new Promise((hotovo, chyba) => {
    const dite = spawn(prikaz, [...pred, ...argumenty], { detached: true, stdio: 'ignore', env: prostredi(slozka) });
    if (dite.pid) bezici.add(dite.pid);
    let vyprselo = false;
    let skonceno = false;
    const casovac = setTimeout(() => {
      vyprselo = true;
      try { process.kill(-dite.pid, 'SIGKILL'); } catch { /* already gone */ }
    }, casMs);
    const dokonci = async (err) => {
      if (skonceno) return;
      skonceno = true;
      clearTimeout(casovac);
      if (dite.pid) {
        await ukonciSkupinu(dite.pid);
        bezici.delete(dite.pid);
      }
      try {
        const vystup = path.join(slozka, 'dokument.pdf');
        if (!err && !vyprselo && fs.existsSync(vystup)) return hotovo(fs.readFileSync(vystup));
        chyba(new Error(vyprselo ? 'převod dokumentu trval příliš dlouho' : 'dokument se nepodařilo převést'));
      } catch {
        chyba(new Error('dokument se nepodařilo převést'));
      } finally {
        smaz(slozka);
      }
    };
    dite.once('error', dokonci);
    dite.once('exit', () => dokonci(null));
  });
}

let fronta = Promise.resolve();
let prevodu = 0;

/**
 * The document as PDF bytes. One conversion runs at a time; `bezSite: null` runs the converter
 * without the namespace (its profile settings still apply).
 */
function prevedNaPdf(program, obsah, jmeno, { casMs = CAS_PREVODU_MS, bezSite = prikazBezSite() } = {}) {
  if (obsah.length > NEJVETSI_DOKUMENT) return Promise.reject(new Error('dokument je na převod příliš velký'));
  if (prevodu > NEJVIC_CEKAJICICH) return Promise.reject(new Error('převádí se jiné dokumenty, zkus to za chvíli'));
  prevodu++;
  const vysledek = fronta.then(() => spustPrevod(program, obsah, jmeno, { casMs, bezSite })).finally(() => { prevodu--; });
  fronta = vysledek.catch(() => {});
  return vysledek;
}

module.exports = { najdiPrevadec, prevedNaPdf, pripona, prikazBezSite };
