// With an account of a local Dovecot synced once beforehand, against the fair floor (a WebKitGTK
// window shown once its small page has loaded), in one run of alternating starts, medians of several
// with min–max and each pair's own ratio:
//   first rows – from asking the driver for the session (which starts the program) to the page's
//                first drawn INBOX row (its own clock, read after), against the floor's window shown
//                (from its spawn to its line saying so),
//   memory     – PSS of the whole process tree once settled, per process and in total.
// The program is started by WebKitWebDriver on one profile, the INBOX the last place.
// Run from ui/ under a display and a session bus: make bench does.
import { spawn, spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { WebDriver } from 'selenium-webdriver';
import { motorProgramu, over, pockejNaKonecMotoru, pockejNaObrazovku, spustOvladac } from '../../ui/tests/webdriver/ovladac';
import { spustKlicenku, spustServer } from '../../ui/tests/posta_na_serveru';
import { schrankaSeZpravami, zalozUcet } from './ucet_k_mereni';

const BEHU = Math.max(1, Number(process.env.KORVELIN_BENCH_RUNS ?? 5));
const ZPRAV = Math.max(1, Number(process.env.KORVELIN_BENCH_ZPRAV ?? 10_000));
const CEKANI = 60_000;
// memory is read this long after the start, once the start's own work is done
const USAZENI = Math.max(1, Number(process.env.KORVELIN_BENCH_SETTLE ?? 10)) * 1000;
const BUILD = join(dirname(fileURLToPath(import.meta.url)), '../../build');

const SCHRANKA = schrankaSeZpravami(ZPRAV);

// The page's own clock at its first row, once there; the page may reload once while it starts.
async function prvniRadek(d: WebDriver): Promise<number> {
  const konec = Date.now() + CEKANI;
  while (Date.now() < konec) {
    try {
      const cas = await d.executeAsyncScript<number | null>(function (hotovo: (t: number | null) => void) {
        const ted = () => performance.timeOrigin + performance.now();
        const zapsany = (window as unknown as { __prvniRadek?: number }).__prvniRadek;
        if (zapsany) return hotovo(zapsany);
        if (document.querySelector('.kx-radek')) return hotovo(ted());
        new MutationObserver((_, o) => {
          if (!document.querySelector('.kx-radek')) return;
          o.disconnect();
          (window as unknown as { __prvniRadek?: number }).__prvniRadek = ted();
          hotovo(ted());
        }).observe(document.documentElement, { childList: true, subtree: true });
      });
      if (cas) return cas;
    } catch {
      // the document was replaced while waiting: ask the new one
    }
  }
  throw new Error('no row of the INBOX appeared');
}

// The process tree under `koren`, each with its name and proportional set size (a page shared by n
// processes counts 1/n in each, so the sum counts shared libraries once).
function pametStromu(koren: number): Map<string, number> {
  const deti = new Map<number, number[]>();
  for (const jmeno of readdirSync('/proc')) {
    if (!/^\d+$/.test(jmeno)) continue;
    try {
      const stat = readFileSync(`/proc/${jmeno}/stat`, 'utf8');
      const rodic = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      deti.set(rodic, [...(deti.get(rodic) ?? []), Number(jmeno)]);
    } catch {
      // ended meanwhile
    }
  }
  const pamet = new Map<string, number>();
  for (const strom = [koren]; strom.length; ) {
    const pid = strom.pop()!;
    strom.push(...(deti.get(pid) ?? []));
    try {
      const jmeno = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      const pss = Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0) / 1024;
      pamet.set(jmeno, (pamet.get(jmeno) ?? 0) + pss);
    } catch {
      // ended meanwhile
    }
  }
  return pamet;
}

const pockejDo = (cas: number) => new Promise((r) => setTimeout(r, Math.max(0, cas - Date.now())));

// The fair floor: milliseconds from its spawn to its line saying the window was mapped, and the
// memory of its tree once settled.
function podlaha(): Promise<{ ukazano: number; pamet: Map<string, number> }> {
  return new Promise((hotovo, chyba) => {
    const start = Date.now();
    const p = spawn(join(BUILD, 'bench/okno_se_strankou'), [], { stdio: ['ignore', 'pipe', 'ignore'] });
    let vystup = '';
    let ukazano = 0;
    p.stdout.on('data', (d: Buffer) => {
      vystup += d.toString();
      if (ukazano || !/shown \d+/.test(vystup)) return;
      ukazano = Date.now() - start;
      void pockejDo(start + USAZENI).then(() => {
        const pamet = pametStromu(p.pid!);
        p.kill();
        hotovo({ ukazano, pamet });
      });
    });
    p.once('exit', () => chyba(new Error('the fair floor ended without being shown')));
  });
}

