// Mail that attacks the message view, received from a server and opened in the reading pane of
// the real program: it must not freeze the window, move the content frame, hide its own body or
// send a link past the link check.
import { describe, it, expect, beforeAll, afterAll } from 'vitest';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { By, Key, until, type WebDriver } from 'selenium-webdriver';
import { kratce } from './ovladac';
import { otevriZpravu, programSeServerem } from './se_serverem';
import { navigujiciZpravy } from '../nepratelska_posta';
import { ALENA } from '../posta_na_serveru';

const zprava = (predmet: string, html: string) =>
  [
    'From: Utocnik <zlo@utocnik.example>',
    'To: alena@example.cz',
    `Subject: ${predmet}`,
    'Date: Fri, 14 Mar 2025 10:00:00 +0000',
    `Message-ID: <${predmet.replaceAll(' ', '-')}@utocnik.example>`,
    'MIME-Version: 1.0',
    'Content-Type: text/html; charset=utf-8',
    'Content-Transfer-Encoding: base64',
    '',
    Buffer.from(html).toString('base64').replace(/.{76}/g, '$&\r\n'),
    '',
  ].join('\r\n');

// a 2 × 2 red PNG
const OBRAZEK = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEklEQVR4nGP4z8DAwMDAxMDAAAAhBAEBm/8I2wAAAABJRU5ErkJggg==', 'base64');

/** A certificate for localhost and 127.0.0.1, made for this run only. */
function certifikat(): { key: Buffer; cert: Buffer } {
  const d = mkdtempSync(join(tmpdir(), 'korvelin-https-'));
  try {
    execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=localhost',
      '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1', '-keyout', join(d, 'k.pem'), '-out', join(d, 'c.pem')], { stdio: 'pipe' });
    return { key: readFileSync(join(d, 'k.pem')), cert: readFileSync(join(d, 'c.pem')) };
  } finally {
    rmSync(d, { recursive: true, force: true });
  }
}

/** Whether the page still answers a script within a few seconds. */
async function odpovida(d: WebDriver): Promise<boolean> {
  return (await Promise.race([d.executeScript(() => 'ano'), kratce(8_000)])) === 'ano';
}

