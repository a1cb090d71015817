// The path a new user takes in the real program: one account, the Inbox, a message, a reply with a
// picture pasted from the system clipboard, sent through SMTP and kept in Sent.
import { describe, it, expect } from 'vitest';
import { By, Key, until, type WebDriver } from 'selenium-webdriver';
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { crc32, deflateSync } from 'node:zlib';
import { ALENA } from '../posta_na_serveru';
import { programSeServerem, velikostOkna } from './se_serverem';

const require = createRequire(import.meta.url);
const { spustSink } = require('../../../engine/test/smtp_sink.cjs') as {
  spustSink: (v: { uzivatel: string; heslo: string }) => Promise<{ stav: { zpravy: { raw: string }[] }; port: number; zastav: () => Promise<void> }>;
};
const { simpleParser } = require('../../../engine/node_modules/mailparser') as {
  simpleParser: (raw: string) => Promise<{ text?: string; subject?: string; attachments: { filename?: string; contentType: string; size: number }[] }>;
};

const ADRESA = `${ALENA.jmeno}@example.cz`;
// any real picture; the shell hands it over re-encoded as PNG
const OBRAZEK = fileURLToPath(new URL('../../public/favicon.png', import.meta.url));

/** A process that owns the X clipboard with the picture, as a screenshot tool leaves it. */
async function obrazekDoSchranky(slozka: string, obrazek = OBRAZEK): Promise<ChildProcess> {
  const zdroj = fileURLToPath(new URL('./schranka_obrazek.c', import.meta.url));
  const program = join(slozka, 'schranka_obrazek');
  const gtk = spawnSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0'], { encoding: 'utf8' }).stdout.trim().split(/\s+/);
  const preklad = spawnSync('cc', [zdroj, '-o', program, ...gtk], { encoding: 'utf8' });
  if (preklad.status !== 0) throw new Error(`the clipboard helper did not build: ${preklad.stderr}`);
  const p = spawn(program, [obrazek], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise<void>((hotovo, chyba) => {
    p.stdout!.on('data', (d: Buffer) => d.toString().includes('ready') && hotovo());
    p.once('exit', (k) => chyba(new Error(`the clipboard helper ended with ${k}`)));
  });
  return p;
}

/** A one-colour PNG of the given size, written for the clipboard helper. */
function pngSouboru(cesta: string, sirka: number, vyska: number) {
  const kus = (druh: string, data: Buffer) => {
    const delka = Buffer.alloc(4);
    delka.writeUInt32BE(data.length);
    const telo = Buffer.concat([Buffer.from(druh, 'latin1'), data]);
    const kontrola = Buffer.alloc(4);
    kontrola.writeUInt32BE(crc32(telo));
    return Buffer.concat([delka, telo, kontrola]);
  };
  const hlavicka = Buffer.alloc(13);
  hlavicka.writeUInt32BE(sirka, 0);
  hlavicka.writeUInt32BE(vyska, 4);
  hlavicka.writeUInt8(8, 8); // bits per channel
  hlavicka.writeUInt8(2, 9); // RGB
  const radek = Buffer.concat([Buffer.from([0]), Buffer.alloc(sirka * 3, Buffer.from([40, 120, 200]))]);
  const data = deflateSync(Buffer.concat(Array.from({ length: vyska }, () => radek)));
  writeFileSync(cesta, Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), kus('IHDR', hlavicka), kus('IDAT', data), kus('IEND', Buffer.alloc(0))]));
}

/** The open compose form switched to rich text: its editing area. */
async function bohatyText(d: WebDriver) {
  await d.executeScript(() => {
    const s = document.querySelector<HTMLSelectElement>('[data-psani] select[name="format"]')!;
    s.value = 'html';
    s.dispatchEvent(new Event('change', { bubbles: true }));
  });
  return d.wait(until.elementLocated(By.css('[data-psani] .oblast')), 5000);
}

