// The installed program as an ordinary user meets it, inside that user's virtual display and
// session bus: started from its menu entry it shows its window and its engine answers; started
// by WebKitWebDriver it answers what kind of installation it is, reads text and saves a PDF from
// its installed files, and its updater refuses to install. Prints one JSON report on success.
// Usage (as the user): node zkouska_programu.mjs <desktop entry> <pdf to write>
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { randomBytes } from 'node:crypto';
import { createServer } from 'node:net';

const [polozkaMenu, cilPdf] = process.argv.slice(2);
const PROGRAM = '/usr/lib/korvelin/korvelin';
const data = join(process.env.HOME, '.local/share/cz.lumeka.korvelin');
const protokol = join(data, 'engine.log');

const cekej = (ms) => new Promise((r) => setTimeout(r, ms));
async function dokud(co, popis, ms = 30_000) {
  const konec = Date.now() + ms;
  for (;;) {
    const v = await co().catch(() => null);
    if (v) return v;
    if (Date.now() > konec) throw new Error(`${popis} (waited ${ms / 1000} s)`);
    await cekej(200);
  }
}
const precti = (soubor) => (existsSync(soubor) ? readFileSync(soubor, 'utf8') : '');

// Processes of the installed program: the menu entry's launcher may have ended already.
function procesyProgramu() {
  const r = spawnSync('pgrep', ['-u', String(process.getuid()), '-x', 'korvelin'], { encoding: 'utf8' });
  return r.stdout.split(/\s+/).filter(Boolean).map(Number);
}

async function motorOdpovida(port) {
  const vyzva = randomBytes(24).toString('hex');
  const r = await fetch(`http://127.0.0.1:${port}/api/health?vyzva=${vyzva}`);
  const j = await r.json();
  return r.ok && j.ok === true && typeof j.dukaz === 'string';
}

const posledniPort = () => [...precti(protokol).matchAll(/sidecar spawned on port (\d+)/g)].at(-1)?.[1];

async function skonci(pid, port) {
  process.kill(pid, 'SIGTERM');
  await dokud(async () => !procesyProgramu().includes(pid), 'the program did not end on SIGTERM', 20_000);
  await dokud(() => motorOdpovida(port).then(() => false, () => true), 'the engine outlived the program', 20_000);
}

// From the menu entry, as a desktop starts it: the window of the entry's class shows.
async function zMenu() {
  const trida = readFileSync(polozkaMenu, 'utf8').match(/^StartupWMClass=(.*)$/m)?.[1];
  if (!trida) throw new Error('the menu entry names no StartupWMClass');
  const gio = spawnSync('gio', ['launch', polozkaMenu], { encoding: 'utf8', timeout: 20_000 });
  if (gio.status !== 0) throw new Error(`gio launch failed: ${gio.stderr}`);
  const okna = await dokud(() => {
    const r = spawnSync('xdotool', ['search', '--onlyvisible', '--class', `^${trida}$`], { encoding: 'utf8' });
    return Promise.resolve(r.stdout.trim() || null);
  }, `no visible window of the class ${trida}`);
  const pid = await dokud(() => Promise.resolve(procesyProgramu()[0]), 'the program is not running');
  const exe = spawnSync('readlink', [`/proc/${pid}/exe`], { encoding: 'utf8' }).stdout.trim();
  const port = await dokud(() => Promise.resolve(posledniPort()), 'the engine was not started');
  await dokud(() => motorOdpovida(port), 'the engine does not answer');
  const log = precti(protokol);
  const report = {
    okna: okna.split('\n').length,
    program: exe,
    data_dir: log.match(/^.*data_dir = (.*)$/m)?.[1],
    server_js: log.match(/^.*server_js = (.*)$/m)?.[1],
  };
  await skonci(pid, port);
  return report;
}

function volnyPort() {
  return new Promise((hotovo, chyba) => {
    const s = createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => hotovo(port));
    });
    s.on('error', chyba);
  });
}

// Through WebKitWebDriver: what the page asks of the shell, answered by the installed program.
async function prikazy() {
  const port = await volnyPort();
  const ovladac = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { stdio: 'ignore' });
  const adresa = `http://127.0.0.1:${port}`;
  const w3c = async (metoda, cesta, telo) => {
    const r = await fetch(adresa + cesta, { method: metoda, headers: { 'Content-Type': 'application/json' }, body: telo && JSON.stringify(telo) });
    const j = await r.json();
    if (!r.ok) throw new Error(`${metoda} ${cesta}: ${JSON.stringify(j.value)}`);
    return j.value;
  };
  try {
    await dokud(() => fetch(`${adresa}/status`).then((r) => r.ok), 'WebKitWebDriver did not start', 10_000);
    const relace = await w3c('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: '/usr/bin/korvelin', args: ['--automation'] },
          timeouts: { script: 120_000 },
        },
      },
    });
    const s = `/session/${relace.sessionId}`;
    try {
      await dokud(
        () => w3c('POST', `${s}/execute/sync`, { script: 'return document.documentElement.dataset.enginePort || null', args: [] }),
        'the page did not learn the engine port',
      );
      const odpoved = await w3c('POST', `${s}/execute/async`, {
        script: `
          const [cil, hotovo] = arguments;
          const k = window.__KORVELIN__;
          const zkus = (p) => p.then((v) => ({ ok: v }), (e) => ({ chyba: String(e) }));
          (async () => {
            const port = document.documentElement.dataset.enginePort;
            const klic = await k.invoke('engine_klic');
            const api = (cesta, telo) => fetch('http://127.0.0.1:' + port + cesta, {
              method: telo ? 'POST' : 'GET',
              headers: { Authorization: 'Bearer ' + klic, 'Content-Type': 'application/json' },
              body: telo && JSON.stringify(telo),
            }).then((r) => r.json());
            const arch = await api('/api/print-sheet', { html: '<html><body><h1 style="font-size:64px">KORVELIN 4721</h1></body></html>' });
            const pdf = await zkus(k.invoke('ulozit_pdf', { url: 'http://127.0.0.1:' + port + arch.url, cesta: cil }));
            return {
              druh_instalace: await k.invoke('druh_instalace'),
              tvar_instalace: await k.invoke('tvar_instalace'),
              ocr_jazyky: await zkus(k.invoke('ocr_jazyky')),
              pdf,
              ocr: await zkus(k.invoke('ocr_precti', { cesta: cil, od: 0, pocet: 1 })),
              aktualizace: await zkus(k.invoke('plugin:updater|download_and_install')),
            };
          })().then(hotovo, (e) => hotovo({ chyba: String(e) }));`,
        args: [cilPdf],
      });
      return odpoved;
    } finally {
      await w3c('DELETE', s).catch(() => {});
    }
  } finally {
    ovladac.kill();
  }
}

const menu = await zMenu();
const stranka = await prikazy();
process.stdout.write(JSON.stringify({ menu, stranka }) + '\n');
