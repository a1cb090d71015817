// The attachment list, text recognition and printing in Chromium: the shell's bridge is a double
// that reports recognised pages as the shell does, the engine's answers come from the test.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import type { BrowserContext, Page, Route } from 'playwright-core';
import { smazSlozku } from './motor';
import { spustStranku } from './servery';
import { jeChromium, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { CESTA_ZKUSEBNI, sestavZkusebniStranku } from './zkusebni_stranka';
import type {} from './zkusebni_stranka/hacky_priloh';
import type {} from './zkusebni_stranka/hacky';
import { dukazKlice } from '../motor_dvojnik';

const pripraveno = jeChromium();
let chrom: Prohlizec;
let stranka: Awaited<ReturnType<typeof spustStranku>>;
let slozka = '';
const uklid: (() => Promise<unknown> | void)[] = [];

/** The engine's text-recognition store as the page reaches it. */
interface Motor {
  strany: Map<number, string>;
  pozadavky: string[];
}

async function otevri(motor: Motor): Promise<{ page: Page; kontext: BrowserContext }> {
  const { kontext, page } = await otevriStranku(chrom.prohlizec, stranka.adresa + CESTA_ZKUSEBNI, {
    port: 1,
    klic: 'x'.repeat(64),
    odpovedi: { ocr_jazyky: ['eng'], ocr_pocet_stran: 23 },
    ocrStran: 23,
  });
  uklid.push(() => kontext.close());
  await kontext.route('http://127.0.0.1:1/**', async (route: Route) => {
    const url = new URL(route.request().url());
    const json = (x: unknown) => route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(x) });
    motor.pozadavky.push(url.pathname);
    if (url.pathname === '/api/health') return json({ ok: true, dukaz: dukazKlice('x'.repeat(64), 1, url.searchParams.get('vyzva') ?? '') });
    if (url.pathname === '/api/ocr/text') return json({ strany: [...motor.strany].map(([strana, text]) => ({ strana, text })) });
    if (url.pathname === '/api/ocr/soubor') return json({ cesta: '/tmp/korvelin-ocr/7-0.pdf' });
    if (url.pathname === '/api/ocr/strana') {
      const b = JSON.parse(route.request().postData() ?? '{}') as { strana: number; text: string };
      motor.strany.set(b.strana, b.text);
      return json({ ok: true });
    }
    if (url.pathname === '/api/ocr/uklid') return json({ ok: true });
    if (url.pathname === '/api/office-support') return json({ available: false });
    if (url.pathname === '/api/attachment') return route.fulfill({ status: 200, contentType: 'text/csv', body: 'Položka,Částka\nObčerstvení,4500\n' });
    return route.fulfill({ status: 503, contentType: 'application/json', body: '{"error":"x"}' });
  });
  await page.waitForFunction(() => window.__prilohy !== undefined);
  return { page, kontext };
}

const PDF = [{ index: 0, filename: 'sken.pdf', contentType: 'application/pdf', size: 180_000 }];
const stranyVPanelu = (page: Page) => page.locator('.kx-panel-ocr .kx-strana-ocr').evaluateAll((s) => s.map((x) => Number(x.getAttribute('data-strana'))));
const cteni = (page: Page) => page.evaluate(() => window.__prikazy.filter((p) => p.cmd === 'ocr_precti').map((p) => p.args));

