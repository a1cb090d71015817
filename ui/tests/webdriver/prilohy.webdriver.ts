// A scanned PDF attachment read by the shell's text recognition, and a message saved as PDF and as .eml
// through the shell, both in the real program.
import { describe, it, expect, beforeAll, afterAll } from 'vitest';
import { By, type WebDriver } from 'selenium-webdriver';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { otevriZpravu, programSeServerem } from './se_serverem';
import { ALENA } from '../posta_na_serveru';
import { pdfSTextem } from '../pdf_s_textem';
import { utils, write } from '@e965/xlsx';
import { unzipSync, zipSync } from 'fflate';

const PREDMET = 'Sken faktury k proplacení';
const TELO = 'Dobrý den, v příloze posílám sken faktury za servis.';

function zpravaSeSkenem(): string {
  return [
    'From: Servis Hora <servis@example.cz>',
    'To: alena@example.cz',
    `Subject: =?UTF-8?B?${Buffer.from(PREDMET).toString('base64')}?=`,
    'Date: Tue, 10 Feb 2026 14:30:00 +0100',
    'Message-ID: <sken-1@example.cz>',
    'MIME-Version: 1.0',
    'Content-Type: multipart/mixed; boundary="hranice"',
    '',
    '--hranice',
    'Content-Type: text/plain; charset=utf-8',
    'Content-Transfer-Encoding: base64',
    '',
    Buffer.from(TELO).toString('base64'),
    '--hranice',
    'Content-Type: application/pdf; name="faktura.pdf"',
    'Content-Transfer-Encoding: base64',
    'Content-Disposition: attachment; filename="faktura.pdf"',
    '',
    pdfSTextem(['INVOICE 4711', 'TOTAL 980 EUR']).toString('base64'),
    '--hranice--',
    '',
  ].join('\r\n');
}

const PREDMET_TABULEK = 'Rozpočet a jeho nafouknutá kopie';

