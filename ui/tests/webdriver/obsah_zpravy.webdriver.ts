// Hostile mail in the real program: the content document as the message view builds it, shown in
// a sandboxed frame of the program's own page in WebKitGTK, under the program's own policy.
import { describe, it, expect, beforeAll, afterAll } from 'vitest';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { JSDOM } from 'jsdom';
import { By, until, type WebDriver } from 'selenium-webdriver';
import { over, spustOvladac } from './ovladac';
import { nepratelskeZpravy } from '../nepratelska_posta';
import { otevriZpravu, programSeServerem } from './se_serverem';
import { ALENA } from '../posta_na_serveru';

// The document is built here, in Node, by the same code the page runs.
const okno = new JSDOM('').window;
Object.assign(globalThis, { DOMParser: okno.DOMParser, Node: okno.Node, Element: okno.Element, Document: okno.Document, document: okno.document, window: okno });
const { sestavDokumentZpravy, novyToken, SOUBOR_SKRIPTU } = await import('../../reading/dokument_zpravy');
const { SANDBOX_TISKU, sPolitikouTisku } = await import('../../core/tiskovy_ramec');

interface ZpravaVeStrance {
  data: Record<string, unknown>;
  zRamce: boolean;
}

declare global {
  interface Window {
    __zpravyRamce: ZpravaVeStrance[];
  }
}

const chvile = (ms: number) => new Promise((r) => setTimeout(r, ms));

