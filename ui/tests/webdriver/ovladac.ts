// Starting the real program under WebKitWebDriver, for the tests that drive it.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WebDriver, Capabilities } from 'selenium-webdriver';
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

/** WebKitWebDriver with a home of its own: the program's data, settings and engine start empty. */
export async function spustOvladac() {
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
      // the ended program may still be flushing its caches into the folder for a moment
      rmSync(domov, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    },
  };
}
