// Printing in the real program: a PDF attachment's Print button hands the PDF to the shell, and a
// message's Print hands its print sheet, which the shell turns into a PDF; the shell's print dialog
// (GTK's own) prints either, here to GTK's "Print to File" printer; the file holds the text.
import { describe, it, expect, afterAll } from 'vitest';
import { By, type WebElement } from 'selenium-webdriver';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { otevriZpravu, programSeServerem } from './se_serverem';
import { kratce } from './ovladac';
import { ALENA } from '../posta_na_serveru';
import { pdfSTextem } from '../pdf_s_textem';

const PREDMET = 'Faktura za servis v březnu';

function zprava(): string {
  return [
    'From: Servis Hora <servis@example.cz>',
    'To: alena@example.cz',
    `Subject: =?UTF-8?B?${Buffer.from(PREDMET).toString('base64')}?=`,
    'Date: Tue, 10 Mar 2026 09:15:00 +0100',
    'Message-ID: <faktura-3@example.cz>',
    'MIME-Version: 1.0',
    'Content-Type: multipart/mixed; boundary="hranice"',
    '',
    '--hranice',
    'Content-Type: text/plain; charset=utf-8',
    '',
    'Faktura je v příloze.',
    '--hranice',
    'Content-Type: application/pdf; name="faktura.pdf"',
    'Content-Transfer-Encoding: base64',
    'Content-Disposition: attachment; filename="faktura.pdf"',
    '',
    pdfSTextem(['INVOICE 5120', 'TOTAL 1250 CZK']).toString('base64'),
    '--hranice--',
    '',
  ].join('\r\n');
}

const VETA = 'Příliš žluťoučký kůň úpěl ďábelské ódy.';
const PREDMET_ZPRAVY = 'Vyúčtování zálohy';

function zpravaHtml(): string {
  return [
    'From: Jana Nováková <jana@example.cz>',
    'To: alena@example.cz',
    `Subject: =?UTF-8?B?${Buffer.from(PREDMET_ZPRAVY).toString('base64')}?=`,
    'Date: Wed, 11 Mar 2026 10:30:00 +0100',
    'Message-ID: <vyuctovani-1@example.cz>',
    'MIME-Version: 1.0',
    'Content-Type: text/html; charset=utf-8',
    'Content-Transfer-Encoding: base64',
    '',
    Buffer.from(`<p>${VETA}</p><p>Zaplaťte do pátku.</p>`).toString('base64'),
    '',
  ].join('\r\n');
}

const xdotool = (...args: string[]) => spawnSync('xdotool', args, { encoding: 'utf8' });
const viditelnaOkna = () =>
  new Set(['--name', '--class'].flatMap((podle) => xdotool('search', '--onlyvisible', podle, '').stdout.split(/\s+/).filter(Boolean)));

// The program's own settings folder: GTK's "Print to File" writes into the documents folder named
// there, and only the file printer is offered, so the dialog opens on it without a print server.
const nastaveni = mkdtempSync(join(tmpdir(), 'korvelin-tisk-'));
const dokumenty = join(nastaveni, 'dokumenty');
mkdirSync(join(nastaveni, 'config', 'gtk-3.0'), { recursive: true });
mkdirSync(dokumenty);
writeFileSync(join(nastaveni, 'config', 'user-dirs.dirs'), `XDG_DOCUMENTS_DIR="${dokumenty}"\n`);
writeFileSync(join(nastaveni, 'config', 'gtk-3.0', 'settings.ini'), '[Settings]\ngtk-print-backends = file\n');

describe('printing in the real program', () => {
  const program = programSeServerem([ALENA], () => ({ XDG_CONFIG_HOME: join(nastaveni, 'config') }));

  afterAll(() => {
    rmSync(nastaveni, { recursive: true, force: true });
  });

  it("prints a PDF attachment through the shell's print dialog, and the printed file holds its text", async () => {
    await program.server.dovecot.sNim('alena', (k) => k.append('INBOX', zprava()));
    const d = program.d;
    await program.zacniVeSchrance(ALENA, 'Alena');
    await otevriZpravu(d, PREDMET);
    const tisk = await d.wait(
      async () =>
        d.executeScript<WebElement | null>(() =>
          [...document.querySelectorAll('.kx-prilohy-zpravy .kx-radek-prilohy')]
            .find((r) => r.querySelector('.kx-jmeno')?.textContent === 'faktura.pdf')
            ?.querySelector('.kx-tisk') ?? null,
        ),
      15_000,
      'the PDF attachment offers no Print',
    );

    const cil = join(dokumenty, 'output.pdf');
    const text = await vytiskniDoSouboru(() => tisk!.click(), /faktura\.pdf|Print|Tisk/i, 'CZK');
    expect(text).toContain('INVOICE5120');
    expect(text).toContain('TOTAL1250CZK');
    rmSync(cil, { force: true });
  });

  it("prints a message through the shell's print dialog, and the printed file holds its text", async () => {
    await program.server.dovecot.sNim('alena', (k) => k.append('INBOX', zpravaHtml()));
    const d = program.d;
    await otevriZpravu(d, PREDMET_ZPRAVY);
    const text = await vytiskniDoSouboru(async () => {
      await d.findElement(By.css('.kx-pohled-zpravy .kx-vice')).click();
      await d.wait(async () => (await d.findElements(By.css('[data-id="print"]'))).length > 0, 5_000, 'the message menu offers no Print');
      await d.findElement(By.css('[data-id="print"]')).click();
    }, /Vyúčtování|Print|Tisk/i, 'pátku');
    expect(text).toContain(VETA.replace(/\s+/g, ''));
    expect(text).toContain(PREDMET_ZPRAVY.replace(/\s+/g, ''));
    expect(text).toContain('jana@example.cz');
  });
});

/** Prints through the dialog that `tiskni` opens into GTK's file printer; the printed text, spaces taken out. */
async function vytiskniDoSouboru(tiskni: () => Promise<unknown>, nazevDialogu: RegExp, konec: string): Promise<string> {
  const pred = viditelnaOkna();
  await tiskni();
  let dialog: string | undefined;
  for (let i = 0; i < 300 && !dialog; i++) {
    dialog = [...viditelnaOkna()].find((w) => !pred.has(w));
    if (!dialog) await kratce(100);
  }
  expect(dialog, 'the print dialog did not open').toBeDefined();
  expect(xdotool('getwindowname', dialog!).stdout).toMatch(nazevDialogu);
  // the file printer is the only one in the list: the arrow takes it, Return prints to it
  await kratce(1000);
  xdotool('windowfocus', '--sync', dialog!);
  xdotool('key', '--clearmodifiers', 'Down');
  await kratce(300);
  xdotool('key', '--clearmodifiers', 'Return');

  const cil = join(dokumenty, 'output.pdf');
  // the printed glyphs keep their text, though the reader may space their letters apart
  const cte = () => (existsSync(cil) && statSync(cil).size > 0 ? (spawnSync('pdftotext', ['-enc', 'UTF-8', cil, '-'], { encoding: 'utf8' }).stdout ?? '') : '').replace(/\s+/g, '');
  let text = '';
  for (let i = 0; i < 300 && !text.includes(konec); i++) {
    text = cte();
    if (!text.includes(konec)) await kratce(100);
  }
  return text;
}
