// Hostile mail in Chromium: the content frame and replies built from it, served under the product's
// own content security policy, with a listener on the loopback address that counts every request
// the mail manages to make.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import type { Frame, Page } from 'playwright-core';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { KOREN, smazSlozku } from './motor';
import { spustStranku } from './servery';
import { jeChromium, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { CESTA_ZKUSEBNI, sestavZkusebniStranku } from './zkusebni_stranka';
import type {} from './zkusebni_stranka/obsah';
import { nepratelskeZpravy } from '../nepratelska_posta';

/**
 * The policy the program serves its pages with, read from where it is compiled in: the one of all
 * pages, or of the page at `cesta` when it has its own, for pages served from `puvod`.
 */
export function cspProduktu(cesta = '', puvod = 'korvelin://app.localhost'): string {
  const zdroj = readFileSync(join(KOREN, 'ui/config/konfigurace.cpp'), 'utf8');
  const vlastni = cesta ? new RegExp(`content_security_policy_by_path\\["${cesta}"\\]\\s*=\\s*((?:\\s*"[^"]*")+)\\s*;`).exec(zdroj) : null;
  const usek = vlastni ?? /content_security_policy\s*=\s*((?:\s*"[^"]*")+)\s*;/.exec(zdroj);
  if (!usek) throw new Error('the content security policy was not found in konfigurace.cpp');
  return [...usek[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]).join('').replaceAll('korvelin://app.localhost', puvod);
}

interface Naslouchac {
  host: string;
  pozadavky: string[];
  zavri: () => Promise<void>;
}

async function spustNaslouchace(): Promise<Naslouchac> {
  const pozadavky: string[] = [];
  const server: Server = createServer((req, res) => {
    pozadavky.push(req.url ?? '');
    res.writeHead(200, { 'Content-Type': 'image/gif', 'Access-Control-Allow-Origin': '*' }).end();
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const port = (server.address() as AddressInfo).port;
  return {
    host: `http://127.0.0.1:${port}`,
    pozadavky,
    zavri: () => {
      server.closeAllConnections();
      return new Promise((r) => server.close(() => r()));
    },
  };
}

const pripraveno = jeChromium();
let chrom: Prohlizec;
let stranka: Awaited<ReturnType<typeof spustStranku>>;
let slozka = '';
let naslouchac: Naslouchac;
const uklid: (() => Promise<unknown> | void)[] = [];

async function otevri(): Promise<Page> {
  const { kontext, page } = await otevriStranku(chrom.prohlizec, stranka.adresa + CESTA_ZKUSEBNI, { port: 1, klic: 'x'.repeat(64) });
  uklid.push(() => kontext.close());
  await page.waitForFunction(() => window.__obsah !== undefined);
  return page;
}

async function ramecZpravy(page: Page): Promise<Frame> {
  await page.waitForFunction(() => window.__obsah.zpravy.some((z) => z.druh === 'naSirku'), undefined, { timeout: 10_000 });
  const f = page.frames().find((r) => r !== page.mainFrame());
  if (!f) throw new Error('no content frame');
  return f;
}

const chvile = (ms: number) => new Promise((r) => setTimeout(r, ms));

describe.runIf(pripraveno)('hostile mail in Chromium', () => {
  beforeAll(async () => {
    slozka = await sestavZkusebniStranku();
    // the frame page runs under its own policy, named for this server's origin
    stranka = await spustStranku(slozka, (cesta) => ({ 'Content-Security-Policy': cspProduktu(cesta, stranka.adresa) }));
    chrom = await spustProhlizec();
    naslouchac = await spustNaslouchace();
  }, 180_000);

  afterEach(async () => {
    for (const u of uklid.splice(0).reverse()) await u();
    naslouchac.pozadavky.length = 0;
  });

  afterAll(async () => {
    await chrom?.zavri();
    await stranka?.zavri();
    await naslouchac?.zavri();
    if (slozka) smazSlozku(slozka);
  });

  it('a reply built from each hostile message runs nothing and loads nothing in an editable area of our page', async () => {
    const page = await otevri();
    for (const { nazev, html } of nepratelskeZpravy(naslouchac.host)) {
      await page.evaluate((h) => window.__obsah.odpovez(h), html);
    }
    await chvile(1500);
    const nalez = await page.evaluate(() => {
      const editory = [...document.querySelectorAll('#kx-test-editor')];
      const spatne: string[] = [];
      for (const e of editory)
        for (const p of e.querySelectorAll('*')) {
          if (/^(script|style|iframe|video|audio|object|embed|link|meta|base|svg|math)$/.test(p.localName)) spatne.push(p.localName);
          for (const a of p.attributes) if (/^on/i.test(a.name)) spatne.push(`${p.localName}[${a.name}]`);
        }
      return { editoru: editory.length, spatne, utok: window.__utok ?? null };
    });
    expect(nalez.editoru).toBe(nepratelskeZpravy('x').length);
    expect(nalez.spatne).toEqual([]);
    expect(nalez.utok).toBeNull();
    expect(naslouchac.pozadavky).toEqual([]);
  });

  it('with blocking on, the content frame makes no request for any hostile message and runs none of its code', async () => {
    const page = await otevri();
    for (const { nazev, html } of nepratelskeZpravy(naslouchac.host)) {
      await page.evaluate(([h]) => window.__obsah.ukaz(h, true), [html]);
      const ramec = await ramecZpravy(page);
      await chvile(300);
      expect(await ramec.evaluate(() => (window as Window).__utok ?? null), nazev).toBeNull();
    }
    await chvile(1500);
    expect(naslouchac.pozadavky).toEqual([]);
    expect(await page.evaluate(() => window.__utok ?? null)).toBeNull();
  });

  it('with blocking off, pictures load: the listener is reachable, so silence above means blocked', async () => {
    const page = await otevri();
    await page.evaluate((h) => window.__obsah.ukaz(`<img src="${h}/povoleno.png" width="600">`, false), naslouchac.host);
    await ramecZpravy(page);
    await expect.poll(() => naslouchac.pozadavky, { timeout: 5000 }).toContain('/povoleno.png');
  });

  it('a blocked 1×1 pixel leaves no box; a large picture shows a box with its text', async () => {
    const page = await otevri();
    await page.evaluate(
      (h) => window.__obsah.ukaz(`<p>x</p><img id="px" src="${h}/p.gif" width="1" height="1"><img id="velky" src="${h}/v.png" width="600" alt="Photo">`, true),
      naslouchac.host,
    );
    const ramec = await ramecZpravy(page);
    const rozmery = await ramec.evaluate(() =>
      ['px', 'velky'].map((id) => {
        // the frame prefixes every id of a message, so none can stand for a property of its document
        const p = document.getElementById(`user-content-${id}`);
        if (!p) return null;
        const r = p.getBoundingClientRect();
        return { w: r.width, h: r.height, okraj: getComputedStyle(p).borderTopStyle };
      }),
    );
    expect(rozmery[0]).toBeNull();
    expect(rozmery[1]!.h).toBeGreaterThanOrEqual(44);
    expect(rozmery[1]!.okraj).toBe('dashed');
  });

  it('a meta refresh does not move the frame away', async () => {
    const page = await otevri();
    await page.evaluate((h) => window.__obsah.ukaz(`<meta http-equiv="refresh" content="0;url=${h}/pryc"><p>stay</p>`, true), naslouchac.host);
    const ramec = await ramecZpravy(page);
    await chvile(1500);
    expect(ramec.url()).toBe(`${stranka.adresa}/ramec-zpravy.html`);
    expect(await ramec.evaluate(() => document.body.textContent)).toContain('stay');
    expect(naslouchac.pozadavky).toEqual([]);
  });

  it('links: a web link reaches the opener, a data link and dangling markup never do', async () => {
    const page = await otevri();
    await page.evaluate(
      (h) =>
        window.__obsah.ukaz(
          `<p><a id="web" href="https://example.test/">example.test</a> <a id="data" href="data:text/html,<b>x</b>">data</a> see www.example.test/a.</p><img src='${h}/dangling?`,
          true,
        ),
      naslouchac.host,
    );
    const ramec = await ramecZpravy(page);
    await ramec.click('#user-content-data');
    await chvile(300);
    await ramec.click('#user-content-web');
    await page.waitForFunction(() => window.__prikazy.some((p) => p.cmd === 'plugin:opener|open_url'));
    const otevreno = await page.evaluate(() => window.__prikazy.filter((p) => p.cmd === 'plugin:opener|open_url').map((p) => p.args));
    expect(otevreno).toEqual([{ url: 'https://example.test/' }]);
    expect(ramec.url()).toBe(`${stranka.adresa}/ramec-zpravy.html`);
    // a plain address became a link without its final full stop
    expect(await ramec.evaluate(() => [...document.querySelectorAll('a')].map((a) => a.getAttribute('href')))).toEqual([
      'https://example.test/', null, 'http://www.example.test/a',
    ]);
    expect(naslouchac.pozadavky).toEqual([]);
  });

  it("the link bubble of an event card too long for the window sits inside the card's scrolling box", async () => {
    const page = await otevri();
    const popis = `Agenda: https://intranet.example.test/agenda\n${'Další bod programu.\n'.repeat(80)}`;
    await page.evaluate((description) => window.__obsah.karta({ id: 1, summary: 'Porada', start: Date.UTC(2026, 11, 18, 9), description, source: 'invite' }), popis);
    const karta = page.locator('[data-testid="karta-udalosti"]');
    expect(await karta.evaluate((k) => k.scrollHeight > k.clientHeight)).toBe(true);
    await karta.locator('a[href="https://intranet.example.test/agenda"]').hover();
    const bublina = page.locator('.kx-bublina-odkazu');
    await bublina.waitFor();
    const [b, k] = [await bublina.boundingBox(), await karta.boundingBox()];
    // 8 px above the card's bottom edge and from its left edge, not down at the window's bottom
    expect(Math.round(k!.y + k!.height - (b!.y + b!.height))).toBe(8);
    expect(Math.round(b!.x - k!.x)).toBe(8);
  });

  it('a print frame of each hostile message runs nothing and loads nothing, and our page can print it', async () => {
    const page = await otevri();
    for (const { nazev, html } of nepratelskeZpravy(naslouchac.host)) {
      expect(await page.evaluate((h) => window.__obsah.tisk(h), html), nazev).toBe(true);
    }
    await chvile(1500);
    expect(naslouchac.pozadavky).toEqual([]);
    expect(await page.evaluate(() => window.__utok ?? null)).toBeNull();
  });

  it('find marks matches and answers with their count', async () => {
    const page = await otevri();
    await page.evaluate(() => window.__obsah.ukaz('<p>alpha beta Alpha</p><p>al<b>pha</b></p>', true));
    await ramecZpravy(page);
    await page.evaluate(() => window.__obsah.najdi('alpha'));
    await page.waitForFunction(() => window.__obsah.zpravy.some((z) => z.druh === 'nalez'));
    expect(await page.evaluate(() => window.__obsah.zpravy.find((z) => z.druh === 'nalez'))).toEqual({ druh: 'nalez', count: 2, index: 1 });
  });
});
