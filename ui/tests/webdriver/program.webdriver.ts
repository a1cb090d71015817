// The real program, its shell and its engine, driven through WebKitWebDriver.
import { describe, it, expect, beforeAll, afterAll } from 'vitest';
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WebDriver, Capabilities } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http';
import { KOREN } from '../e2e/motor';
import { volnyPort } from '../motor_dvojnik';
import { ALENA, spustKlicenku, spustServer } from '../posta_na_serveru';

const OVLADAC = process.env.KORVELIN_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
const PROGRAM = process.env.KORVELIN_PROGRAM ?? join(KOREN, 'build/korvelin');
// Run on purpose, so a missing piece fails with what to do instead of passing as skipped.
const chybi = [
  existsSync(OVLADAC) ? '' : `${OVLADAC} (apt-get install webkit2gtk-driver)`,
  existsSync(PROGRAM) ? '' : `${PROGRAM} (make build)`,
  process.env.DISPLAY ? '' : 'a display (run under xvfb-run)',
].filter(Boolean);
const over = () => {
  if (chybi.length) throw new Error(`missing: ${chybi.join(', ')}`);
};

const kratce = (ms: number) => new Promise<'nic'>((r) => setTimeout(() => r('nic'), ms));

/**
 * WebKitWebDriver with a home of its own: the program's data, settings and engine start empty.
 * `env` reaches the program and its engine (a keyring's session bus, a test server's certificate).
 */
