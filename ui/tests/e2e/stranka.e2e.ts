// The built page in Debian's Chromium with a stand-in bridge and the real engine.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { existsSync, mkdtempSync } from 'node:fs';
import { createServer, type Server, type Socket } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor, type Motor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { vlozMostDoStranky, type NastaveniMostu, type ZaznamPrikazu } from './most_v_prohlizeci';
import { volnyPort } from '../motor_dvojnik';

const CHROMIUM = process.env.KORVELIN_CHROMIUM ?? '/usr/bin/chromium';
const DIST = join(KOREN, 'ui/dist');
// This network is closed: nothing of the browser's own may reach out.
const PRIZNAKY = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];
const HLAVNI = '[data-okno="hlavni"]';
// Run on purpose, so a missing piece fails with what to do instead of passing as skipped.
const chybi = [
  existsSync(CHROMIUM) ? '' : `${CHROMIUM} (apt-get install chromium)`,
  existsSync(join(DIST, 'index.html')) ? '' : `${DIST} (npm run build)`,
  jeMotor() ? '' : 'the engine and its Node runtime (make build)',
].filter(Boolean);

let prohlizec: Browser;
let profil = '';
let stranka: Awaited<ReturnType<typeof spustStranku>>;
const uklid: (() => Promise<unknown> | void)[] = [];

async function otevri(n: NastaveniMostu): Promise<{ kontext: BrowserContext; page: Page }> {
  const kontext = await prohlizec.newContext();
  uklid.push(() => kontext.close());
  await kontext.addInitScript(vlozMostDoStranky, n);
  const page = await kontext.newPage();
  await page.goto(stranka.adresa + '/');
  return { kontext, page };
}

/** The engine behind the relay the page talks to. */
async function motorSPrevadecem(klic = novyKlic()) {
  const motor = await spustMotor({ port: await volnyPort(), klic });
  const prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
  uklid.push(() => prevadec.zavri(), () => motor.zabij(), () => smazSlozku(motor.data));
  return { motor, prevadec };
}

const prikazy = (page: Page) => page.evaluate(() => window.__prikazy) as Promise<ZaznamPrikazu[]>;

