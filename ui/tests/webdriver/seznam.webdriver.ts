// The message list in the real program (WebKitGTK): rows of a real mailbox, only those in view
// in the document, and a Shift range selected with the mouse.
import { describe, it, expect, beforeAll, afterAll } from 'vitest';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { WebDriver, Capabilities, By, Key } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http';
import { KOREN } from '../e2e/motor';
import { volnyPort } from '../motor_dvojnik';
import { spustKlicenku, spustServer, type Schranka } from '../posta_na_serveru';

const OVLADAC = process.env.KORVELIN_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
const PROGRAM = process.env.KORVELIN_PROGRAM ?? join(KOREN, 'build/korvelin');
const chybi = [
  existsSync(OVLADAC) ? '' : `${OVLADAC} (apt-get install webkit2gtk-driver)`,
  existsSync(PROGRAM) ? '' : `${PROGRAM} (make build)`,
  process.env.DISPLAY ? '' : 'a display (run under xvfb-run)',
].filter(Boolean);

const DANA: Schranka = {
  jmeno: 'dana',
  heslo: 'heslo-dany-4',
  zpravy: Array.from({ length: 60 }, (_, i) => ({ predmet: `Řádek ${String(i + 1).padStart(2, '0')}`, od: 'Eva <eva@example.cz>', datum: new Date(Date.UTC(2025, 3, 1) + i * 60_000) })),
};

describe('the message list in the real program', () => {
  let klicenka: Awaited<ReturnType<typeof spustKlicenku>> | undefined;
  let server: Awaited<ReturnType<typeof spustServer>> | undefined;
  let ovladac: ChildProcess | undefined;
  let domov = '';
  let driver: WebDriver | undefined;

  beforeAll(async () => {
    if (chybi.length) throw new Error(`missing: ${chybi.join(', ')}`);
    klicenka = await spustKlicenku();
    server = await spustServer([DANA]);
    domov = mkdtempSync(join(tmpdir(), 'korvelin-webdriver-seznam-'));
    const port = await volnyPort();
    ovladac = spawn(OVLADAC, [`--port=${port}`, '--host=127.0.0.1'], {
      env: { ...process.env, XDG_CONFIG_HOME: join(domov, 'config'), XDG_CACHE_HOME: join(domov, 'cache'), ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat },
      stdio: 'ignore',
    });
    const adresa = `http://127.0.0.1:${port}`;
    for (let i = 0; i < 100; i++) {
      try {
        if ((await fetch(`${adresa}/status`)).ok) break;
      } catch {
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    driver = await WebDriver.createSession(new Executor(new HttpClient(adresa)), new Capabilities({ 'webkitgtk:browserOptions': { binary: PROGRAM, args: ['--automation'] } }));
  }, 60_000);

  afterAll(async () => {
    await driver?.quit().catch(() => {});
    if (ovladac?.pid !== undefined) {
      for (const pid of spawnSync('pgrep', ['-P', String(ovladac.pid)], { encoding: 'utf8' }).stdout.split(/\s+/).filter(Boolean)) {
        try {
          process.kill(Number(pid), 'SIGTERM');
        } catch {
          // already gone
        }
      }
      ovladac.kill();
    }
    await server?.zastav();
    await klicenka?.zastav();
    if (domov) rmSync(domov, { recursive: true, force: true });
  });

  it('shows the rows in view, and Shift+click selects a range', async () => {
    const d = driver!;
    await d.wait(async () => (await d.executeScript<string | undefined>(() => document.documentElement.dataset.most)) === 'ok', 30_000);
    // The keyring's home is the program's home too: a new profile. One whose engine answers ends on the welcome screen: the engine is up.
    await d.wait(async () => (await d.executeScript(() => document.querySelector<HTMLElement>('[data-okno="hlavni"]')?.dataset.obrazovka)) === 'uvitani', 30_000);
    const port = await d.executeScript<string>(() => document.documentElement.dataset.enginePort ?? '');
    const klic = await d.executeAsyncScript<string>(function (hotovo: (k: unknown) => void) {
      void window.__KORVELIN__!.invoke('engine_klic').then(hotovo, (e: unknown) => hotovo(String(e)));
    });
    const r = await fetch(`http://127.0.0.1:${port}/api/accounts`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${klic}`, 'Content-Type': 'application/json' },
      body: JSON.stringify(server!.ucet(DANA, 'Dana')),
    });
    expect(r.ok).toBe(true);
    await d.navigate().refresh();
    await d.wait(async () => Number(await d.executeScript(() => document.querySelector('.kx-seznam')?.getAttribute('data-pocet') ?? 0)) === 50, 30_000, 'the list did not show 50 rows');
    const vDokumentu = await d.executeScript<number>(() => document.querySelectorAll('.kx-radek').length);
    expect(vDokumentu).toBeGreaterThan(5);
    expect(vDokumentu).toBeLessThan(50);
    await d.findElement(By.css('.kx-radek[data-key$="|60"]')).click();
    await d.actions().keyDown(Key.SHIFT).click(await d.findElement(By.css('.kx-radek[data-key$="|57"]'))).keyUp(Key.SHIFT).perform();
    await d.wait(async () => (await d.findElements(By.css('.kx-radek.selected'))).length === 4, 5_000, 'Shift+click did not select four rows');
  });
});
