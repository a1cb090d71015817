'use strict';
// Sending scheduled mail while the program is closed: a systemd user timer that starts the queue pass
// (pruchod_fronty.cjs) every few minutes. Without a systemd user manager there is nothing to hand the
// task to, and the answer says so instead of pretending.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFile } = require('node:child_process');
const p = require('../http/parametry.cjs');

const NAZEV = 'korvelin-odesilani';
const KAZDYCH_MINUT = 5;
const CAS_SYSTEMCTL_MS = 15000;

const NEDOSTUPNE = 'Uživatelský správce služeb systemd tu neběží — systém nemá komu úlohu svěřit.';

// One argument of ExecStart=: systemd reads C-style escapes inside double quotes and expands
// `%` specifiers and `$` variables even there, so each is doubled. A line break cannot be written at all.
function argumentSystemd(hodnota) {
  const s = String(hodnota);
  if (/[\0-\x1f\x7f]/.test(s)) throw new Error(`„${s.replace(/[\0-\x1f\x7f]/g, '?')}“ obsahuje řídicí znak — do úlohy systému to zapsat nejde`);
  return `"${s.replace(/\\/g, '\\\\').replace(/"/g, '\\"').replace(/%/g, '%%').replace(/\$/g, '$$$$')}"`;
}

// The program of ExecStart=: systemd expands `%` there but not `$`, and refuses quotes and backslashes
// in the program's name however they are escaped.
function programSystemd(cesta) {
  const s = String(cesta);
  if (!path.isAbsolute(s)) throw new Error(`cesta k Node „${s}“ není absolutní`);
  if (/[\0-\x1f\x7f"'\\]/.test(s)) throw new Error(`cesta k Node „${s.replace(/[\0-\x1f\x7f]/g, '?')}“ obsahuje znak, který systemd v názvu programu nepřijme`);
  return `"${s.replace(/%/g, '%%')}"`;
}

function slozkaJednotek(env = process.env) {
  const konfigurace = env.XDG_CONFIG_HOME && path.isAbsolute(env.XDG_CONFIG_HOME)
    ? env.XDG_CONFIG_HOME
    : path.join(env.HOME || os.homedir(), '.config');
  return path.join(konfigurace, 'systemd', 'user');
}

function obsahSluzby({ node, skript, data }) {
  return [
    '# Written by korvelin: sends scheduled mail while the program is closed.',
    '[Unit]',
    'Description=korvelin: odeslání naplánovaných zpráv',
    '',
    '[Service]',
    'Type=oneshot',
    `ExecStart=${[programSystemd(node), ...[skript, '--data', data].map(argumentSystemd)].join(' ')}`,
    'Nice=10',
    '',
  ].join('\n');
}

function obsahCasovace() {
  return [
    '# Written by korvelin: sends scheduled mail while the program is closed.',
    '[Unit]',
    'Description=korvelin: odeslání naplánovaných zpráv každých 5 minut',
    '',
    '[Timer]',
    `OnCalendar=*:0/${KAZDYCH_MINUT}`,
    'Persistent=true',
    'AccuracySec=30s',
    '',
    '[Install]',
    'WantedBy=timers.target',
    '',
  ].join('\n');
}

function systemctl(argumenty, env) {
  return new Promise((hotovo) => {
    execFile('systemctl', ['--user', ...argumenty], { env, timeout: CAS_SYSTEMCTL_MS, encoding: 'utf8' }, (err, stdout, stderr) => {
      hotovo({ ok: !err, kod: err ? (typeof err.code === 'number' ? err.code : -1) : 0, stdout: String(stdout || ''), stderr: String(stderr || err?.message || '') });
    });
  });
}

function zapisAtomicky(soubor, obsah) {
  const docasny = `${soubor}.${process.pid}.tmp`;
  fs.writeFileSync(docasny, obsah, { mode: 0o644 });
  fs.renameSync(docasny, soubor);
}

class PlanovacSystemu {
  // `node`, `skript`: what the timer starts; `data`: the engine's data folder; `env`: where systemctl and the
  // user's config folder are found.
  constructor({ node = process.execPath, skript = path.resolve(__dirname, '..', '..', 'pruchod_fronty.cjs'), data, env = process.env }) {
    this.cil = { node, skript, data };
    this.env = env;
    // Switching runs one at a time: two quick clicks must not interleave writing and removing.
    /** @type {Promise<unknown>} */
    this.rada = Promise.resolve();
  }

  get soubory() {
    const slozka = slozkaJednotek(this.env);
    return { slozka, sluzba: path.join(slozka, `${NAZEV}.service`), casovac: path.join(slozka, `${NAZEV}.timer`) };
  }

  async dostupny() {
    return (await systemctl(['show-environment'], this.env)).ok;
  }

  async stav(chyba = null) {
    if (!(await this.dostupny())) return { podporovano: false, zapnuto: false, kazdychMinut: KAZDYCH_MINUT, chyba: chyba ?? NEDOSTUPNE };
    const { sluzba, casovac } = this.soubory;
    let zapnuto = false;
    if (fs.existsSync(sluzba) && fs.existsSync(casovac)) {
      const r = await systemctl(['is-enabled', `${NAZEV}.timer`], this.env);
      zapnuto = r.ok && r.stdout.trim() === 'enabled';
    }
    return { podporovano: true, zapnuto, kazdychMinut: KAZDYCH_MINUT, chyba };
  }

  nastav(zapnout) {
    const krok = this.rada.then(() => (zapnout ? this.zapni() : this.vypni()));
    this.rada = krok.catch(() => {});
    return krok;
  }

  async zapni() {
    if (!(await this.dostupny())) return this.stav();
    const { slozka, sluzba, casovac } = this.soubory;
    try {
      fs.mkdirSync(slozka, { recursive: true, mode: 0o755 });
      zapisAtomicky(sluzba, obsahSluzby(this.cil));
      zapisAtomicky(casovac, obsahCasovace());
    } catch (err) {
      return this.stav(`úlohu systému nejde zapsat: ${err.message}`);
    }
    const nacteni = await systemctl(['daemon-reload'], this.env);
    if (!nacteni.ok) return this.stav(`systemd úlohu nenačetl: ${nacteni.stderr.trim()}`);
    const zapnuti = await systemctl(['enable', '--now', `${NAZEV}.timer`], this.env);
    if (!zapnuti.ok) return this.stav(`systemd úlohu nezapnul: ${zapnuti.stderr.trim()}`);
    return this.stav();
  }

  async vypni() {
    const { sluzba, casovac } = this.soubory;
    const bylo = fs.existsSync(sluzba) || fs.existsSync(casovac);
    const dostupny = await this.dostupny();
    // A timer that is not there is already off: nothing to ask systemd.
    if (bylo && dostupny) await systemctl(['disable', '--now', `${NAZEV}.timer`], this.env);
    try {
      fs.rmSync(casovac, { force: true });
      fs.rmSync(sluzba, { force: true });
    } catch (err) {
      return this.stav(`úlohu systému nejde smazat: ${err.message}`);
    }
    if (bylo && dostupny) await systemctl(['daemon-reload'], this.env);
    return this.stav();
  }
}

function trasyPlanovace(s, { planovacSystemu }) {
  s.get('/api/scheduler/os', () => planovacSystemu.stav());
  s.post('/api/scheduler/os', ({ telo }) => planovacSystemu.nastav(p.pravda(telo.enabled)));
}

module.exports = { PlanovacSystemu, trasyPlanovace, argumentSystemd, programSystemd, obsahSluzby, slozkaJednotek, NAZEV, KAZDYCH_MINUT };