describe('the page in Chromium', () => {
  beforeAll(async () => {
    if (chybi.length) throw new Error(`missing: ${chybi.join(', ')}`);
    profil = mkdtempSync(join(tmpdir(), 'korvelin-e2e-chromium-'));
    // Only the listed switches, a new empty profile, and the pipe Playwright talks over.
    prohlizec = await chromium.launch({
      executablePath: CHROMIUM,
      ignoreDefaultArgs: true,
      args: [...PRIZNAKY, `--user-data-dir=${profil}`, '--remote-debugging-pipe', 'about:blank'],
    });
    stranka = await spustStranku(DIST);
  });

  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });

  afterAll(async () => {
    await prohlizec?.close();
    await stranka?.zavri();
    if (profil) smazSlozku(profil);
  });

  // Refused at once, or accepted and never answered: either way the start waits its 10 s.
  const bezMotoru: [string, () => Promise<{ port: number; zavri: () => Promise<void> }>][] = [
    ['nothing listens', async () => ({ port: await volnyPort(), zavri: async () => {} })],
    [
      'a listener never answers',
      async () => {
        const spojeni = new Set<Socket>();
        const s: Server = createServer((z) => void spojeni.add(z));
        await new Promise<void>((r) => s.listen(0, '127.0.0.1', r));
        const port = (s.address() as { port: number }).port;
        return {
          port,
          zavri: () => {
            for (const z of spojeni) z.destroy();
            return new Promise<void>((r) => s.close(() => r()));
          },
        };
      },
    ],
  ];
  it.each(bezMotoru)('without an engine (%s) the main view mounts at once and reports ready', async (_, priprav) => {
    const cil = await priprav();
    uklid.push(() => cil.zavri());
    const { page } = await otevri({ port: cil.port, klic: novyKlic() });
    await page.waitForSelector(HLAVNI, { timeout: 20_000 });
    // well before the 10 s the health wait gives a silent engine
    expect(await page.evaluate(() => performance.now())).toBeLessThan(9_500);
    await page.waitForFunction(() => window.__prikazy.some((p) => p.cmd === 'app_ready'));
    const hlaseni = (await prikazy(page)).filter((p) => p.cmd === 'app_ready');
    expect(hlaseni.every((p) => p.hlavniPripojena)).toBe(true);
  });

  it("an engine's layout that differs from local storage reloads the page once and takes the engine's", async () => {
    const { motor, prevadec } = await motorSPrevadecem();
    await motor.api('/api/volby', { method: 'PUT', body: JSON.stringify({ klic: 'korvelin.layout', hodnota: 'bottom' }) });
    const { page } = await otevri({ port: prevadec.port, klic: motor.klic, ulozisteNaStartu: { 'korvelin.layout': 'side' } });
    await page.waitForFunction(() => window.__prikazy.some((p) => p.cmd === 'app_ready'), null, { timeout: 20_000 });
    // time for a second, wrong reload to show
    await page.waitForTimeout(1_500);
    expect(await page.evaluate(() => sessionStorage.getItem('e2e.nacteni'))).toBe('2');
    expect(await page.evaluate(() => localStorage.getItem('korvelin.layout'))).toBe('bottom');
    expect(await page.locator(HLAVNI).count()).toBe(1);
    expect(await motor.api('/api/volby')).toMatchObject({ 'korvelin.layout': 'bottom' });
  });

  it('the start asks the engine for health, the accounts, the summary and the outbox once each, focus events or not', async () => {
    const { motor, prevadec } = await motorSPrevadecem();
    const { page } = await otevri({ port: prevadec.port, klic: motor.klic });
    // the shell raising the window while the start loads; a focus after the start rightly reloads,
    // so they stop once the start has shown its screen
    await page.evaluate(() => {
      const zvedni = () => {
        if (document.querySelector('[data-obrazovka="uvitani"]')) return;
        window.dispatchEvent(new Event('focus'));
        setTimeout(zvedni, 20);
      };
      zvedni();
    });
    await page.waitForSelector(`${HLAVNI}[data-obrazovka="uvitani"]`, { timeout: 20_000 });
    // past the second ready signal, when the shell raises the window once more
    await page.waitForFunction(() => window.__prikazy.filter((p) => p.cmd === 'app_ready').length >= 2, null, { timeout: 20_000 });
    await page.waitForTimeout(500);
    const pocet = (cesta: string) => prevadec.zaznam.filter((z) => z.metoda === 'GET' && z.cesta === cesta).length;
    expect(['/api/health', '/api/accounts', '/api/unified/summary', '/api/odesilane'].map(pocet)).toEqual([1, 1, 1, 1]);
  });

  it('two theme changes within 400 ms reach the engine as one write of the second', async () => {
    const { motor, prevadec } = await motorSPrevadecem();
    const { page } = await otevri({ port: prevadec.port, klic: motor.klic });
    await page.waitForFunction(() => window.__prikazy.some((p) => p.cmd === 'app_ready'), null, { timeout: 20_000 });
    // the start has taken the engine's preferences: the view left its start screen
    await page.waitForSelector(`${HLAVNI}[data-obrazovka="uvitani"]`, { timeout: 20_000 });
    const od = Date.now();
    await page.evaluate(
      () =>
        new Promise<void>((hotovo) => {
          localStorage.setItem('korvelin.theme', 'dark');
          setTimeout(() => {
            localStorage.setItem('korvelin.theme', 'teal');
            hotovo();
          }, 150);
        }),
    );
    await expect.poll(() => motor.api('/api/volby'), { timeout: 5_000 }).toMatchObject({ 'korvelin.theme': 'teal' });
    await page.waitForTimeout(800);
    const zapisy = prevadec.zaznam.filter((z) => z.cas >= od && z.metoda === 'PUT' && z.cesta.startsWith('/api/volby'));
    expect(zapisy.map((z) => JSON.parse(z.telo))).toEqual([{ klic: 'korvelin.theme', hodnota: 'teal' }]);
  });

  it('with a key the engine refuses, the start gives up after its health tries: the not-responding screen, no banner', async () => {
    const { prevadec } = await motorSPrevadecem();
    const { page } = await otevri({ port: prevadec.port, klic: novyKlic() });
    await page.waitForSelector(`${HLAVNI}[data-obrazovka="neodpovida"]`, { timeout: 120_000 });
    expect(await page.locator('.kx-pruh').count()).toBe(0);
    await expect(page.locator('.kx-uvod h1').textContent()).resolves.toBe("The mail service isn't responding");
    // refused, never reported as an engine that is down
    expect(await page.locator('.kx-hlaska').count()).toBe(0);
    expect(prevadec.zaznam.filter((z) => z.cesta.startsWith('/api/health')).length).toBeGreaterThanOrEqual(120);
  }, 150_000);
});
