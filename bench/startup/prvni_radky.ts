// Time to the first INBOX rows of a synced account after a start, against the time a bare WebKitGTK
// window needs to be shown, in one run: medians of several starts with min–max.
// The program is started by WebKitWebDriver on one profile that holds an account of a local Dovecot,
// synced once beforehand with the INBOX as the last place. The clock runs from asking the driver for
// the session (which starts the program) to the page's first drawn row (its own clock, read after).
// Run from ui/ under a display and a session bus: make bench does.
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { WebDriver } from 'selenium-webdriver';
import { motorProgramu, over, pockejNaKonecMotoru, pockejNaObrazovku, spustOvladac } from '../../ui/tests/webdriver/ovladac';
import { spustKlicenku, spustServer, type Schranka } from '../../ui/tests/posta_na_serveru';

const BEHU = Math.max(1, Number(process.env.KORVELIN_BENCH_RUNS ?? 5));
const ZPRAV = Math.max(1, Number(process.env.KORVELIN_BENCH_ZPRAV ?? 10_000));
const CEKANI = 60_000;
const BUILD = join(dirname(fileURLToPath(import.meta.url)), '../../build');

const SCHRANKA: Schranka = {
  jmeno: 'dana',
  heslo: 'heslo-dany-4',
  zpravy: Array.from({ length: ZPRAV }, (_, i) => ({
    predmet: `Zpráva ${i + 1}`,
    od: `Odesílatel ${i % 13} <o${i % 13}@example.cz>`,
    datum: new Date(Date.UTC(2025, 0, 1) + i * 60_000),
  })),
};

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

// The bare window prints the milliseconds from its own start to being mapped: without exec and the
// loader, which the program's figure includes, so the ratio leans against the program.
function holeOkno(): Promise<number> {
  return new Promise((hotovo, chyba) => {
    const p = spawn(join(BUILD, 'bench/minimalni_okno'), [], { stdio: ['ignore', 'pipe', 'ignore'] });
    let vystup = '';
    p.stdout.on('data', (d: Buffer) => {
      vystup += d.toString();
      const m = /shown (\d+)/.exec(vystup);
      if (m) {
        p.kill();
        hotovo(Number(m[1]));
      }
    });
    p.once('exit', () => chyba(new Error('the bare window ended without being shown')));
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

async function main() {
  over();
  const klicenka = await spustKlicenku();
  const server = await spustServer([SCHRANKA]);
  const ovladac = await spustOvladac({ DBUS_SESSION_BUS_ADDRESS: klicenka.env.DBUS_SESSION_BUS_ADDRESS, NODE_EXTRA_CA_CERTS: server.certifikat });
  try {
    // The profile: the account added and its INBOX synced, the INBOX the place to open.
    let d = await ovladac.relace(['--automation']);
    await pockejNaObrazovku(d, 'uvitani');
    let motor = await motorProgramu(d);
    const { id } = (await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(SCHRANKA, 'Dana')) })) as { id: string };
    await d.executeScript((id: string) => localStorage.setItem('korvelin.lastPlace', JSON.stringify({ account: id, folder: 'INBOX' })), id);
    // The first answer holds the newest messages; the rest stream in behind it.
    let total = 0;
    for (const konec = Date.now() + 20 * CEKANI; total < ZPRAV && Date.now() < konec; ) {
      ({ total } = (await motor.api(`/api/messages?account=${encodeURIComponent(id)}&folder=INBOX&limit=1`)) as { total: number });
      if (total < ZPRAV) await new Promise((r) => setTimeout(r, 1000));
    }
    if (total !== ZPRAV) throw new Error(`the INBOX synced ${total} of ${ZPRAV} messages`);
    await ukonci(d, motor.port);

    const radky: number[] = [];
    const okno: number[] = [];
    for (let i = 0; i < BEHU; i++) {
      const start = Date.now();
      d = await ovladac.relace(['--automation']);
      await pockejNaObrazovku(d, 'posta', CEKANI);
      radky.push((await prvniRadek(d)) - start);
      motor = await motorProgramu(d);
      await ukonci(d, motor.port);
      okno.push(await holeOkno());
    }
    const r = rozptyl(radky);
    const o = rozptyl(okno);
    const f = (x: number) => x.toFixed(0).padStart(6);
    console.log(`startup: first rows (${ZPRAV} messages, ${BEHU} runs) korvelin ${f(r.median)} ms [${f(r.min)}–${f(r.max)}]` +
      `   bare window shown ${f(o.median)} ms [${f(o.min)}–${f(o.max)}]   ratio ${(r.median / o.median).toFixed(2)}  (goal ≤ 1.5)`);
  } finally {
    await ovladac.zastav();
    await server.zastav();
    await klicenka.zastav();
  }
}

await main();
