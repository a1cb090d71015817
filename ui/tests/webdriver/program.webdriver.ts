// The real program, its shell and its engine, driven through WebKitWebDriver.
import { describe, it, expect, beforeAll, afterAll } from 'vitest';
import type { WebDriver } from 'selenium-webdriver';
import { kratce, over, spustOvladac } from './ovladac';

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

  it('the main window mounts, shows the engine connected, and a preference set in the page reaches the engine', async () => {
    const d = driver!;
    await d.wait(async () => (await koren(d)).most === 'ok', 30_000, 'the page did not reach the shell');
    const stav = await koren(d);
    portMotoru = stav.enginePort;
    expect(stav.enginePort).toMatch(/^\d+$/);
    expect(stav.engineKlic).toBe('platny');

    const motor = await d.wait(async () => {
      const e = await d.executeScript<string | null>(() => document.querySelector('#kx-stav-motoru')?.getAttribute('data-motor') ?? null);
      return e === 'pripojeno' ? e : null;
    }, 30_000, 'the engine is not shown as connected');
    expect(motor).toBe('pripojeno');
    expect(await d.executeScript(() => document.querySelector('[data-okno="hlavni"]') !== null)).toBe(true);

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