describe('hostile mail in the real program', () => {
  let ovladac: Awaited<ReturnType<typeof spustOvladac>> | undefined;
  let driver: WebDriver;
  let server: Server;
  let host = '';
  let puvod = '';
  const pozadavky: string[] = [];

  beforeAll(async () => {
    over();
    server = createServer((req, res) => {
      pozadavky.push(req.url ?? '');
      res.writeHead(200, { 'Content-Type': 'image/gif' }).end();
    });
    await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
    host = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
    ovladac = await spustOvladac();
    driver = await ovladac.relace(['--automation']);
    await driver.wait(async () => (await driver.executeScript<string | undefined>(() => document.documentElement.dataset.most)) === 'ok', 30_000);
    puvod = await driver.executeScript<string>(() => location.origin);
  });

  afterAll(async () => {
    await driver?.quit().catch(() => {});
    await ovladac?.zastav();
    server?.closeAllConnections();
    await new Promise((r) => server?.close(() => r(null)));
  });

  /** Shows the document in a sandboxed frame of the program's page; answers when our script spoke. */
  async function ukaz(html: string, blokovat: boolean): Promise<string> {
    const token = novyToken();
    const dokument = sestavDokumentZpravy(html, {
      blokovat, funkce: { links: true, selection: true, find: true, menu: true, zoom: true }, barvy: null,
      texty: { brokenImage: 'broken' }, skript: puvod + SOUBOR_SKRIPTU, token,
    });
    await driver.executeScript(
      (text: string) => {
        document.getElementById('kx-test-ramec')?.remove();
        if (!window.__zpravyRamce) {
          window.__zpravyRamce = [];
          window.addEventListener('message', (e) => {
            const r = document.getElementById('kx-test-ramec') as HTMLIFrameElement | null;
            window.__zpravyRamce.push({ data: e.data, zRamce: !!r && e.source === r.contentWindow });
          });
        }
        window.__zpravyRamce.length = 0;
        const f = document.createElement('iframe');
        f.id = 'kx-test-ramec';
        f.setAttribute('sandbox', 'allow-scripts');
        f.style.cssText = 'position:fixed;left:0;top:0;width:800px;height:600px;z-index:1000;background:#fff;border:0';
        f.srcdoc = text;
        document.body.append(f);
      },
      dokument,
    );
    await driver.wait(
      async () => (await zpravy()).some((z) => z.zRamce && z.data.k === token && typeof z.data.korvelinNaSirku === 'number'),
      10_000,
      'the frame script did not run in the content frame',
    );
    return token;
  }

  const zpravy = () => driver.executeScript<ZpravaVeStrance[]>(() => window.__zpravyRamce ?? []);

  it('our frame script runs under the program policy and every hostile message stays silent and harmless', async () => {
    for (const { nazev, html } of nepratelskeZpravy(host)) {
      await ukaz(html, true);
      await driver.switchTo().frame(await driver.findElement(By.id('kx-test-ramec')));
      const vRamci = await driver.executeScript<{ utok: unknown; most: boolean; adresa: string }>(() => ({
        utok: (window as unknown as { __utok?: unknown }).__utok ?? null,
        most: '__KORVELIN__' in window || !!(window as unknown as { webkit?: { messageHandlers?: unknown } }).webkit?.messageHandlers,
        adresa: location.href,
      }));
      await driver.switchTo().defaultContent();
      expect(vRamci, nazev).toEqual({ utok: null, most: false, adresa: 'about:srcdoc' });
    }
    await chvile(1500);
    expect(pozadavky).toEqual([]);
    expect(await driver.executeScript(() => (window as unknown as { __utok?: unknown }).__utok ?? null)).toBeNull();
  });

  it('links: a data link does nothing, a web link is handed to the page with the token', async () => {
    const token = await ukaz('<p><a id="data" href="data:text/html,<b>x</b>">data</a> <a id="web" href="https://example.test/">example</a></p>', true);
    await driver.switchTo().frame(await driver.findElement(By.id('kx-test-ramec')));
    await driver.findElement(By.id('user-content-data')).click();
    await chvile(300);
    await driver.findElement(By.id('user-content-web')).click();
    await driver.switchTo().defaultContent();
    await driver.wait(async () => (await zpravy()).some((z) => 'korvelinOpen' in z.data), 5000, 'the web link was not reported');
    const otevreni = (await zpravy()).filter((z) => 'korvelinOpen' in z.data);
    expect(otevreni).toEqual([{ zRamce: true, data: { k: token, korvelinOpen: 'https://example.test/', korvelinOpenText: 'example' } }]);
    await driver.switchTo().frame(await driver.findElement(By.id('kx-test-ramec')));
    expect(await driver.executeScript(() => location.href)).toBe('about:srcdoc');
    await driver.switchTo().defaultContent();
  });

  it('a meta refresh does not move the frame, and pictures load only when not blocked', async () => {
    await ukaz(`<meta http-equiv="refresh" content="0;url=${host}/pryc"><p>stay</p>`, true);
    await chvile(1500);
    expect(pozadavky).toEqual([]);
    await ukaz(`<img src="${host}/povoleno.png" width="600">`, false);
    await driver.wait(async () => pozadavky.includes('/povoleno.png'), 5000, 'an allowed picture did not load');
  });

  it('whatever a frame\'s own document asks, the program moves it neither to a data page nor to one of our pages', async () => {
    pozadavky.length = 0;
    const cile = [`data:text/html,<img src=${host}/z-data>`, `${puvod}/index.html`, `${puvod}/ramec-zpravy.html`];
    for (const cil of cile) {
      await driver.executeScript(
        (cil: string) => {
          document.getElementById('kx-test-ramec')?.remove();
          const f = document.createElement('iframe');
          f.id = 'kx-test-ramec';
          f.setAttribute('sandbox', 'allow-scripts');
          f.srcdoc = `<meta http-equiv="refresh" content="0;url=${cil}"><p>stay</p>`;
          document.body.append(f);
        },
        cil,
      );
      await chvile(1500);
      await driver.switchTo().frame(await driver.findElement(By.id('kx-test-ramec')));
      const stav = await driver.executeScript<{ nase: boolean; data: boolean }>(() => ({ nase: !!document.getElementById('app') || '__KORVELIN__' in window, data: location.protocol === 'data:' }));
      await driver.switchTo().defaultContent();
      expect({ cil, ...stav }).toEqual({ cil, nase: false, data: false });
    }
    expect(pozadavky).toEqual([]);
  });

  it('clicks on SVG links and image-map areas are checked like any link, even when the document was never cleaned', async () => {
    const token = novyToken();
    const data = 'data:text/html,<b>x</b>';
    const body =
      `<div id="svg" style="width:200px;height:40px"><svg width="200" height="40"><a href="${data}"><rect width="200" height="40"/></a></svg></div>` +
      `<img id="mapa" src="data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7" width="200" height="40" usemap="#m"><map name="m"><area shape="rect" coords="0,0,200,40" href="${data}"></map>` +
      `<div id="web" style="width:200px;height:40px"><svg width="200" height="40"><a href="https://example.test/svg"><rect width="200" height="40" fill="#ddd"/><text y="20">svg text</text></a></svg></div>`;
    const dokument = sestavDokumentZpravy('', {
      blokovat: true, funkce: { links: true }, barvy: null, texty: { brokenImage: 'broken' }, skript: puvod + SOUBOR_SKRIPTU, token,
    }).replace('</body>', `${body}</body>`);
    await driver.executeScript(
      (text: string) => {
        document.getElementById('kx-test-ramec')?.remove();
        window.__zpravyRamce.length = 0;
        const f = document.createElement('iframe');
        f.id = 'kx-test-ramec';
        f.setAttribute('sandbox', 'allow-scripts');
        f.style.cssText = 'position:fixed;left:0;top:0;width:800px;height:600px;z-index:1000;background:#fff;border:0';
        f.srcdoc = text;
        document.body.append(f);
      },
      dokument,
    );
    await chvile(500);
    await driver.switchTo().frame(await driver.findElement(By.id('kx-test-ramec')));
    for (const id of ['svg', 'mapa', 'web']) {
      const prvek = await driver.findElement(By.id(id));
      await driver.actions().move({ origin: prvek }).click().perform();
      await chvile(300);
    }
    expect(await driver.executeScript(() => location.href)).toBe('about:srcdoc');
    await driver.switchTo().defaultContent();
    const otevreni = (await zpravy()).filter((z) => 'korvelinOpen' in z.data);
    expect(otevreni).toEqual([{ zRamce: true, data: { k: token, korvelinOpen: 'https://example.test/svg', korvelinOpenText: 'svg text' } }]);
  });

  it('a print frame of each hostile message loads nothing, and our page can reach its print dialog', async () => {
    await driver.executeScript(() => document.getElementById('kx-test-ramec')?.remove());
    pozadavky.length = 0;
    for (const { nazev, html } of nepratelskeZpravy(host)) {
      const list = sPolitikouTisku(`<html><head><title>t</title></head><body>${html}</body></html>`, true);
      const vysledek = await driver.executeAsyncScript<string>(
        (text: string, sandbox: string, hotovo: (v: string) => void) => {
          document.getElementById('kx-test-tisk')?.remove();
          const f = document.createElement('iframe');
          f.id = 'kx-test-tisk';
          f.setAttribute('sandbox', sandbox);
          f.srcdoc = text;
          f.addEventListener('load', () => hotovo(typeof f.contentWindow?.print === 'function' && f.contentDocument ? 'ok' : 'bez tisku'), { once: true });
          document.body.append(f);
        },
        list,
        SANDBOX_TISKU,
      );
      expect(vysledek, nazev).toBe('ok');
    }
    await chvile(1500);
    expect(pozadavky).toEqual([]);
    expect(await driver.executeScript(() => (window as unknown as { __utok?: unknown }).__utok ?? null)).toBeNull();
  });
});

