// The path a new user takes in the real program: one account, the Inbox, a message, a reply with a
// picture pasted from the system clipboard, sent through SMTP and kept in Sent.
import { describe, it, expect } from 'vitest';
import { By, Key, until } from 'selenium-webdriver';
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ALENA } from '../posta_na_serveru';
import { programSeServerem } from './se_serverem';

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
async function obrazekDoSchranky(slozka: string): Promise<ChildProcess> {
  const zdroj = fileURLToPath(new URL('./schranka_obrazek.c', import.meta.url));
  const program = join(slozka, 'schranka_obrazek');
  const gtk = spawnSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0'], { encoding: 'utf8' }).stdout.trim().split(/\s+/);
  const preklad = spawnSync('cc', [zdroj, '-o', program, ...gtk], { encoding: 'utf8' });
  if (preklad.status !== 0) throw new Error(`the clipboard helper did not build: ${preklad.stderr}`);
  const p = spawn(program, [OBRAZEK], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise<void>((hotovo, chyba) => {
    p.stdout!.on('data', (d: Buffer) => d.toString().includes('ready') && hotovo());
    p.once('exit', (k) => chyba(new Error(`the clipboard helper ended with ${k}`)));
  });
  return p;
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
        await d.executeScript(() => {
          const s = document.querySelector<HTMLSelectElement>('[data-psani] select[name="format"]')!;
          s.value = 'html';
          s.dispatchEvent(new Event('change', { bubbles: true }));
        });
        const oblast = await d.wait(until.elementLocated(By.css('[data-psani] .oblast')), 5000);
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
