// The program under WebKitWebDriver: the driver with a home of its own, and what the tests and
// the screen pictures ask of the page.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WebDriver, Capabilities, type WebElement } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http';
import { KOREN } from '../e2e/motor';
import { volnyPort } from '../motor_dvojnik';

export const OVLADAC = process.env.KORVELIN_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
export const PROGRAM = process.env.KORVELIN_PROGRAM ?? join(KOREN, 'build/korvelin');
// Run on purpose, so a missing piece fails with what to do instead of passing as skipped.
const chybi = [
  existsSync(OVLADAC) ? '' : `${OVLADAC} (apt-get install webkit2gtk-driver)`,
  existsSync(PROGRAM) ? '' : `${PROGRAM} (make build)`,
  process.env.DISPLAY ? '' : 'a display (run under xvfb-run)',
].filter(Boolean);
export const over = () => {
  if (chybi.length) throw new Error(`missing: ${chybi.join(', ')}`);
};

export const kratce = (ms: number) => new Promise<'nic'>((r) => setTimeout(() => r('nic'), ms));

/**
 * WebKitWebDriver with a home of its own: the program's data, settings and engine start empty.
 * `prostredi` adds to the environment the program and its engine inherit.
 */
export async function spustOvladac(prostredi: Record<string, string> = {}) {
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
      ...prostredi,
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
  /** `schopnosti` adds WebDriver capabilities, such as `acceptInsecureCerts` for a test's own https server. */
  const relace = (args: string[], schopnosti: Record<string, unknown> = {}) =>
    WebDriver.createSession(
      new Executor(new HttpClient(adresa)),
      new Capabilities({ 'webkitgtk:browserOptions': { binary: PROGRAM, args }, ...schopnosti }),
    );
  return {
    relace,
    /** The driver's process id: the program it starts is its child. */
    pid: ovladac.pid,
    /** The program's home: its data folder and `engine.log` lie under `data/cz.lumeka.korvelin`. */
    domov,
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
      // the ended program may still be flushing its caches into the folder for a moment
      rmSync(domov, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    },
  };
}

export const koren = (d: WebDriver) => d.executeScript<Record<string, string | undefined>>(() => ({ ...document.documentElement.dataset }));

/** The engine's port stops answering once the program that started it has ended. */
export async function pockejNaKonecMotoru(port: string | undefined) {
  for (let i = 0; port && i < 100; i++) {
    try {
      await fetch(`http://127.0.0.1:${port}/api/health`);
    } catch {
      return;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** The engine's port and key as the page gets them from the shell. */
export async function motorProgramu(d: WebDriver): Promise<{ port: string; klic: string; api: (cesta: string, init?: RequestInit) => Promise<unknown> }> {
  const port = (await d.wait(async () => (await koren(d)).enginePort ?? null, 30_000, 'the page did not learn the engine port'))!;
  const klic = await d.executeAsyncScript<string>(function (hotovo: (k: unknown) => void) {
    void window.__KORVELIN__!.invoke('engine_klic').then(hotovo, (e: unknown) => hotovo(String(e)));
  });
  const api = async (cesta: string, init: RequestInit = {}) => {
    const h = new Headers(init.headers);
    h.set('Authorization', `Bearer ${klic}`);
    if (init.body !== undefined) h.set('Content-Type', 'application/json');
    const r = await fetch(`http://127.0.0.1:${port}${cesta}`, { ...init, headers: h });
    const text = await r.text();
    if (!r.ok) throw new Error(`${init.method ?? 'GET'} ${cesta} → ${r.status} ${text}`);
    return text ? JSON.parse(text) : null;
  };
  return { port, klic, api };
}

/** Waits until the main view shows the given screen. */
export async function pockejNaObrazovku(d: WebDriver, obrazovka: string, ms = 30_000): Promise<void> {
  await d.wait(
    async () =>
      (await d.executeScript<string | null>(() => document.querySelector<HTMLElement>('[data-okno="hlavni"]')?.dataset.obrazovka ?? null)) === obrazovka,
    ms,
    `the main view did not reach the screen "${obrazovka}"`,
  );
}

/**
 * Waits until an element and everything around it stop moving: sheets slide in, and WebDriver,
 * unlike a browser test runner, clicks at the point it measured before the click, so a click
 * during the slide lands on whatever has moved under that point.
 */
export async function pockejNaKlid(d: WebDriver, prvek: WebElement, ms = 5_000): Promise<void> {
  let predtim = '';
  await d.wait(
    async () => {
      const stav = await d.executeScript<string>(
        (el: Element) => {
          // only what moves the element itself: its own animations and those of its ancestors
          const hybe = document.getAnimations().some((a) => {
            const cil = (a.effect as KeyframeEffect | null)?.target;
            return cil instanceof Element && cil.contains(el) && (a.playState === 'running' || a.pending);
          });
          return hybe ? 'pohyb' : JSON.stringify(el.getBoundingClientRect());
        },
        prvek,
      );
      const klid = stav !== 'pohyb' && stav === predtim;
      predtim = stav;
      return klid;
    },
    ms,
    'the element kept moving',
  );
}

/**
 * A finger on the list's row number `radek` (1-based) moved sideways by `dx` pixels, lifted or
 * held there; the page takes touch pointer events as they come.
 */
export function prstem(radek: number, dx: number, zvednout: boolean) {
  const r = document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')[radek - 1];
  const b = r.getBoundingClientRect();
  const y = b.top + b.height / 2;
  const x = b.left + b.width / 2;
  const ukaz = (typ: string, px: number) =>
    r.dispatchEvent(new PointerEvent(typ, { bubbles: true, cancelable: true, pointerId: 41, pointerType: 'touch', isPrimary: true, button: typ === 'pointermove' ? -1 : 0, clientX: px, clientY: y }));
  if (dx !== 0 || !zvednout) {
    ukaz('pointerdown', x);
    for (let i = 1; i <= 10; i++) ukaz('pointermove', x + (dx * i) / 10);
  }
  if (zvednout) ukaz(dx === 0 ? 'pointercancel' : 'pointerup', x + dx);
}
