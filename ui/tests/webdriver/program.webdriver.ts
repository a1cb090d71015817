// The real program, its shell and its engine, driven through WebKitWebDriver.
import { describe, it, expect, beforeAll, afterAll } from 'vitest';
import type { WebDriver } from 'selenium-webdriver';
import { kratce, koren, over, pockejNaKonecMotoru, spustOvladac } from './ovladac';
import { programSeServerem } from './se_serverem';
import { ALENA } from '../posta_na_serveru';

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

describe('the real program reading a mail server', () => {
  const program = programSeServerem([ALENA]);

  it("shows the account's INBOX rows, and opening one marks it seen on the server after the delay", async () => {
    const d = program.d;
    await program.zacniVeSchrance(ALENA, 'Alena');
    const predmety = () =>
      d.executeScript<string[]>(() => [...document.querySelectorAll('.kx-seznam .kx-radek .predmet')].map((e) => e.textContent ?? ''));
    await d.wait(async () => (await predmety()).length === ALENA.zpravy.length, 30_000, 'the INBOX rows did not show');
    expect(await predmety()).toEqual(ALENA.zpravy.map((z) => z.predmet).reverse());

    const predmet = ALENA.zpravy[1].predmet;
    expect(await program.server.priznaky('alena', predmet)).not.toContain('\\Seen');
    await d.executeScript((p: string) => {
      const radek = [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((r) => r.textContent?.includes(p));
      radek?.click();
    }, predmet);
    await d.wait(
      async () => (await d.executeScript<string | null>(() => document.querySelector('.kx-pohled-zpravy h2')?.textContent ?? null)) === predmet,
      10_000,
      'the message did not open',
    );
    await expect.poll(() => program.server.priznaky('alena', predmet), { timeout: 10_000 }).toContain('\\Seen');
    const neprectene = await d.executeScript<number>(() => document.querySelectorAll('.kx-seznam .kx-radek.unread').length);
    expect(neprectene).toBe(ALENA.zpravy.length - 1);
  });
});