// Ends the session, which closes the program; the next start must not find it still running and
// hand over to it as a second start.
async function ukonci(d: WebDriver, port: string): Promise<void> {
  await d.quit().catch(() => {});
  await pockejNaKonecMotoru(port);
}

function rozptyl(hodnoty: number[]) {
  const s = [...hodnoty].sort((a, b) => a - b);
  const median = s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
  return { median, min: s[0], max: s[s.length - 1] };
}

const f = (x: number) => x.toFixed(0).padStart(6);
const r2 = (x: number) => x.toFixed(2);

// Medians with min–max of both, the ratio of the medians and the median with min–max of each pair's ratio.
function radek(co: string, jednotka: string, nase: number[], podlahy: number[], cil: string) {
  const a = rozptyl(nase);
  const b = rozptyl(podlahy);
  const p = rozptyl(nase.map((x, i) => x / podlahy[i]));
  console.log(`startup: ${co.padEnd(30)} korvelin ${f(a.median)} ${jednotka} [${f(a.min)}–${f(a.max)}]` +
    `   fair floor ${f(b.median)} ${jednotka} [${f(b.min)}–${f(b.max)}]` +
    `   ratio ${r2(a.median / b.median)}, per pair ${r2(p.median)} [${r2(p.min)}–${r2(p.max)}]  (goal ${cil})`);
}

function poProcesech(kdo: string, behy: Map<string, number>[]) {
  const jmena = [...new Set(behy.flatMap((b) => [...b.keys()]))].sort();
  const casti = jmena.map((j) => `${j} ${rozptyl(behy.map((b) => b.get(j) ?? 0)).median.toFixed(0)}`);
  const celkem = rozptyl(behy.map((b) => [...b.values()].reduce((x, y) => x + y, 0))).median;
  console.log(`startup: PSS by process (median MB, account) ${kdo.padEnd(10)}  ${casti.join('  ')}  = ${celkem.toFixed(0)}`);
}

const soucet = (m: Map<string, number>) => [...m.values()].reduce((x, y) => x + y, 0);

async function main() {
  over();
  const klicenka = await spustKlicenku();
  const server = await spustServer([SCHRANKA]);
  const ovladac = await spustOvladac({ DBUS_SESSION_BUS_ADDRESS: klicenka.env.DBUS_SESSION_BUS_ADDRESS, NODE_EXTRA_CA_CERTS: server.certifikat });
  try {
    // The profile: the account added and its INBOX synced, the INBOX the place to open.
    let d = await ovladac.relace(['--automation']);
    await pockejNaObrazovku(d, 'uvitani');
    let { motor } = await zalozUcet(d, server, SCHRANKA, CEKANI);
    await ukonci(d, motor.port);

    const radky: number[] = [];
    const okno: number[] = [];
    const pamet: Map<string, number>[] = [];
    const pametPodlahy: Map<string, number>[] = [];
    for (let i = 0; i < BEHU; i++) {
      const start = Date.now();
      d = await ovladac.relace(['--automation']);
      await pockejNaObrazovku(d, 'posta', CEKANI);
      radky.push((await prvniRadek(d)) - start);
      motor = await motorProgramu(d);
      await pockejDo(start + USAZENI);
      // the driver's child is the program; the tree holds its web processes and the engine
      const program = spawnSync('pgrep', ['-P', String(ovladac.pid)], { encoding: 'utf8' }).stdout.split(/\s+/).filter(Boolean).map(Number);
      const m = new Map<string, number>();
      for (const pid of program) for (const [j, v] of pametStromu(pid)) m.set(j, (m.get(j) ?? 0) + v);
      pamet.push(m);
      await ukonci(d, motor.port);
      const p = await podlaha();
      okno.push(p.ukazano);
      pametPodlahy.push(p.pamet);
    }
    console.log(`startup: ${ZPRAV} messages in the INBOX, ${BEHU} alternating runs each, median [min–max]; memory ${USAZENI / 1000} s after the start`);
    radek('first rows / floor shown', 'ms', radky, okno, '≤ 1.5');
    radek(`PSS of the tree (${USAZENI / 1000} s, account)`, 'MB', pamet.map(soucet), pametPodlahy.map(soucet), '≤ 1.1');
    poProcesech('korvelin', pamet);
    poProcesech('fair floor', pametPodlahy);
  } finally {
    await ovladac.zastav();
    await server.zastav();
    await klicenka.zastav();
  }
}

await main();
