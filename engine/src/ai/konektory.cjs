'use strict';
// Connects desktop AI clients to our MCP server by adding one entry to their own configuration.
// Their files hold other servers and settings of theirs: a file is parsed, our entry set, and the
// whole written back atomically; a file we cannot read is reported and left alone.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const NAZEV = 'korvelin';

function konfiguracniSlozka() {
  return process.env.XDG_CONFIG_HOME || path.join(os.homedir(), '.config');
}

// Where each client keeps its MCP servers on Linux; `slozka` must exist for the client to count as installed.
function mista(klient) {
  const cfg = konfiguracniSlozka();
  if (klient === 'claudeDesktop') {
    // There is no build for Linux; a community build that reads the usual file is still served.
    return [{ slozka: path.join(cfg, 'Claude'), soubor: path.join(cfg, 'Claude', 'claude_desktop_config.json'), klic: 'mcpServers', typ: false }];
  }
  return [
    { slozka: path.join(cfg, 'Code', 'User'), soubor: path.join(cfg, 'Code', 'User', 'mcp.json'), klic: 'servers', typ: true },
    { slozka: path.join(cfg, 'Code - Insiders', 'User'), soubor: path.join(cfg, 'Code - Insiders', 'User', 'mcp.json'), klic: 'servers', typ: true },
    { slozka: path.join(os.homedir(), '.copilot'), soubor: path.join(os.homedir(), '.copilot', 'mcp-config.json'), klic: 'mcpServers', typ: false },
  ];
}

const jeObjekt = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

function prectiKonfiguraci(soubor) {
  let text;
  try {
    text = fs.readFileSync(soubor, 'utf8');
  } catch (err) {
    if (err.code === 'ENOENT') return { data: {} };
    return { chyba: true };
  }
  if (!text.trim()) return { data: {} };
  try {
    const data = JSON.parse(text);
    return jeObjekt(data) ? { data } : { chyba: true };
  } catch {
    return { chyba: true };
  }
}

function zapisAtomicky(soubor, text) {
  let mod = 0o600;
  try { mod = fs.statSync(soubor).mode & 0o777; } catch { /* new file */ }
  const docasny = path.join(path.dirname(soubor), `.${path.basename(soubor)}.${process.pid}.tmp`);
  fs.writeFileSync(docasny, text, { mode: mod });
  try {
    fs.renameSync(docasny, soubor);
  } catch (err) {
    fs.rmSync(docasny, { force: true });
    throw err;
  }
}

function shellSlovo(s) {
  return /^[A-Za-z0-9_@%+=:,./-]+$/.test(s) ? s : `'${s.replace(/'/g, "'\\''")}'`;
}

class Konektory {
  constructor({ konfigurace }) {
    this.rucne = {
      command: process.execPath,
      args: [path.resolve(__dirname, '..', '..', 'mcp.cjs'), '--data', path.resolve(konfigurace.data)],
    };
  }

  zaznam(misto) {
    const entry = { command: this.rucne.command, args: this.rucne.args };
    return misto.typ ? { type: 'stdio', ...entry } : entry;
  }

  stav(misto) {
    const { data, chyba } = prectiKonfiguraci(misto.soubor);
    if (chyba) return 'neplatna-konfigurace';
    const servery = data[misto.klic];
    const nas = jeObjekt(servery) ? servery[NAZEV] : null;
    if (!jeObjekt(nas)) return 'nepripojeno';
    const sedi = nas.command === this.rucne.command && JSON.stringify(nas.args) === JSON.stringify(this.rucne.args);
    return sedi ? 'pripojeno' : 'zastarale';
  }

  instalace(klient) {
    return mista(klient).filter((m) => fs.existsSync(m.slozka)).map((m) => ({ soubor: m.soubor, stav: this.stav(m) }));
  }

  prehled(klient) {
    const prikaz = ['claude', 'mcp', 'add', NAZEV, '--', this.rucne.command, ...this.rucne.args].map(shellSlovo).join(' ');
    if (klient === 'claudeDesktop') {
      return { instalace: this.instalace(klient), jdeNaSystemu: false, prikazClaudeCode: prikaz, mcpServer: true, rucne: this.rucne };
    }
    return { instalace: this.instalace(klient), prikazCli: null, mcpServer: true, rucne: this.rucne };
  }

  pripoj(klient) {
    const vysledky = [];
    for (const misto of mista(klient)) {
      if (!fs.existsSync(misto.slozka)) continue;
      const { data, chyba } = prectiKonfiguraci(misto.soubor);
      if (chyba) {
        vysledky.push({ soubor: misto.soubor, stav: 'neplatna-konfigurace' });
        continue;
      }
      if (data[misto.klic] !== undefined && !jeObjekt(data[misto.klic])) {
        vysledky.push({ soubor: misto.soubor, stav: 'neplatna-konfigurace' });
        continue;
      }
      data[misto.klic] = { ...(data[misto.klic] || {}), [NAZEV]: this.zaznam(misto) };
      try {
        zapisAtomicky(misto.soubor, `${JSON.stringify(data, null, 2)}\n`);
        vysledky.push({ soubor: misto.soubor, stav: this.stav(misto) });
      } catch (err) {
        vysledky.push({ soubor: misto.soubor, stav: 'neplatna-konfigurace', chyba: err.code || err.message });
      }
    }
    return { vysledky };
  }
}

module.exports = { Konektory, mista };