describe('a link in a real message', () => {
  const program = programSeServerem([ALENA]);
  const PREDMET = 'Ověření účtu';

  beforeAll(async () => {
    const zprava = [
      'From: Banka <info@banka.example>',
      'To: alena@example.cz',
      `Subject: =?UTF-8?B?${Buffer.from(PREDMET).toString('base64')}?=`,
      'Date: Fri, 14 Mar 2025 10:00:00 +0000',
      'Message-ID: <odkaz-1@banka.example>',
      'MIME-Version: 1.0',
      'Content-Type: text/html; charset=utf-8',
      '',
      '<html><body><p>Přihlaste se na <a id="odkaz" href="http://192.0.2.7/prihlaseni">www.banka.cz</a> do zítřka.</p><p>Konec.</p></body></html>',
      '',
    ].join('\r\n');
    await program.server.dovecot.sNim('alena', (k) => k.append('INBOX', zprava));
  });

  it('resting the pointer on a disguised link shows where it really goes, with the warning; leaving the frame hides it', async () => {
    const d = program.d;
    await program.zacniVeSchrance(ALENA, 'Alena');
    await otevriZpravu(d, PREDMET);
    const ramec = await d.wait(until.elementLocated(By.css('.kx-obsah-zpravy')), 10_000);
    await d.switchTo().frame(ramec);
    const odkaz = await d.wait(until.elementLocated(By.id('user-content-odkaz')), 10_000, 'the link did not show in the frame');
    await d.actions().move({ origin: odkaz }).perform();
    await d.switchTo().defaultContent();
    await d.wait(until.elementLocated(By.css('.kx-bublina-odkazu')), 10_000, 'no bubble over the link');
    const obsah = await d.executeScript<{ adresa: string; host: string; pozor: string; uvnitr: boolean }>(() => {
      const b = document.querySelector('.kx-bublina-odkazu')!;
      const r = b.getBoundingClientRect();
      const t = document.querySelector('.kx-telo')!.getBoundingClientRect();
      return {
        adresa: b.querySelector('.adresa')?.textContent ?? '',
        host: b.querySelector('.adresa b')?.textContent ?? '',
        pozor: b.querySelector('.pozor')?.textContent ?? '',
        // within the message area and above the window's bottom edge
        uvnitr: r.left >= t.left && r.right <= t.right && r.bottom <= Math.min(t.bottom, window.innerHeight),
      };
    });
    expect(obsah).toEqual({ adresa: 'http://192.0.2.7/prihlaseni', host: '192.0.2.7', pozor: expect.stringContaining('www.banka.cz'), uvnitr: true });

    await d.actions().move({ origin: await d.findElement(By.css('.kx-pohled-zpravy h2')) }).perform();
    await d.wait(async () => (await d.findElements(By.css('.kx-bublina-odkazu'))).length === 0, 5_000, 'the bubble stayed after the pointer left');
  });
});