describe('writing in the real program', () => {
  const program = programSeServerem([ALENA]);

  it('a reply with a pasted picture reaches the SMTP server with its quote and the picture, and stays in Sent; rich paragraphs go as text', async () => {
    const sink = await spustSink({ uzivatel: ADRESA, heslo: ALENA.heslo });
    const slozka = mkdtempSync(join(tmpdir(), 'korvelin-schranka-'));
    let schranka: ChildProcess | undefined;
    try {
      const d = program.d;
      const server = program.server;
      await program.zacniVeSchrance(ALENA, 'Alena', { user: ADRESA, smtpHost: '127.0.0.1', smtpPort: sink.port, smtpSecure: false });

      // the Inbox itself, not All mail, which fills only after its first sync
      await d.wait(
        () =>
          d.executeScript<boolean>(() => {
            const inbox = document.querySelector<HTMLElement>('.kx-strom .kx-slozka[data-path="INBOX"]');
            inbox?.click();
            return inbox !== null;
          }),
        20_000,
        'the folder list did not load',
      );
      const radek = await d.wait(until.elementLocated(By.xpath('//*[contains(@class, "kx-seznam")]//*[contains(@class, "kx-radek")][contains(., "Porada v úterý")]')), 20_000);
      await radek.click();
      await (await d.wait(until.elementLocated(By.css('.kx-odpovedet')), 15_000)).click();
      const telo = await d.wait(until.elementLocated(By.css('[data-psani] textarea[name="body"]')), 10_000);
      await telo.click();
      await telo.sendKeys(Key.CONTROL, Key.HOME);
      await telo.sendKeys('Posílám obrázek.');

      schranka = await obrazekDoSchranky(slozka);
      await telo.sendKeys(Key.CONTROL, 'v');
      await d.wait(until.elementLocated(By.xpath('//*[@data-prilohy]//*[normalize-space()="screenshot-1.png"]')), 15_000);

      await (await d.findElement(By.css('[data-akce="send"]'))).click();
      await d.wait(async () => sink.stav.zpravy.length === 1, 30_000, 'the SMTP server got nothing');
      const zprava = await simpleParser(sink.stav.zpravy[0].raw);
      expect(zprava.subject).toBe('Re: Porada v úterý');
      expect(zprava.text).toContain('Posílám obrázek.');
      expect(zprava.text).toMatch(/wrote:[\s\S]*Text zprávy „Porada v úterý“/);
      expect(zprava.attachments.map((a) => [a.filename, a.contentType])).toEqual([['screenshot-1.png', 'image/png']]);
      expect(zprava.attachments[0].size).toBeGreaterThan(0);

      const vOdeslanych = () =>
        server.dovecot.sNim(ALENA.jmeno, async (k) => {
          await k.mailboxOpen('Sent');
          return ((await k.search({ subject: 'Re: Porada' }, { uid: true })) || []).length;
        });
      await d.wait(async () => (await vOdeslanych()) === 1, 20_000, 'the reply is not in Sent');

      // The editing commands of this engine decide between text only and text with HTML.
      const napisBohate = async (predmet: string, tucne: boolean) => {
        await (await d.findElement(By.xpath('//button[normalize-space()="Write"]'))).click();
        const formular = await d.wait(until.elementLocated(By.css('[data-psani]')), 10_000);
        await (await formular.findElement(By.css('[data-pole="to"] input'))).sendKeys('jana@example.cz');
        await (await formular.findElement(By.css('input[name="subject"]'))).sendKeys(predmet);
        const oblast = await bohatyText(d);
        await oblast.click();
        await oblast.sendKeys('First line', Key.ENTER, 'Second line');
        if (tucne) {
          await oblast.sendKeys(Key.CONTROL, 'a');
          await (await formular.findElement(By.css('[data-prikaz="bold"]'))).click();
        }
        const pred = sink.stav.zpravy.length;
        await (await formular.findElement(By.css('[data-akce="send"]'))).click();
        await d.wait(async () => sink.stav.zpravy.length === pred + 1, 30_000, `"${predmet}" did not reach the SMTP server`);
        return sink.stav.zpravy[pred].raw;
      };
      const prosta = await napisBohate('Odstavce', false);
      expect(prosta).not.toMatch(/text\/html/i);
      const tucna = await napisBohate('Tucne', true);
      expect(tucna).toMatch(/text\/html/i);
      expect((await simpleParser(tucna)).text).toContain('Second line');
    } finally {
      schranka?.kill();
      rmSync(slozka, { recursive: true, force: true });
      await sink.zastav();
    }
  }, 240_000);
});