describe.runIf(pripraveno)('attachments in Chromium', () => {
  beforeAll(async () => {
    slozka = await sestavZkusebniStranku();
    stranka = await spustStranku(slozka);
    chrom = await spustProhlizec();
  }, 180_000);

  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });

  afterAll(async () => {
    await chrom?.zavri();
    await stranka?.zavri();
    if (slozka) smazSlozku(slozka);
  });

  it('a 23-page PDF reads 10, then 10, offers 3; reopened it shows 20 stored pages and goes on at 21', async () => {
    const motor: Motor = { strany: new Map(), pozadavky: [] };
    const { page } = await otevri(motor);
    await page.evaluate((p) => window.__prilohy.prilohy(p), PDF);
    await page.locator('.kx-ocr', { hasText: 'Read text' }).click();
    const dalsi = page.locator('.kx-ocr-dalsi');
    await expect.poll(() => dalsi.textContent(), { timeout: 10_000 }).toBe('Read 10 more pages');
    expect(await stranyVPanelu(page)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
    expect(await page.locator('.kx-stav-ocr').textContent()).toBe('10 of 23 pages read');
    await dalsi.click();
    await expect.poll(() => dalsi.textContent(), { timeout: 10_000 }).toBe('Read 3 more pages');
    expect(await stranyVPanelu(page)).toEqual(Array.from({ length: 20 }, (_, i) => i + 1));
    expect([...motor.strany.keys()].sort((a, b) => a - b)).toEqual(Array.from({ length: 20 }, (_, i) => i + 1));
    expect(await cteni(page)).toEqual([
      { cesta: '/tmp/korvelin-ocr/7-0.pdf', od: 1, pocet: 10 },
      { cesta: '/tmp/korvelin-ocr/7-0.pdf', od: 11, pocet: 10 },
    ]);
    expect(motor.pozadavky.filter((p) => p === '/api/ocr/uklid')).toHaveLength(2);

    // the message shown again: the stored pages come at once, reading goes on after them
    await page.evaluate(() => window.__prilohy.zavri());
    await page.evaluate((p) => window.__prilohy.prilohy(p), PDF);
    await page.locator('.kx-ocr', { hasText: 'Read text' }).click();
    await expect.poll(() => page.evaluate(() => window.__prikazy.filter((p) => p.cmd === 'ocr_precti').length), { timeout: 10_000 }).toBe(3);
    expect((await cteni(page))[2]).toEqual({ cesta: '/tmp/korvelin-ocr/7-0.pdf', od: 21, pocet: 10 });
    await expect.poll(() => stranyVPanelu(page), { timeout: 10_000 }).toEqual(Array.from({ length: 23 }, (_, i) => i + 1));
    await expect.poll(() => page.locator('.kx-stav-ocr').textContent()).toBe('23 of 23 pages read');
    expect(await dalsi.count()).toBe(0);
  }, 60_000);

  it('printing a message with a script runs nothing; pictures that never load print once after 4 s', async () => {
    const { page, kontext } = await otevri({ strany: new Map(), pozadavky: [] });
    // the picture's server never answers
    await kontext.route('http://obrazky.test/**', () => new Promise(() => {}));
    await page.evaluate(() => {
      window.__utok = undefined;
      window.__prilohy.tiskniZpravu(
        { html: '<p>Ahoj</p><script>parent.__utok = 1</script><img src="x" onerror="parent.__utok = 2"><img src="http://obrazky.test/a.png" width="200">' },
        false,
      );
    });
    const start = Date.now();
    await expect.poll(() => page.evaluate(() => window.__prilohy.tisky.length), { timeout: 8000, interval: 100 }).toBe(1);
    expect(Date.now() - start).toBeGreaterThanOrEqual(3500);
    await new Promise((r) => setTimeout(r, 1500));
    expect(await page.evaluate(() => window.__prilohy.tisky.length)).toBe(1);
    expect(await page.evaluate(() => window.__utok)).toBeUndefined();
  }, 30_000);

  it('an open document preview takes the colours of a theme switched under it', async () => {
    const { page } = await otevri({ strany: new Map(), pozadavky: [] });
    await page.evaluate(() => window.__hacky.tema('light'));
    await page.evaluate(() => window.__prilohy.prilohy([{ index: 0, filename: 'prehled.csv', contentType: 'text/csv', size: 40 }]));
    await page.locator('button.kx-nahled').click();
    const telo = page.frameLocator('iframe.kx-ramec-dokumentu').locator('body');
    await expect.poll(() => telo.textContent({ timeout: 10_000 }), { timeout: 10_000 }).toContain('Občerstvení');
    const pozadi = () => telo.evaluate((b) => getComputedStyle(b).backgroundColor);
    expect(await pozadi()).toBe('rgb(255, 255, 255)');
    const tmava = await page.evaluate(() => {
      window.__hacky.tema('dark');
      return getComputedStyle(document.documentElement).getPropertyValue('--surface').trim();
    });
    await expect.poll(pozadi, { timeout: 5000 }).not.toBe('rgb(255, 255, 255)');
    // the page's own surface colour, and the document is the same one
    expect(await page.evaluate((c) => {
      const d = document.createElement('div');
      d.style.color = c;
      document.body.append(d);
      const rgb = getComputedStyle(d).color;
      d.remove();
      return rgb;
    }, tmava)).toBe(await pozadi());
    expect(await telo.textContent()).toContain('Občerstvení');
  }, 30_000);

  it('a CSV keeps its accented letters whether it was saved in UTF-8 or in Windows-1250', async () => {
    const { page } = await otevri({ strany: new Map(), pozadavky: [] });
    const utf8 = [...new TextEncoder().encode('Položka,Částka\nObčerstvení,4500\n')];
    const cp1250 = [0x4f, 0x62, 0xe8, 0x65, 0x72, 0x73, 0x74, 0x76, 0x65, 0x6e, 0xed, 0x3b, 0x34, 0x35, 0x30, 0x30, 0x0a]; // Občerstvení;4500
    for (const bajty of [utf8, cp1250]) {
      const v = await page.evaluate((b) => window.__prilohy.prevedTabulku(new Uint8Array(b).buffer as ArrayBuffer, 10_000), bajty);
      expect(v.vysledek).toContain('Občerstvení');
    }
  }, 30_000);

  it('a spreadsheet that stalls the parser is stopped by the time limit while the page keeps running', async () => {
    const { page } = await otevri({ strany: new Map(), pozadavky: [] });
    const v = await page.evaluate(() => {
      // far more cells than the parser gets through in the limit
      const radek = `${Array.from({ length: 40 }, (_, i) => `"b${i}"`).join(',')}\n`;
      const bajty = new TextEncoder().encode(radek.repeat(120_000)).buffer as ArrayBuffer;
      return window.__prilohy.prevedTabulku(bajty, 400);
    });
    expect(v.vysledek).toBe('Převod dokumentu trval příliš dlouho.');
    expect(v.ms).toBeLessThan(2000);
    // a timer every 20 ms kept firing while the worker parsed
    expect(v.ticku).toBeGreaterThanOrEqual(10);
  }, 30_000);
});
