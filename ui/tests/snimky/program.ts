// Pictures of every screen of the real program: WebKitGTK under a virtual display, driven
// through WebKitWebDriver, its engine reading a private mail server. Each stop of the walk is
// photographed in the light and the dark theme at 1280×800 and at 590×900.
//
//   xvfb-run -a dbus-run-session -- npx vite-node tests/snimky/program.ts [output folder] [stops]
//
// `stops` (names joined by commas) takes only those, in the walk's order: "uvitani,start,posta"
// bring the program up with its accounts, and a stop that starts from a known place (`naZacatek`)
// can follow them alone.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { KOREN } from '../e2e/motor';
import { ALENA, BOHDAN, spustKlicenku, spustServer } from '../posta_na_serveru';
import { spustFalesnouOllamu } from '../zprava_k_prekladu';
import { motorProgramu, over, pockejNaKonecMotoru, spustOvladac } from '../webdriver/ovladac';
import { ZASTAVENI } from './obrazovky';
import { naVelikost, snimek, type KontextPruchodu } from './pruchod';

const VYSTUP = process.argv[2] ?? join(KOREN, 'build/snimky');
const JEN = (process.argv[3] ?? '').split(',').filter(Boolean);
const VELIKOSTI = [
  { width: 1280, height: 800 },
  { width: 590, height: 900 },
];
const TEMATA = ['light', 'dark'];

function prikaz(d: WebDriver) {
  return (nazev: string, args: Record<string, unknown> = {}) =>
    d.executeAsyncScript<{ ok: boolean; v: unknown }>(
      function (nazev: string, args: Record<string, unknown>, hotovo: (v: unknown) => void) {
        window.__KORVELIN__!.invoke(nazev, args).then(
          (v: unknown) => hotovo({ ok: true, v }),
          (e: unknown) => hotovo({ ok: false, v: String(e) }),
        );
      },
      nazev,
      args,
    ).then((o) => {
      if (!o.ok) throw new Error(`${nazev}: ${String(o.v)}`);
      return o.v;
    });
}

const snimky = (d: WebDriver) =>
  d.executeAsyncScript((hotovo: () => void) => requestAnimationFrame(() => requestAnimationFrame(() => hotovo())));


async function tema(d: WebDriver, t: string) {
  await d.executeScript((t: string) => {
    localStorage.setItem('korvelin.theme', t);
    document.documentElement.dataset.theme = t;
  }, t);
  await snimky(d);
}

async function main() {
  over();
  mkdirSync(VYSTUP, { recursive: true });
  const klicenka = await spustKlicenku();
  const server = await spustServer([ALENA, BOHDAN]);
  const ollama = await spustFalesnouOllamu();
  const ovladac = await spustOvladac({
    DBUS_SESSION_BUS_ADDRESS: klicenka.env.DBUS_SESSION_BUS_ADDRESS,
    NODE_EXTRA_CA_CERTS: server.certifikat,
    KORVELIN_OLLAMA: ollama.adresa,
    // the driver's screenshots wait for composited frames
    KORVELIN_GPU_COMPOSITING: '1',
  });
  let d: WebDriver | undefined;
  let port: string | undefined;
  const soubory: string[] = [];
  const selhala: string[] = [];
  try {
    d = await ovladac.relace(['--automation']);
    const motor = await motorProgramu(d);
    port = motor.port;
    const k: KontextPruchodu = { d, motor, server, prikaz: prikaz(d), vystup: VYSTUP };
    const nezname = JEN.filter((n) => !ZASTAVENI.some((z) => z.nazev === n));
    if (nezname.length) throw new Error(`no such stop: ${nezname.join(', ')}`);
    // A stop that fails is reported and the walk goes on: a stop that starts from a known place
    // still gets its pictures, one that continues from the failed one fails with its own reason.
    for (const z of ZASTAVENI.filter((z) => !JEN.length || JEN.includes(z.nazev))) {
      console.error(`[snimky] ${z.nazev}`);
      try {
        await z.priprav(k);
        for (const v of z.velikosti ?? VELIKOSTI) {
          await naVelikost(k, v);
          await snimky(d);
          for (const t of TEMATA) {
            await tema(d, t);
            const soubor = `${z.nazev}-${v.width}x${v.height}-${t}.png`;
            writeFileSync(join(VYSTUP, soubor), await snimek(d));
            soubory.push(soubor);
          }
        }
      } catch (e) {
        // the line of the stop that waited, which names what it waited for when the wait does not
        const stopa = e instanceof Error ? (e.stack ?? '') : '';
        const kde = (/obrazovky\/[^/\s)]*:\d+/.exec(stopa) ?? /snimky\/pruchod[^/\s)]*:\d+/.exec(stopa))?.[0];
        const proc = e instanceof Error ? `${e.name}: ${e.message.split('\n')[0] || '(no message)'}${kde ? ` (${kde})` : ''}` : String(e);
        selhala.push(`${z.nazev} — ${proc}`);
        console.error(`[snimky] the stop "${z.nazev}" failed: ${proc}`);
        // what the program showed instead, to look at beside the error
        const obraz = await snimek(d).catch(() => null);
        if (obraz) writeFileSync(join(VYSTUP, `${z.nazev}-selhalo.png`), obraz);
        try {
          console.error(readFileSync(join(ovladac.domov, 'data/cz.lumeka.korvelin/engine.log'), 'utf8').split('\n').slice(-40).join('\n'));
        } catch {
          // no log yet
        }
      }
    }
    console.log(`pictures in ${VYSTUP}:\n  ${soubory.join('\n  ')}`);
    if (selhala.length) {
      console.error(`[snimky] ${selhala.length} stop(s) failed:\n  ${selhala.join('\n  ')}`);
      process.exitCode = 1;
    }
  } finally {
    await d?.quit().catch(() => {});
    await pockejNaKonecMotoru(port);
    await ovladac.zastav();
    await server.zastav();
    await ollama.zavri();
    await klicenka.zastav();
  }
}

await main();