describe('the compose form of the real program', () => {
  const program = programSeServerem([ALENA]);
  let vPoste: Promise<unknown> | null = null;
  const doPosty = () => (vPoste ??= program.zacniVeSchrance(ALENA, 'Alena'));

  it('a pasted picture shrinks to half its width with fewer pixels, and Full brings the original back', async () => {
    const slozka = mkdtempSync(join(tmpdir(), 'korvelin-obrazek-'));
    let schranka: ChildProcess | undefined;
    try {
      const d = program.d;
      await doPosty();
      await (await d.wait(until.elementLocated(By.xpath('//button[normalize-space()="Write"]')), 15_000)).click();
      await d.wait(until.elementLocated(By.css('[data-psani]')), 10_000);
      const oblast = await bohatyText(d);
      await oblast.click();
      await oblast.sendKeys('Plánek:', Key.ENTER);

      const soubor = join(slozka, 'planek.png');
      pngSouboru(soubor, 400, 200);
      schranka = await obrazekDoSchranky(slozka, soubor);
      await oblast.sendKeys(Key.CONTROL, 'v');
      const obrazek = await d.wait(until.elementLocated(By.css('[data-psani] .oblast img')), 15_000);
      type Stav = { sirka: string; pixely: number; src: string; orig: string | null };
      const stav = () =>
        d.executeScript<Stav>(() => {
          const img = document.querySelector<HTMLImageElement>('[data-psani] .oblast img')!;
          return { sirka: img.style.width, pixely: img.naturalWidth, src: img.getAttribute('src')!, orig: img.getAttribute('data-orig') };
        });
      await d.wait(async () => (await stav()).pixely === 400, 5000, 'the pasted picture did not load');
      const puvodni = await stav();
      expect(puvodni.orig).toBeNull();

      await obrazek.click();
      const lista = await d.wait(until.elementLocated(By.css('[data-velikost-obrazku]')), 5000);
      expect(await lista.getText()).toMatch(/Size:\s*25 %\s*50 %\s*75 %\s*Full/);
      // the bar lies under the picture, inside the window
      const [r, l] = await Promise.all([obrazek.getRect(), lista.getRect()]);
      expect(l.y).toBeGreaterThanOrEqual(r.y + r.height);
      expect(l.x).toBeGreaterThanOrEqual(6);

      await (await lista.findElement(By.css('[data-podil="0.5"]'))).click();
      const hustota = await d.executeScript<number>(() => window.devicePixelRatio || 1);
      await d.wait(async () => (await stav()).sirka === '200px', 5000, 'the picture did not take half its width');
      await d.wait(async () => (await stav()).pixely === Math.min(400, Math.round(200 * Math.min(2, hustota))), 5000, 'the picture was not resampled');
      const polovina = await stav();
      expect(polovina.orig).toBe(puvodni.src);
      expect(polovina.src).toMatch(/^data:image\/png/);
      expect((await obrazek.getRect()).width).toBe(200);

      await (await lista.findElement(By.css('[data-podil="1"]'))).click();
      await d.wait(async () => (await stav()).pixely === 400, 5000, 'Full did not restore the picture');
      expect(await stav()).toEqual({ sirka: '', pixely: 400, src: puvodni.src, orig: null });
      expect((await obrazek.getRect()).width).toBe(400);

      // a press elsewhere in the text closes the bar
      await d.executeScript(() => document.querySelector('[data-psani] .oblast')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
      await d.wait(async () => (await d.findElements(By.css('[data-velikost-obrazku]'))).length === 0, 3000, 'the size bar stayed open');
    } finally {
      schranka?.kill();
      rmSync(slozka, { recursive: true, force: true });
    }
  }, 180_000);

  // pictures to look at, when asked for
  const snimek = async (d: WebDriver, nazev: string) => {
    const slozka = process.env.KORVELIN_SNIMKY_PSANI;
    if (slozka) writeFileSync(join(slozka, `${nazev}.png`), await d.takeScreenshot(), 'base64');
  };

  it('at middle width the form takes the pane beside the list, and Enlarge the whole display', async () => {
    const d = program.d;
    await doPosty();
    // the page sets its own minimum size as it comes up
    await d.sleep(1500);
    await velikostOkna(d, 760, 800);
    await d.wait(async () => (await d.findElements(By.css('.kx-navigace.svisla'))).length === 1, 10_000, 'no side rail');
    if (!(await d.findElements(By.css('[data-psani]'))).length) await (await d.findElement(By.css('.kx-navigace [data-misto="psat"]'))).click();
    await d.wait(until.elementLocated(By.css('[data-psani]')), 10_000);
    type Mista = { pozadi: DOMRect; formular: DOMRect; seznam: number; sirka: number; vyska: number; ulozeno: string | null };
    const mista = () =>
      d.executeScript<Mista>(() => {
        const r = (s: string) => document.querySelector(s)!.getBoundingClientRect().toJSON() as DOMRect;
        return {
          pozadi: r('.kx-psani-pozadi'),
          formular: r('[data-psani]'),
          seznam: document.querySelector('.kx-seznam')?.getBoundingClientRect().right ?? -1,
          sirka: window.innerWidth,
          vyska: window.innerHeight,
          ulozeno: localStorage.getItem('korvelin.composeMax'),
        };
      });
    const tlacitko = (nazev: string) => d.findElement(By.css(`[data-psani] .kx-tlacitka-okna button[aria-label="${nazev}"]`));

    const vPanelu = await mista();
    // the rail and the list stay in view; the form fills the rest of the window
    expect(vPanelu.seznam).toBeGreaterThan(56);
    expect(Math.abs(vPanelu.pozadi.left - vPanelu.seznam)).toBeLessThanOrEqual(1);
    expect(Math.round(vPanelu.pozadi.right)).toBe(vPanelu.sirka);
    expect(vPanelu.formular).toMatchObject({ left: vPanelu.pozadi.left, width: vPanelu.pozadi.width, height: vPanelu.vyska });
    await snimek(d, 'psani-stredni');

    // pressed from the page: the driver's own click on this button leaves its session waiting for good
    await d.executeScript(() => document.querySelector<HTMLElement>('[data-psani] .kx-tlacitka-okna button[aria-label="Enlarge"]')!.click());
    await d.wait(async () => (await mista()).pozadi.left === 0, 5000, 'Enlarge did not take the whole display');
    const cele = await mista();
    expect(cele.formular).toMatchObject({ left: 0, width: cele.sirka, height: cele.vyska });
    expect(cele.ulozeno).toBe('1');
    await snimek(d, 'psani-stredni-cele');

    await (await tlacitko('Make smaller')).click();
    await d.wait(async () => Math.round((await mista()).pozadi.left) === Math.round(vPanelu.pozadi.left), 5000, 'Make smaller did not give the list back');
    expect((await mista()).ulozeno).not.toBe('1');
  }, 120_000);
});
