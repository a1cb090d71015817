// A tracing aid for the first-rows benchmark: the same profile and starts, and for each start the
// page's engine requests (sent and answered, ms from the page's own start), the screen changes and
// the first INBOX row, so what the first rows wait for can be read off. Not part of make bench.
// Run from ui/ under a display and a session bus, like prvni_radky.ts.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { WebDriver } from 'selenium-webdriver';
import { motorProgramu, over, pockejNaKonecMotoru, pockejNaObrazovku, spustOvladac } from '../../ui/tests/webdriver/ovladac';
import { spustKlicenku, spustServer } from '../../ui/tests/posta_na_serveru';
import { schrankaSeZpravami, zalozUcet } from './ucet_k_mereni';

const BEHU = Math.max(1, Number(process.env.KORVELIN_BENCH_RUNS ?? 3));
const ZPRAV = Math.max(1, Number(process.env.KORVELIN_BENCH_ZPRAV ?? 10_000));
const CEKANI = 60_000;
void dirname(fileURLToPath(import.meta.url));

const SCHRANKA = schrankaSeZpravami(ZPRAV);

interface Stopa {
  puvod: number;
  druh: string;
  pozadavky: { co: string; od: number; do: number }[];
  obrazovky: { co: string; kdy: number }[];
  radek: number | null;
}

// Installed once the session returns: watches the screen and the first row from then on, and
// keeps what it saw on the window for the read below.
async function sleduj(d: WebDriver): Promise<void> {
  await d.executeScript(function () {
    const w = window as unknown as { __stopa?: { obrazovky: { co: string; kdy: number }[]; radek: number | null } };
    if (w.__stopa) return;
    const s = (w.__stopa = { obrazovky: [] as { co: string; kdy: number }[], radek: null as number | null });
    let posledni = '';
    const zapis = () => {
      const o = document.querySelector<HTMLElement>('[data-okno="hlavni"]')?.dataset.obrazovka ?? '';
      if (o !== posledni) s.obrazovky.push({ co: (posledni = o), kdy: performance.now() });
      if (s.radek === null && document.querySelector('.kx-radek')) s.radek = performance.now();
    };
    zapis();
    new MutationObserver(zapis).observe(document.documentElement, { childList: true, subtree: true, attributes: true });
  });
}

async function stopa(d: WebDriver): Promise<Stopa> {
  const konec = Date.now() + CEKANI;
  while (Date.now() < konec) {
    try {
      await sleduj(d);
      const s = await d.executeScript<Stopa>(function () {
        const w = window as unknown as { __stopa: { obrazovky: { co: string; kdy: number }[]; radek: number | null } };
        const nav = performance.getEntriesByType('navigation')[0] as PerformanceNavigationTiming | undefined;
        return {
          puvod: performance.timeOrigin,
          druh: nav?.type ?? '?',
          pozadavky: (performance.getEntriesByType('resource') as PerformanceResourceTiming[])
            .filter((e) => e.name.includes('/api/'))
            .map((e) => ({ co: e.name.replace(/^https?:\/\/[^/]+/, '').replace(/[?&]k(lic)?=[^&]*/, ''), od: e.startTime, do: e.responseEnd })),
          obrazovky: [...w.__stopa.obrazovky, ...performance.getEntriesByType('mark').map((m) => ({ co: 'mark ' + m.name, kdy: m.startTime }))],
          radek: w.__stopa.radek,
        };
      });
      if (s.radek !== null) return s;
    } catch {
      // the document was replaced meanwhile
    }
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error('no row of the INBOX appeared');
}

async function main() {
  over();
  const klicenka = await spustKlicenku();
  const server = await spustServer([SCHRANKA]);
  const ovladac = await spustOvladac({ DBUS_SESSION_BUS_ADDRESS: klicenka.env.DBUS_SESSION_BUS_ADDRESS, NODE_EXTRA_CA_CERTS: server.certifikat });
  try {
    let d = await ovladac.relace(['--automation']);
    await pockejNaObrazovku(d, 'uvitani');
    let { motor } = await zalozUcet(d, server, SCHRANKA, CEKANI);
    await d.quit().catch(() => {});
    await pockejNaKonecMotoru(motor.port);

    for (let i = 0; i < BEHU; i++) {
      const start = Date.now();
      d = await ovladac.relace(['--automation']);
      await pockejNaObrazovku(d, 'posta', CEKANI);
      const s = await stopa(d);
      const r = (x: number) => x.toFixed(0).padStart(5);
      console.log(`\nrun ${i + 1}: page started ${(s.puvod - start).toFixed(0)} ms after the session was asked (${s.druh}); first row at ${r(s.radek!)} (page ms), ${(s.puvod + s.radek! - start).toFixed(0)} ms from the ask`);
      const udalosti = [
        ...s.pozadavky.map((p) => ({ kdy: p.od, text: `→ ${p.co}` })),
        ...s.pozadavky.map((p) => ({ kdy: p.do, text: `← ${p.co}  (${(p.do - p.od).toFixed(0)} ms)` })),
        ...s.obrazovky.map((o) => ({ kdy: o.kdy, text: `screen ${o.co || '(none)'}` })),
        { kdy: s.radek!, text: 'FIRST ROW' },
      ].sort((a, b) => a.kdy - b.kdy);
      for (const u of udalosti) console.log(`  ${r(u.kdy)}  ${u.text}`);
      motor = await motorProgramu(d);
      await d.quit().catch(() => {});
      await pockejNaKonecMotoru(motor.port);
    }
  } finally {
    await ovladac.zastav();
    await server.zastav();
    await klicenka.zastav();
  }
}

await main();