async function spustOvladac(env: Record<string, string> = {}) {
  const domov = mkdtempSync(join(tmpdir(), 'korvelin-webdriver-'));
  const port = await volnyPort();
  const ovladac: ChildProcess = spawn(OVLADAC, [`--port=${port}`, '--host=127.0.0.1'], {
    env: {
      ...process.env,
      HOME: domov,
      XDG_DATA_HOME: join(domov, 'data'),
      XDG_CONFIG_HOME: join(domov, 'config'),
      XDG_CACHE_HOME: join(domov, 'cache'),
      XDG_STATE_HOME: join(domov, 'state'),
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let vystup = '';
  ovladac.stdout?.on('data', (d) => (vystup += d));
  ovladac.stderr?.on('data', (d) => (vystup += d));
  const adresa = `http://127.0.0.1:${port}`;
  for (let i = 0; ; i++) {
    try {
      if ((await fetch(`${adresa}/status`)).ok) break;
    } catch {
      if (i > 100) throw new Error(`WebKitWebDriver did not start:\n${vystup}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  const relace = (args: string[]) =>
    WebDriver.createSession(
      new Executor(new HttpClient(adresa)),
      new Capabilities({ 'webkitgtk:browserOptions': { binary: PROGRAM, args } }),
    );
  return {
    relace,
    /** Ends the program the driver started (by its id), then the driver. */
    zastav: async () => {
      if (ovladac.pid !== undefined) {
        const deti = spawnSync('pgrep', ['-P', String(ovladac.pid)], { encoding: 'utf8' }).stdout.split(/\s+/).filter(Boolean);
        for (const pid of deti) {
          try {
            process.kill(Number(pid), 'SIGTERM');
          } catch {
            // already gone
          }
        }
      }
      ovladac.kill();
      rmSync(domov, { recursive: true, force: true });
    },
  };
}

const koren = (d: WebDriver) => d.executeScript<Record<string, string | undefined>>(() => ({ ...document.documentElement.dataset }));

/** The engine's port stops answering once the program that started it has ended. */
async function pockejNaKonecMotoru(port: string | undefined) {
  for (let i = 0; port && i < 100; i++) {
    try {
      await fetch(`http://127.0.0.1:${port}/api/health`);
    } catch {
      return;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

describe('the real program under WebDriver', () => {
  let ovladac: Awaited<ReturnType<typeof spustOvladac>> | undefined;
  let driver: WebDriver | undefined;
  let portMotoru: string | undefined;

  beforeAll(async () => {
    over();
    ovladac = await spustOvladac();
    driver = await ovladac.relace(['--automation']);
  });

  afterAll(async () => {
    await driver?.quit().catch(() => {});
    await pockejNaKonecMotoru(portMotoru);
    await ovladac?.zastav();
  });

  it('the main window mounts, starts against its engine, and a preference set in the page reaches the engine', async () => {
    const d = driver!;
    await d.wait(async () => (await koren(d)).most === 'ok', 30_000, 'the page did not reach the shell');
    const stav = await koren(d);
    portMotoru = stav.enginePort;
    expect(stav.enginePort).toMatch(/^\d+$/);
    expect(stav.engineKlic).toBe('platny');

    // A new profile with an engine that answers: the start ends on the welcome screen.
    const obrazovka = await d.wait(async () => {
      const o = await d.executeScript<string | null>(() => document.querySelector<HTMLElement>('[data-okno="hlavni"]')?.dataset.obrazovka ?? null);
      return o === 'uvitani' ? o : null;
    }, 30_000, 'the main view did not reach its welcome screen');
    expect(obrazovka).toBe('uvitani');

    // The key never sits in the page; the test asks the shell for it the way the page does.
    const klic = await d.executeAsyncScript<string>(function (hotovo: (k: unknown) => void) {
      void window.__KORVELIN__!.invoke('engine_klic').then(hotovo, (e: unknown) => hotovo(String(e)));
    });
    expect(klic).toMatch(/^[0-9a-f]{64}$/);

    await d.executeScript(() => localStorage.setItem('korvelin.theme', 'teal'));
    const volby = async () => {
      const r = await fetch(`http://127.0.0.1:${stav.enginePort}/api/volby`, { headers: { Authorization: `Bearer ${klic}` } });
      return (await r.json()) as Record<string, unknown>;
    };
    await expect.poll(volby, { timeout: 10_000 }).toMatchObject({ 'korvelin.theme': 'teal' });
  });
});

describe('the program started by the driver without the switch', () => {
  it('gives the driver no control of its windows', async () => {
    over();
    const ovladac = await spustOvladac();
    try {
      // The driver may report a session, but nothing in the program answers it.
      const relace = await Promise.race([ovladac.relace([]), kratce(20_000)]);
      if (relace === 'nic') return;
      const odpoved = await Promise.race([relace.executeScript(() => document.title), kratce(5_000)]);
      expect(odpoved).toBe('nic');
    } finally {
      await ovladac.zastav();
    }
  });
});

describe('the first account, added in the real program', () => {
  let ovladac: Awaited<ReturnType<typeof spustOvladac>> | undefined;
  let driver: WebDriver | undefined;
  let server: Awaited<ReturnType<typeof spustServer>> | undefined;
  let klicenka: Awaited<ReturnType<typeof spustKlicenku>> | undefined;
  let portMotoru: string | undefined;

  beforeAll(async () => {
    over();
    [server, klicenka] = await Promise.all([spustServer([ALENA]), spustKlicenku()]);
    ovladac = await spustOvladac({ DBUS_SESSION_BUS_ADDRESS: klicenka.env.DBUS_SESSION_BUS_ADDRESS, NODE_EXTRA_CA_CERTS: server.certifikat });
    driver = await ovladac.relace(['--automation']);
  });

  afterAll(async () => {
    await driver?.quit().catch(() => {});
    await pockejNaKonecMotoru(portMotoru);
    await ovladac?.zastav();
    await server?.zastav();
    await klicenka?.zastav();
  });

  it('from the welcome screen through the account form to the Inbox', async () => {
    const d = driver!;
    const obrazovka = () => d.executeScript<string | null>(() => document.querySelector<HTMLElement>('[data-okno="hlavni"]')?.dataset.obrazovka ?? null);
    await d.wait(async () => (await obrazovka()) === 'uvitani', 30_000, 'no welcome screen');
    portMotoru = (await koren(d)).enginePort;
    await d.findElement({ css: '.kx-uvod button.hlavni' }).click();
    await d.findElement({ css: '[data-akce="pridat"]' }).click();
    const pole = (jmeno: string) => d.findElement({ css: `[data-test="formular-uctu"] [name="${jmeno}"]` });
    await pole('user').sendKeys(ALENA.jmeno);
    await pole('pass').click();
    await pole('pass').sendKeys(ALENA.heslo);
    await pole('host').sendKeys('127.0.0.1');
    await pole('port').clear();
    await pole('port').sendKeys(String(server!.dovecot.portTls));
    await d.findElement({ css: '[data-test="formular-uctu"] button[type="submit"]' }).click();

    await d.wait(async () => (await d.findElements({ css: '[data-ucet]' })).length === 1, 30_000, 'the account was not added');
    await d.findElement({ css: '[data-ucet] .vybrat' }).click();
    await d.wait(async () => (await obrazovka()) === 'posta', 30_000, 'no mail screen');
    const predmety = async () =>
      d.executeScript<string>(() => document.querySelector('.kx-prozatimni-seznam')?.textContent ?? '');
    await d.wait(async () => {
      const t = await predmety();
      return ALENA.zpravy.every((z) => t.includes(z.predmet));
    }, 30_000, 'the Inbox did not show');
    const text = await predmety();
    for (const z of ALENA.zpravy) expect(text).toContain(z.predmet);
  });
});