/** A spreadsheet, and the same one whose sheet inflates to 64 MB from a few hundred kilobytes. */
function zpravaSTabulkami(): string {
  const wb = utils.book_new();
  utils.book_append_sheet(wb, utils.aoa_to_sheet([['Položka', 'Částka'], ['Občerstvení', 4500]]), 'Rozpočet');
  const xlsx = new Uint8Array(write(wb, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer);
  const casti = unzipSync(xlsx);
  const list = new Uint8Array(64 * 1024 * 1024).fill(0x20);
  list.set(casti['xl/worksheets/sheet1.xml']!);
  const bomba = zipSync({ ...casti, 'xl/worksheets/sheet1.xml': list }, { level: 9 });
  const priloha = (jmeno: string, bajty: Uint8Array) => [
    '--hranice',
    `Content-Type: application/vnd.openxmlformats-officedocument.spreadsheetml.sheet; name="${jmeno}"`,
    'Content-Transfer-Encoding: base64',
    `Content-Disposition: attachment; filename="${jmeno}"`,
    '',
    Buffer.from(bajty).toString('base64').replace(/.{76}/g, '$&\r\n'),
  ];
  return [
    'From: Účtárna <ucetni@example.cz>',
    'To: alena@example.cz',
    `Subject: =?UTF-8?B?${Buffer.from(PREDMET_TABULEK).toString('base64')}?=`,
    'Date: Wed, 11 Feb 2026 09:00:00 +0100',
    'Message-ID: <tabulky-1@example.cz>',
    'MIME-Version: 1.0',
    'Content-Type: multipart/mixed; boundary="hranice"',
    '',
    '--hranice',
    'Content-Type: text/plain; charset=utf-8',
    '',
    'Rozpocet v priloze.',
    ...priloha('rozpocet.xlsx', xlsx),
    ...priloha('nafouknuty.xlsx', bomba),
    '--hranice--',
    '',
  ].join('\r\n');
}

const xdotool = (...args: string[]) => spawnSync('xdotool', args, { encoding: 'utf8' });
const viditelnaOkna = () =>
  new Set(['--name', '--class'].flatMap((podle) => xdotool('search', '--onlyvisible', podle, '').stdout.split(/\s+/).filter(Boolean)));

/**
 * The open menu's Save entry, the item under it that matches, and the shell's save dialog: a real GTK
 * window, into which the path is typed as a person would.
 */
async function ulozPodSave(d: WebDriver, polozka: RegExp, cil: string): Promise<void> {
  const pred = viditelnaOkna();
  await d.findElement(By.css('.kx-nabidka [data-id="ulozit"]')).click();
  const prvek = await d.wait(
    async () => {
      for (const b of await d.findElements(By.css('.kx-nabidka.pod [role="menuitem"]'))) if (polozka.test(await b.getText())) return b;
      return null;
    },
    5_000,
    `no ${polozka} entry under Save`,
  );
  await prvek!.click();
  const dialog = await d.wait(async () => [...viditelnaOkna()].find((w) => !pred.has(w)) ?? null, 15_000, 'the save dialog did not open');
  xdotool('windowfocus', '--sync', dialog!);
  xdotool('key', '--clearmodifiers', 'ctrl+a');
  xdotool('type', '--delay', '5', cil);
  xdotool('key', 'Return');
}

describe('attachments and saving in the real program', () => {
  const program = programSeServerem([ALENA]);
  let slozka: string | undefined;

  beforeAll(async () => {
    slozka = mkdtempSync(join(tmpdir(), 'korvelin-pdf-'));
    await program.server.dovecot.sNim('alena', async (k) => {
      await k.append('INBOX', zpravaSeSkenem());
      await k.append('INBOX', zpravaSTabulkami());
    });
    const d = program.d;
    await program.zacniVeSchrance(ALENA, 'Alena');
    await otevriZpravu(d, PREDMET);
  });

  afterAll(() => {
    if (slozka) rmSync(slozka, { recursive: true, force: true });
  });

  it('recognises the text of a PDF attachment and stores the page with the engine', async () => {
    const d = program.d;
    const tlacitko = await d.wait(
      async () => (await d.findElements(By.css('.kx-prilohy-zpravy .kx-ocr')))[0] ?? null,
      15_000,
      'no text-recognition button on the PDF attachment',
    );
    await tlacitko.click();
    let panel = '';
    const text = await d
      .wait(async () => {
        panel = await d.executeScript<string>(() => document.querySelector('.kx-panel-ocr')?.textContent ?? '');
        const t = await d.executeScript<string>(() => [...document.querySelectorAll('.kx-panel-ocr pre')].map((p) => p.textContent ?? '').join('\n'));
        return /4711/.test(t) ? t : null;
      }, 60_000)
      .catch(() => {
        throw new Error(`the recognised text did not show; the panel says: ${panel}`);
      });
    expect(text).toMatch(/INVOICE/i);
    expect(text).toMatch(/TOTAL\s+980\s+EUR/i);
    const chyba = await d.executeScript<string>(() => document.querySelector('.kx-panel-ocr header')?.textContent ?? '');
    expect(chyba).not.toMatch(/nepoda|failed|chyb/i);

    // The page stays stored with the engine after the run has cleaned up its temporary copy.
    const motor = await program.motor();
    const stav = await d.executeScript<{ account: string; folder: string } | null>(() => JSON.parse(localStorage.getItem('korvelin.lastPlace') ?? 'null'));
    const { messages } = (await motor.api(`/api/messages?account=${encodeURIComponent(stav!.account)}&folder=INBOX`)) as { messages: { uid: number; subject: string }[] };
    const uid = messages.find((m) => m.subject === PREDMET)!.uid;
    const detail = (await motor.api(`/api/message?account=${encodeURIComponent(stav!.account)}&folder=INBOX&uid=${uid}&peek=1`)) as { attachments: { index: number; filename: string }[] };
    const index = detail.attachments.find((a) => a.filename === 'faktura.pdf')!.index;
    const ulozene = await d.wait(
      async () => {
        const v = (await motor.api(`/api/ocr/text?account=${encodeURIComponent(stav!.account)}&folder=INBOX&uid=${uid}&index=${index}`)) as {
          strany?: { strana: number; text: string }[];
        } | null;
        return v?.strany?.length ? { strany: v.strany } : null;
      },
      10_000,
      'the recognised page was not stored',
    );
    expect(ulozene!.strany.map((s) => s.strana)).toEqual([1]);
    expect(ulozene!.strany[0].text).toMatch(/INVOICE\s+4711/i);
  });

  it('saves the open message as PDF through the message menu, and the file holds its text', async () => {
    const d = program.d;
    const cil = join(slozka!, 'zprava.pdf');
    await d.findElement(By.css('.kx-pohled-zpravy .kx-vice')).click();
    await d.wait(async () => (await d.findElements(By.css('.kx-nabidka [data-id="ulozit"]'))).length === 1, 5_000, 'no Save entry in the message menu');
    await ulozPodSave(d, /PDF/, cil);


    await d.wait(async () => existsSync(cil), 30_000, 'the PDF was not written');
    let text = '';
    await d.wait(
      async () => {
        const r = spawnSync('pdftotext', ['-enc', 'UTF-8', cil, '-'], { encoding: 'utf8' });
        text = r.stdout ?? '';
        return r.status === 0 && text.includes(PREDMET);
      },
      15_000,
      'the saved PDF does not carry the subject',
    );
    expect(text.replace(/\s+/g, ' ')).toContain(TELO);
    expect(text).toContain('servis@example.cz');
  });

  it("saves the message from its list row's menu as .eml, and the file is the message", async () => {
    const d = program.d;
    const cil = join(slozka!, 'zprava.eml');
    await d.executeScript((p: string) => {
      const r = [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((x) => x.textContent?.includes(p))!;
      const b = r.getBoundingClientRect();
      r.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: b.left + 20, clientY: b.top + 5 }));
    }, PREDMET);
    await d.wait(async () => (await d.findElements(By.css('.kx-nabidka [data-id="ulozit"]'))).length === 1, 5_000, 'no Save entry in the row menu');
    await ulozPodSave(d, /\.eml/, cil);
    await d.wait(async () => existsSync(cil) && readFileSync(cil, 'latin1').includes('faktura.pdf'), 30_000, 'the .eml was not written');
    expect(readFileSync(cil, 'latin1')).toMatch(/^Subject: /m);
  });
  it('previews a spreadsheet as a table, and refuses one that inflates past the cap', async () => {
    const d = program.d;
    await otevriZpravu(d, PREDMET_TABULEK);
    const nahled = async (jmeno: string) => {
      await d.executeScript((j: string) => {
        const radek = [...document.querySelectorAll<HTMLElement>('.kx-prilohy-zpravy .kx-radek-prilohy')].find((r) => r.querySelector('.kx-jmeno')?.textContent === j);
        radek?.querySelector<HTMLElement>('.kx-nahled')?.click();
      }, jmeno);
      return d.wait(
        async () =>
          d.executeScript<string | null>(() => {
            const oblast = document.querySelector('.kx-oblast-nahledu');
            if (!oblast) return null;
            if (oblast.querySelector('.kx-chyba')) return 'chyba';
            return oblast.querySelector('.kx-ramec-dokumentu')?.getAttribute('srcdoc') ?? null;
          }),
        20_000,
        `no preview of ${jmeno}`,
      );
    };
    expect(await nahled('rozpocet.xlsx')).toContain('Občerstvení');
    await d.executeScript(() => document.querySelector<HTMLElement>('.kx-oblast-nahledu header button')?.click());
    expect(await nahled('nafouknuty.xlsx')).toBe('chyba');
  });
});