describe('hostile mail in the reading pane', () => {
  // WebKit takes the https server's own certificate the WebDriver way: the run accepts it
  const program = programSeServerem([ALENA], undefined, { acceptInsecureCerts: true });
  let server: Server;
  let https: Server;
  let host = '';
  const pozadavky: string[] = [];
  const httpsPozadavky: string[] = [];
  const vektory: { predmet: string; html: string }[] = [];
  const PREVLEK = 'Prevlek SVG';
  const OBRAZKY = 'Obrazky z webu';

  beforeAll(async () => {
    server = createServer((req, res) => {
      pozadavky.push(req.url ?? '');
      res.writeHead(200, { 'Content-Type': 'image/gif' }).end();
    });
    await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
    host = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
    navigujiciZpravy(host).forEach(({ html }, i) => vektory.push({ predmet: `Vektor ${i + 1}`, html }));
    https = createHttpsServer(certifikat(), (req, res) => {
      httpsPozadavky.push(req.url ?? '');
      res.writeHead(200, { 'Content-Type': 'image/png' }).end(OBRAZEK);
    });
    await new Promise<void>((r) => https.listen(0, '127.0.0.1', r));
    // a host our own pages may not load pictures from, so only the frame's own rules can allow it
    const obrazek = `https://localhost:${(https.address() as AddressInfo).port}/obrazek.png`;
    const prevlek = '<p>Log in:</p><div id="cil-prevlek" style="width:300px;height:40px"><svg width="300" height="40"><a href="http://192.0.2.7/prihlaseni"><rect width="300" height="40" fill="#eee"/><text x="8" y="25">www.banka.cz</text></a></svg></div>';
    await program.server.dovecot.sNim('alena', async (k) => {
      for (const v of vektory) await k.append('INBOX', zprava(v.predmet, v.html));
      await k.append('INBOX', zprava(PREVLEK, prevlek));
      await k.append('INBOX', zprava(OBRAZKY, `<p>Picture:</p><img id="cil-obrazek" src="${obrazek}" width="200" height="100" alt="picture">`));
    });
  });

  afterAll(async () => {
    for (const s of [server, https]) {
      s?.closeAllConnections();
      await new Promise((r) => (s ? s.close(() => r(null)) : r(null)));
    }
  });

  /** Opens the message, waits for its body in the frame and answers where the frame's document is. */
  async function otevri(predmet: string): Promise<void> {
    const d = program.d;
    await d.switchTo().defaultContent();
    await otevriZpravu(d, predmet);
    const ramec = await d.wait(until.elementLocated(By.css('.kx-obsah-zpravy')), 10_000);
    await d.switchTo().frame(ramec);
    await d.wait(async () => (await d.executeScript<number>(() => document.querySelectorAll('script[data-k]').length)) === 1, 10_000, 'the content frame did not get its document');
  }

  const adresaRamce = (d: WebDriver) => d.executeScript<string>(() => location.href);

  it('no vector moves the frame, loads anything or runs anything, also when its links are clicked', async () => {
    const d = program.d;
    await program.zacniVeSchrance(ALENA, 'Alena');
    for (const { predmet, html } of vektory) {
      await otevri(predmet);
      for (const cil of await d.findElements(By.css('[id^="user-content-cil"]'))) {
        await cil.click();
        await kratce(300);
      }
      await kratce(700);
      expect(await odpovida(d), predmet).toBe(true);
      expect({ predmet, adresa: await adresaRamce(d) }).toEqual({ predmet, adresa: 'korvelin://app.localhost/ramec-zpravy.html' });
      expect(await d.executeScript(() => (window as unknown as { __utok?: unknown }).__utok ?? null), html).toBeNull();
      await d.switchTo().defaultContent();
    }
    expect(pozadavky).toEqual([]);
    expect(await d.executeScript(() => (window as unknown as { __utok?: unknown }).__utok ?? null)).toBeNull();
  });

  it('form fields named after tree properties freeze nothing: hover, click and find answer', async () => {
    const d = program.d;
    const { predmet } = vektory[navigujiciZpravy(host).findIndex((v) => v.nazev === 'form fields shadowing the tree')];
    await otevri(predmet);
    const text = await d.findElement(By.css('div'));
    await d.actions().move({ origin: text }).click().perform();
    expect(await odpovida(d)).toBe(true);
    await d.switchTo().defaultContent();
    await d.findElement(By.css('.kx-pohled-zpravy h2')).click();
    await d.actions().keyDown(Key.CONTROL).sendKeys('f').keyUp(Key.CONTROL).perform();
    const pole = await d.wait(until.elementLocated(By.css('.kx-hledani input')), 5_000, 'the find bar did not open');
    await pole.sendKeys('123');
    await d.wait(async () => (await d.findElement(By.css('.kx-hledani .kx-pocitadlo')).getText()).includes('1'), 8_000, 'find did not answer');
    expect(await odpovida(d)).toBe(true);
    await pole.sendKeys(Key.ESCAPE);
  });

  it('elements named after document properties do not hide the body', async () => {
    const d = program.d;
    const { predmet } = vektory[navigujiciZpravy(host).findIndex((v) => v.nazev === 'elements shadowing the document')];
    await otevri(predmet);
    expect(await d.findElement(By.id('user-content-cil-text')).getText()).toBe('body text stays');
    await d.switchTo().defaultContent();
  });

  it('a disguised SVG link gets the same question as an ordinary one', async () => {
    const d = program.d;
    await otevri(PREVLEK);
    await d.findElement(By.id('user-content-cil-prevlek')).click();
    await d.switchTo().defaultContent();
    const otazka = await d.wait(until.elementLocated(By.css('.kx-dialog .zprava')), 10_000, 'the link went out without the question');
    expect(await otazka.getText()).toContain('192.0.2.7');
    await d.findElement(By.css('.kx-dialog .zrusit')).click();
  });

  it('blocked, no remote picture loads; after "Show images" a real https picture shows', async () => {
    const d = program.d;
    await otevri(OBRAZKY);
    await kratce(1500);
    expect(await d.executeScript(() => document.getElementById('user-content-cil-obrazek')?.getAttribute('src') ?? null)).toBeNull();
    await d.switchTo().defaultContent();
    expect(httpsPozadavky).toEqual([]);
    await d.findElement(By.css('.kx-ukaz-obrazky')).click();
    await d.wait(async () => httpsPozadavky.includes('/obrazek.png'), 10_000, 'the allowed picture was not asked for');
    const ramec = await d.wait(until.elementLocated(By.css('.kx-obsah-zpravy')), 10_000);
    await d.switchTo().frame(ramec);
    await d.wait(
      async () => (await d.executeScript<number>(() => (document.getElementById('user-content-cil-obrazek') as HTMLImageElement | null)?.naturalWidth ?? 0)) === 2,
      10_000,
      'the allowed https picture did not show',
    );
    await d.switchTo().defaultContent();
  });
});
