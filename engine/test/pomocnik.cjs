'use strict';
// Starts the real engine as the program does: a child process configured by its environment.
const { spawn } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const SERVER = path.join(__dirname, '..', 'server.cjs');
const PUVOD = 'korvelin://app.localhost';

const docasne = [];
process.on('exit', () => {
  for (const d of docasne) fs.rmSync(d, { recursive: true, force: true });
});

// Removed when the test process ends.
function docasnaSlozka(predpona = 'korvelin-engine-') {
  const d = fs.mkdtempSync(path.join(os.tmpdir(), predpona));
  docasne.push(d);
  return d;
}

// The V8 flags the program starts the engine with, so tests and benchmarks meet the same heap.
const FLAGY_V8 = ['--max-semi-space-size=1'];

// `limitDeskriptoru`: the engine runs under that many open files, as a tighter system would give it.
async function spustMotor({ data = docasnaSlozka(), env = {}, rodic = process.pid, limitDeskriptoru = null } = {}) {
  const klic = crypto.randomBytes(32).toString('hex');
  const [program, argumenty] = limitDeskriptoru
    ? ['sh', ['-c', `ulimit -n ${Number(limitDeskriptoru)} && exec "$0" "$1" "$2"`, process.execPath, ...FLAGY_V8, SERVER]]
    : [process.execPath, [...FLAGY_V8, SERVER]];
  const dite = spawn(program, argumenty, {
    env: {
      ...process.env,
      KORVELIN_DATA: data,
      KORVELIN_DATA_PUVODNI: path.join(data, 'puvodni'),
      PORT: '0',
      KORVELIN_KLIC: klic,
      KORVELIN_PARENT_PID: String(rodic),
      ...env,
    },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  let vystup = '';
  dite.stdout.on('data', (d) => { vystup += d; });
  dite.stderr.on('data', (d) => { vystup += d; });
  const konec = new Promise((hotovo) => dite.on('exit', (kod, signal) => hotovo({ kod, signal })));
  const port = await new Promise((hotovo, chyba) => {
    const cas = setTimeout(() => chyba(new Error(`engine nenaslouchá:\n${vystup}`)), 15000);
    const zkus = () => {
      const m = /naslouchá na 127\.0\.0\.1:(\d+)/.exec(vystup);
      if (m) { clearTimeout(cas); hotovo(Number(m[1])); }
    };
    dite.stdout.on('data', zkus);
    konec.then(() => { clearTimeout(cas); chyba(new Error(`engine skončil:\n${vystup}`)); });
  });
  const zaklad = `http://127.0.0.1:${port}`;

  async function zadost(cesta, { metoda = 'GET', telo, hlavicky = {}, bezKlice = false } = {}) {
    const h = { ...hlavicky };
    if (!bezKlice) h.Authorization = `Bearer ${klic}`;
    const odpoved = await fetch(zaklad + cesta, {
      method: metoda,
      headers: telo === undefined ? h : { 'Content-Type': 'application/json', ...h },
      body: telo === undefined ? undefined : JSON.stringify(telo),
    });
    const text = await odpoved.text();
    let json = null;
    try { json = JSON.parse(text); } catch { /* not JSON */ }
    return { status: odpoved.status, hlavicky: odpoved.headers, text, json };
  }

  // Asks and fails the test with the engine's own message when the answer is not 2xx.
  async function api(cesta, moznosti) {
    const o = await zadost(cesta, moznosti);
    if (o.status < 200 || o.status > 299) throw new Error(`${moznosti?.metoda || 'GET'} ${cesta} → ${o.status} ${o.text}`);
    return o.json;
  }

  async function zastav() {
    if (dite.exitCode === null && dite.signalCode === null) dite.kill('SIGTERM');
    return konec;
  }

  return { dite, port, klic, data, zaklad, zadost, api, zastav, konec, vystup: () => vystup };
}

// Reads an event stream until `podminka` holds for one event or the time runs out.
async function cekejNaUdalost(url, podminka, { hlavicky = {}, casMs = 10000, priOtevreni } = {}) {
  const ovladac = new AbortController();
  const cas = setTimeout(() => ovladac.abort(), casMs);
  try {
    const odpoved = await fetch(url, { headers: hlavicky, signal: ovladac.signal });
    if (priOtevreni) await priOtevreni(odpoved);
    const cteni = odpoved.body.getReader();
    const dekoder = new TextDecoder();
    let buf = '';
    for (;;) {
      const { value, done } = await cteni.read();
      if (done) return null;
      buf += dekoder.decode(value, { stream: true });
      let i;
      while ((i = buf.indexOf('\n\n')) >= 0) {
        const blok = buf.slice(0, i);
        buf = buf.slice(i + 2);
        const udalost = { event: null, data: null, surove: blok };
        for (const radek of blok.split('\n')) {
          if (radek.startsWith('event: ')) udalost.event = radek.slice(7);
          if (radek.startsWith('data: ')) udalost.data = radek.slice(6);
        }
        if (podminka(udalost)) return udalost;
      }
    }
  } catch (err) {
    if (err.name === 'AbortError') return null;
    throw err;
  } finally {
    clearTimeout(cas);
    ovladac.abort();
  }
}

module.exports = { spustMotor, docasnaSlozka, cekejNaUdalost, PUVOD, SERVER };