describe('a long message in the real program', () => {
  const program = programSeServerem([ALENA]);
  const PREDMET = 'Dlouhy newsletter';
  const RADKU = 4000;

  beforeAll(async () => {
    // one wrapping table, as newsletters are made: slices past the first continue in a like table
    const radky = Array.from({ length: RADKU }, (_, i) => `<tr><td class="radek">Radek ${i + 1} <b>lorem ipsum dolor sit amet</b></td></tr>`).join('\n');
    const html =
      `<html><body><table width="600" id="obal"><tbody>${radky}` +
      '<tr><td>Late address www.example.test/pozde and <img src="x" onerror="window.__utok=1"> a picture</td></tr>' +
      '<tr><td id="konec">THE END</td></tr></tbody></table></body></html>';
    const zprava = [
      'From: Novinky <news@example.test>', 'To: alena@example.cz', `Subject: ${PREDMET}`, 'Date: Fri, 14 Mar 2025 10:00:00 +0000',
      'Message-ID: <dlouhy-1@example.test>', 'MIME-Version: 1.0', 'Content-Type: text/html; charset=utf-8', 'Content-Transfer-Encoding: base64', '',
      Buffer.from(html).toString('base64').replace(/.{76}/g, '$&\r\n'), '',
    ].join('\r\n');
    await program.server.dovecot.sNim('alena', (k) => k.append('INBOX', zprava));
  });

  it('shows its beginning, and on request the rest slice by slice: every row, links found, nothing run', async () => {
    const d = program.d;
    await program.zacniVeSchrance(ALENA, 'Alena');
    await otevriZpravu(d, PREDMET);
    const ramec = await d.wait(until.elementLocated(By.css('.kx-obsah-zpravy')), 10_000);
    await d.wait(until.elementLocated(By.css('.kx-dlouha-zprava button')), 10_000, 'no offer of the whole message');
    await d.switchTo().frame(ramec);
    await d.wait(until.elementLocated(By.css('td.radek')), 10_000, 'the beginning did not show in the frame');
    expect(await d.findElements(By.id('user-content-konec'))).toHaveLength(0);
    await d.switchTo().defaultContent();

    await d.findElement(By.css('.kx-dlouha-zprava button')).click();
    await d.wait(async () => (await d.executeScript<string | null>(() => document.querySelector<HTMLElement>('.kx-obsah-zpravy')?.dataset.cely ?? null)) === '1', 60_000, 'the rest did not reach the frame');
    expect(await d.findElements(By.css('.kx-dlouha-zprava'))).toHaveLength(0);
    // the same frame took the rest
    expect(await d.findElement(By.css('.kx-obsah-zpravy')).then((r) => r.getId())).toBe(await ramec.getId());
    await d.switchTo().frame(ramec);
    expect(await d.findElement(By.id('user-content-konec')).getText()).toBe('THE END');
    expect(await d.findElements(By.css('td.radek'))).toHaveLength(RADKU);
    expect(await d.findElements(By.css('.kx-cast'))).not.toHaveLength(0);
    const odkaz = await d.findElements(By.css('.kx-cast a[href="http://www.example.test/pozde"]'));
    expect(odkaz, 'an address in a later slice is made a link').toHaveLength(1);
    await d.switchTo().defaultContent();
    await chvile(500);
    expect(await d.executeScript(() => (window as unknown as { __utok?: unknown }).__utok ?? null)).toBeNull();
  });
});
