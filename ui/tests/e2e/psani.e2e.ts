// The compose form in Chromium against the real engine, a private Dovecot and an SMTP sink: what
// leaves for the server, what stays in Drafts, and what the editor does with pasted text and links.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import type { Page } from 'playwright-core';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { existsSync } from 'node:fs';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor, type Motor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { CHROMIUM, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { volnyPort } from '../motor_dvojnik';
import { ALENA, spustKlicenku, spustServer, type Server } from '../posta_na_serveru';

const require = createRequire(import.meta.url);
interface Sink {
  stav: { zpravy: { raw: string; komu: string[] }[] };
  port: number;
  zastav: () => Promise<void>;
}
const { spustSink } = require('../../../engine/test/smtp_sink.cjs') as {
  spustSink: (v: { uzivatel: string; heslo: string }) => Promise<Sink>;
};
const forge = require('../../../engine/node_modules/node-forge');

/** A self-signed signing certificate with its key, as a .pfx file would hold them, in base64. */
function pfx(adresa: string, heslo: string): string {
  const klice = forge.pki.rsa.generateKeyPair({ bits: 1024, e: 0x10001 });
  const cert = forge.pki.createCertificate();
  cert.publicKey = klice.publicKey;
  cert.serialNumber = '02';
  cert.validity.notBefore = new Date(Date.now() - 86400000);
  cert.validity.notAfter = new Date(Date.now() + 86400000);
  cert.setSubject([{ name: 'emailAddress', value: adresa }]);
  cert.setIssuer([{ name: 'emailAddress', value: adresa }]);
  cert.sign(klice.privateKey, forge.md.sha256.create());
  return Buffer.from(forge.asn1.toDer(forge.pkcs12.toPkcs12Asn1(klice.privateKey, [cert], heslo, { algorithm: '3des' })).getBytes(), 'binary').toString('base64');
}

const DIST = join(KOREN, 'ui/dist');
const chybi = [
  existsSync(CHROMIUM) ? '' : `${CHROMIUM} (apt-get install chromium)`,
  existsSync(join(DIST, 'index.html')) ? '' : `${DIST} (npm run build)`,
  jeMotor() ? '' : 'the engine and its Node runtime (make build)',
].filter(Boolean);

const MIB20 = 20 * 1024 * 1024;
const ADRESA = `${ALENA.jmeno}@example.cz`;

let prohlizec: Prohlizec;
let stranka: Awaited<ReturnType<typeof spustStranku>>;
let klicenka: Awaited<ReturnType<typeof spustKlicenku>>;
let server: Server;
let sink: Sink;
let motor: Motor;
let prevadec: Awaited<ReturnType<typeof spustPrevadec>>;
let ucet = '';
const uklid: (() => Promise<unknown> | void)[] = [];

beforeAll(async () => {
  if (chybi.length) throw new Error(`missing: ${chybi.join(', ')}`);
  prohlizec = await spustProhlizec();
  stranka = await spustStranku(DIST);
  klicenka = await spustKlicenku();
  server = await spustServer([ALENA]);
  sink = await spustSink({ uzivatel: ADRESA, heslo: ALENA.heslo });
  motor = await spustMotor({ port: await volnyPort(), klic: novyKlic(), env: { ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat } });
  prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
  // the sender address is the login; Dovecot takes it with the domain as well
  const u = { ...server.ucet(ALENA, 'Alena'), user: ADRESA, smtpHost: '127.0.0.1', smtpPort: sink.port, smtpSecure: false };
  ucet = ((await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(u) })) as { id: string }).id;
}, 90_000);
afterEach(async () => {
  for (const f of uklid.splice(0).reverse()) await f();
});
afterAll(async () => {
  await prevadec?.zavri();
  await motor?.zabij();
  if (motor) smazSlozku(motor.data);
  await sink?.zastav();
  await server?.zastav();
  await klicenka?.zastav();
  await prohlizec?.zavri();
  await stranka?.zavri();
});

async function otevriPsani(uloziste: Record<string, string> = {}): Promise<Page> {
  // the engine's mirrored copy of the format wins at the start, so both get it
  const format = uloziste['korvelin.vychoziFormat'] ?? 'text';
  await motor.api('/api/volby', { method: 'PUT', body: JSON.stringify({ klic: 'korvelin.vychoziFormat', hodnota: format }) });
  const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', {
    port: prevadec.port,
    klic: motor.klic,
    ulozisteNaStartu: { 'korvelin.lastPlace': JSON.stringify({ account: ucet, folder: 'INBOX' }), 'korvelin.vychoziFormat': 'text', ...uloziste },
  });
  uklid.push(() => kontext.close());
  await page.getByRole('button', { name: 'Write', exact: true }).click({ timeout: 20_000 });
  await page.locator('[data-psani]').waitFor();
  return page;
}

const bohate = { 'korvelin.vychoziFormat': 'html' };
const oblast = (page: Page) => page.locator('[data-psani] .oblast');
const sPredmetem = (predmet: string) => sink.stav.zpravy.filter((z) => z.raw.includes(`Subject: ${predmet}`));

async function vyplnHlavicku(page: Page, predmet: string) {
  await page.locator('[data-psani] [data-pole="to"] input').fill('jana@example.cz');
  await page.locator('[data-psani] input[name="subject"]').fill(predmet);
}

async function odesliAPockej(page: Page, predmet: string) {
  await page.locator('[data-akce="send"]').click();
  await page.locator('[data-psani]').waitFor({ state: 'detached', timeout: 60_000 }).catch(async (e) => {
    throw new Error(`${e}; the form says: ${await page.locator('[data-psani] .chyba').textContent().catch(() => '')}`);
  });
  await expect.poll(() => sPredmetem(predmet).length, { timeout: 15_000 }).toBe(1);
  return sPredmetem(predmet)[0].raw;
}

const vDraftech = (predmet: string) =>
  server.dovecot.sNim(ALENA.jmeno, async (k) => {
    await k.mailboxOpen('Drafts');
    return ((await k.search({ subject: predmet }, { uid: true })) || []).length;
  });

describe('what leaves for the mail server', () => {
  it('a rich body of plain paragraphs goes as text only; after Bold it carries HTML', async () => {
    const page = await otevriPsani(bohate);
    await vyplnHlavicku(page, 'Jen odstavce');
    await oblast(page).click();
    await page.keyboard.type('First line');
    await page.keyboard.press('Enter');
    await page.keyboard.type('Second line');
    const prosta = await odesliAPockej(page, 'Jen odstavce');
    expect(prosta).not.toMatch(/text\/html/i);
    expect(prosta).toMatch(/Second line/);

    await page.getByRole('button', { name: 'Write', exact: true }).click();
    await vyplnHlavicku(page, 'S tucnym');
    await oblast(page).click();
    await page.keyboard.type('Important');
    await page.keyboard.press('ControlOrMeta+a');
    await page.locator('[data-psani] [data-prikaz="bold"]').click();
    const tucna = await odesliAPockej(page, 'S tucnym');
    expect(tucna).toMatch(/multipart\/alternative/i);
    expect(tucna).toMatch(/text\/html/i);
    expect(tucna).toMatch(/<b>Important<\/b>|font-weight: ?bold|<strong>/);
  }, 120_000);

  it('attachments of exactly 20 MiB are sent; one byte more shows the limit and sends nothing', async () => {
    const page = await otevriPsani();
    await vyplnHlavicku(page, 'Presne limit');
    const vstup = page.locator('[data-akce="attach"] input[type="file"]');
    await vstup.setInputFiles([
      { name: 'a.bin', mimeType: 'application/octet-stream', buffer: Buffer.alloc(MIB20 / 2, 1) },
      { name: 'b.bin', mimeType: 'application/octet-stream', buffer: Buffer.alloc(MIB20 / 2, 2) },
    ], { timeout: 120_000 });
    expect(await page.locator('[data-celkem]').getAttribute('data-celkem')).toBe(String(MIB20));
    await odesliAPockej(page, 'Presne limit');

    await page.getByRole('button', { name: 'Write', exact: true }).click();
    await vyplnHlavicku(page, 'O bajt vic');
    await vstup.setInputFiles([
      { name: 'a.bin', mimeType: 'application/octet-stream', buffer: Buffer.alloc(MIB20 / 2, 1) },
      { name: 'c.bin', mimeType: 'application/octet-stream', buffer: Buffer.alloc(MIB20 / 2 + 1, 3) },
    ], { timeout: 120_000 });
    await page.locator('[data-akce="send"]').click();
    await expect(page.locator('[data-psani] .chyba').textContent()).resolves.toContain('too large together (max 20.0 MB)');
    await page.waitForTimeout(1500);
    expect(sPredmetem('O bajt vic')).toHaveLength(0);
  }, 300_000);

  it('a schedule time in the past sends nothing and keeps the form', async () => {
    const page = await otevriPsani();
    await vyplnHlavicku(page, 'Minulost');
    await page.locator('[data-akce="later"]').click();
    await page.locator('[data-planovani] input[type="datetime-local"]').fill('2001-02-03T04:05');
    await page.locator('[data-planovani] button', { hasText: 'Schedule' }).click();
    await expect(page.locator('[data-psani] .chyba').textContent()).resolves.toContain('Pick a time in the future.');
    const naplanovane = (await motor.api(`/api/scheduled?account=${encodeURIComponent(ucet)}`)) as unknown[];
    expect(naplanovane).toHaveLength(0);
    expect(sPredmetem('Minulost')).toHaveLength(0);
  });

  it('Save draft leaves exactly one copy in Drafts; an untouched form closes without asking, a typed one asks', async () => {
    const page = await otevriPsani();
    await page.locator('[data-akce="cancel"]').click();
    await page.locator('[data-psani]').waitFor({ state: 'detached' });

    await page.getByRole('button', { name: 'Write', exact: true }).click();
    await vyplnHlavicku(page, 'Rozepsany koncept');
    await page.locator('[data-akce="cancel"]').click();
    await expect(page.locator('[data-vyzva-zavreni]').textContent()).resolves.toContain('You have an unfinished message.');
    await page.locator('[data-vyzva-zavreni] button', { hasText: 'Save draft' }).click();
    await page.locator('[data-psani]').waitFor({ state: 'detached', timeout: 20_000 });
    await expect.poll(() => vDraftech('Rozepsany koncept'), { timeout: 15_000 }).toBe(1);
  });
});

describe('a draft opened again', () => {
  const PREDMET = 'Znovu otevreny koncept';
  const vDraftechSTextem = (text: string) =>
    server.dovecot.sNim(ALENA.jmeno, async (k) => {
      await k.mailboxOpen('Drafts');
      return ((await k.search({ subject: PREDMET, body: text }, { uid: true })) || []).length;
    });

  async function otevriKoncept(page: Page) {
    const radek = page.locator('.kx-seznam .kx-radek', { hasText: PREDMET });
    await radek.waitFor({ timeout: 20_000 });
    await radek.click();
    await page.locator('.kx-pohled-zpravy .kx-upravit').click();
    const formular = page.locator('[data-psani]');
    await formular.waitFor();
    expect(await formular.locator('h2').textContent()).toBe('Edit draft');
    expect(await formular.locator('input[name="subject"]').inputValue()).toBe(PREDMET);
    return formular;
  }

  it('closes unchanged without asking; edited it asks, a discard keeps the saved draft, Save replaces it', async () => {
    await motor.api(`/api/draft?account=${encodeURIComponent(ucet)}`, {
      method: 'POST',
      body: JSON.stringify({ to: 'jana@example.cz', subject: PREDMET, text: 'Puvodni text konceptu' }),
    });
    await expect.poll(() => vDraftech(PREDMET), { timeout: 15_000 }).toBe(1);
    const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', {
      port: prevadec.port,
      klic: motor.klic,
      ulozisteNaStartu: { 'korvelin.lastPlace': JSON.stringify({ account: ucet, folder: 'Drafts' }), 'korvelin.vychoziFormat': 'text' },
    });
    uklid.push(() => kontext.close());

    let formular = await otevriKoncept(page);
    expect(await formular.locator('textarea[name="body"]').inputValue()).toContain('Puvodni text konceptu');
    await formular.locator('[data-akce="cancel"]').click();
    await formular.waitFor({ state: 'detached' });
    expect(await page.locator('[data-vyzva-zavreni]').count()).toBe(0);

    formular = await otevriKoncept(page);
    await formular.locator('textarea[name="body"]').fill('Puvodni text konceptu a zmena');
    await page.keyboard.press('Escape');
    await expect(page.locator('[data-vyzva-zavreni]').textContent()).resolves.toContain('You changed the draft.');
    await page.locator('[data-vyzva-zavreni] button', { hasText: 'Discard changes' }).click();
    await formular.waitFor({ state: 'detached' });
    await page.waitForTimeout(500);
    expect(await vDraftechSTextem('Puvodni text konceptu')).toBe(1);

    formular = await otevriKoncept(page);
    await formular.locator('textarea[name="body"]').fill('Doplneny text konceptu');
    await formular.locator('[data-akce="draft"]').click();
    await formular.waitFor({ state: 'detached', timeout: 20_000 });
    await expect.poll(() => vDraftechSTextem('Doplneny'), { timeout: 15_000 }).toBe(1);
    expect(await vDraftech(PREDMET)).toBe(1);
  }, 120_000);
});

describe('a reply from the message popup', () => {
  it('is written in the compose form over the message and reaches the mail server as a reply', async () => {
    const PREDMET = 'Dotaz z vyskakovaciho okna';
    await server.dovecot.sNim(ALENA.jmeno, (k) =>
      k.append(
        'INBOX',
        [
          'From: Jana <jana@example.cz>',
          `To: ${ADRESA}`,
          `Subject: ${PREDMET}`,
          'Message-ID: <dotaz-popup@example.cz>',
          'Date: Mon, 2 Mar 2026 10:00:00 +0100',
          'Content-Type: text/plain; charset=utf-8',
          '',
          'Prijdes zitra?',
          '',
        ].join('\r\n'),
      ),
    );
    const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', {
      port: prevadec.port,
      klic: motor.klic,
      ulozisteNaStartu: { 'korvelin.lastPlace': JSON.stringify({ account: ucet, folder: 'INBOX' }), 'korvelin.vychoziFormat': 'text' },
    });
    uklid.push(() => kontext.close());
    const radek = page.locator('.kx-seznam .kx-radek', { hasText: PREDMET });
    await radek.waitFor({ timeout: 20_000 });
    await radek.dblclick();
    const popup = page.locator('.msgpopup .kx-okno-zpravy');
    await popup.locator('.kx-pohled-zpravy h2', { hasText: PREDMET }).waitFor();
    await popup.locator('.kx-odpovedet').click();
    const formular = page.locator('[data-psani]');
    await formular.waitFor();
    expect(await formular.locator('input[name="subject"]').inputValue()).toBe(`Re: ${PREDMET}`);
    const telo = formular.locator('textarea[name="body"]');
    expect(await telo.inputValue()).toContain('> Prijdes zitra?');
    await telo.press('Control+Home');
    await page.keyboard.type('Ano, prijdu.');
    // Escape asks the form, not the popup, which would take the text with it
    await page.keyboard.press('Escape');
    await page.locator('[data-vyzva-zavreni]').waitFor();
    expect(await popup.count()).toBe(1);
    await page.locator('[data-vyzva-zavreni] button', { hasText: 'Keep writing' }).click();
    const raw = await odesliAPockej(page, `Re: ${PREDMET}`);
    expect(raw).toMatch(/^To: .*jana@example\.cz/m);
    expect(raw).toMatch(/^In-Reply-To: <dotaz-popup@example\.cz>/m);
    expect(raw).toContain('Ano, prijdu.');
    // the popup stays on the message it answered
    await popup.locator('.kx-pohled-zpravy h2', { hasText: PREDMET }).waitFor();
  }, 120_000);
});

describe('signing one message', () => {
  it('with signing on the button starts pressed and the message leaves signed; pressed off it leaves unsigned', async () => {
    const telo = (o: object) => ({ method: 'POST', body: JSON.stringify({ account: ucet, ...o }) });
    await motor.api('/api/signing/pfx', telo({ pfx: pfx(ADRESA, 'heslo-pfx-9'), password: 'heslo-pfx-9' }));
    uklid.push(() => motor.api('/api/signing/toggle', telo({ remove: true })));
    await motor.api('/api/signing/toggle', telo({ enabled: true }));

    const page = await otevriPsani();
    const tlacitko = page.locator('[data-psani] [data-akce="podepsat"]');
    await expect.poll(() => tlacitko.getAttribute('aria-pressed'), { timeout: 10_000 }).toBe('true');
    expect(await tlacitko.textContent()).toContain('Signed');
    await vyplnHlavicku(page, 'Podepsana');
    const podepsana = await odesliAPockej(page, 'Podepsana');
    expect(podepsana).toMatch(/multipart\/signed/i);
    expect(podepsana).toMatch(/application\/pkcs7-signature/i);

    await page.getByRole('button', { name: 'Write', exact: true }).click();
    await vyplnHlavicku(page, 'Nepodepsana');
    await expect.poll(() => tlacitko.getAttribute('aria-pressed')).toBe('true');
    await tlacitko.click();
    expect(await tlacitko.getAttribute('aria-pressed')).toBe('false');
    expect(await odesliAPockej(page, 'Nepodepsana')).not.toMatch(/multipart\/signed/i);
  }, 120_000);
});

describe('the editor', () => {
  const vloz = (page: Page, text: string, html: string) =>
    oblast(page).evaluate(
      (e, [t, h]) => {
        const dt = new DataTransfer();
        dt.setData('text/plain', t);
        dt.setData('text/html', h);
        e.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
      },
      [text, html],
    );

  it('pastes bold HTML as plain text, offers its look, and any typing drops the offer', async () => {
    const page = await otevriPsani(bohate);
    await oblast(page).click();
    await vloz(page, 'Bold words', '<b>Bold words</b>');
    await expect.poll(() => oblast(page).innerHTML()).toContain('Bold words');
    expect(await oblast(page).locator('b').count()).toBe(0);
    await page.locator('[data-pruh="vzhled"]').waitFor();
    await page.keyboard.type('x');
    await page.locator('[data-pruh="vzhled"]').waitFor({ state: 'detached' });

    await vloz(page, ' again', '<b> again</b>');
    await page.locator('[data-pruh="vzhled"] button', { hasText: 'Keep the original formatting' }).click();
    expect(await oblast(page).locator('b').textContent()).toBe(' again');
  });

  it('dark text pasted with its look onto the dark editor loses its colour', async () => {
    const page = await otevriPsani({ ...bohate, 'korvelin.theme': 'dark' });
    await oblast(page).click();
    await vloz(page, 'Hard to read', '<span style="color:#202020;font-weight:bold">Hard to read</span>');
    await page.locator('[data-pruh="vzhled"] button').first().click();
    const span = oblast(page).locator('span', { hasText: 'Hard to read' });
    expect(await span.getAttribute('style')).not.toMatch(/color/);
    expect(await span.getAttribute('style')).toMatch(/font-weight/);
  });

  it('emoji codes: Escape closes only the list, Enter puts in the highlighted emoji; an emoticon turns into one', async () => {
    const page = await otevriPsani();
    const telo = page.locator('[data-psani] textarea[name="body"]');
    await telo.click();
    await page.keyboard.type('Hi :sm');
    await expect.poll(() => page.locator('[data-navrhy-emoji] li').count()).toBe(7);
    await page.keyboard.press('Escape');
    await page.locator('[data-navrhy-emoji]').waitFor({ state: 'detached' });
    expect(await page.locator('[data-psani]').count()).toBe(1);
    await page.keyboard.type('i');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await page.keyboard.type(' so :) ');
    expect(await telo.inputValue()).toBe('Hi 😃 so 🙂 ');
  });

  it('offers a preview for a public link, never for a private address', async () => {
    const page = await otevriPsani(bohate);
    await oblast(page).click();
    await page.keyboard.type('see http://192.168.1.10/x ');
    await page.waitForTimeout(300);
    expect(await page.locator('[data-pruh="nahled"]').count()).toBe(0);
    await page.keyboard.type('and https://www.example.com/a ');
    await expect(page.locator('[data-pruh="nahled"] .domena').textContent()).resolves.toBe('example.com');
  });
});

describe('stationery worn by the account', () => {
  const { simpleParser } = require('../../../engine/node_modules/mailparser') as {
    simpleParser: (raw: string) => Promise<{ html: string | false; text?: string }>;
  };

  it('a new message wears it while being written and leaves dressed in it; a draft only names it', async () => {
    const kabatek = {
      id: 'k-psani', nazev: 'Lumeka', hlavicka: '<p><b>Lumeka s.r.o.</b></p>', paticka: '<p>Alena, <a href="https://lumeka.example">lumeka.example</a></p>',
      barva: '#b0306a', pozadi: '#fdf8ee', pismo: 'klasicke', ucty: [`${ADRESA}@127.0.0.1`.toLowerCase()], zmeneno: 1,
    };
    await motor.api(`/api/kabatky/${kabatek.id}`, { method: 'PUT', body: JSON.stringify(kabatek) });
    uklid.push(() => motor.api(`/api/kabatky/${kabatek.id}`, { method: 'DELETE' }));

    const page = await otevriPsani();
    const volba = page.locator('[data-psani] [data-volba-kabatku]');
    await expect.poll(() => volba.inputValue(), { timeout: 15_000 }).toBe('k:k-psani');
    expect(await page.locator('[data-psani] select[name="format"]').inputValue()).toBe('html');
    await expect(page.locator('[data-psani] [data-oblek="k-psani"] [data-kabatek-cast="hlavicka"]').textContent()).resolves.toContain('Lumeka s.r.o.');

    await vyplnHlavicku(page, 'V kabatku');
    await oblast(page).click();
    await page.keyboard.type('Dear Jana, the invoice is attached.');
    const zprava = await simpleParser(await odesliAPockej(page, 'V kabatku'));
    const html = String(zprava.html);
    // stripe in the accent, the paper colour, then header, body and footer in that order
    expect(html).toMatch(/background:\s*#b0306a/i);
    expect(html).toMatch(/background:\s*#fdf8ee/i);
    expect(html).toMatch(/Lumeka s\.r\.o\.[\s\S]*Dear Jana, the invoice is attached\.[\s\S]*lumeka\.example/);
    expect(html).toMatch(/Georgia/);
    expect(zprava.text).toMatch(/Lumeka s\.r\.o\.[\s\S]*Dear Jana/);

    // a draft keeps the body undressed and remembers which stationery it wears
    await page.getByRole('button', { name: 'Write', exact: true }).click();
    await expect.poll(() => volba.inputValue(), { timeout: 15_000 }).toBe('k:k-psani');
    await vyplnHlavicku(page, 'Koncept v kabatku');
    await oblast(page).click();
    await page.keyboard.type('Not finished yet');
    await page.locator('[data-akce="draft"]').click();
    await page.locator('[data-psani]').waitFor({ state: 'detached', timeout: 20_000 });
    const uid = await server.dovecot.sNim(ALENA.jmeno, async (k) => {
      await k.mailboxOpen('Drafts');
      return ((await k.search({ subject: 'Koncept v kabatku' }, { uid: true })) || [])[0];
    });
    expect(uid).toBeTruthy();
    const q = new URLSearchParams({ account: ucet, folder: 'Drafts', uid: String(uid) });
    expect(await motor.api(`/api/koncept/volby?${q}`)).toMatchObject({ volby: { kabatek: 'k-psani' } });
  }, 120_000);

  it('the header and footer have a menu: paste goes into the message by the paste rules, edit opens that stationery in the settings', async () => {
    const kabatek = {
      id: 'k-menu', nazev: 'Menu', hlavicka: '<p>Hlavička</p>', paticka: '<p>Patička</p>', barva: '#1f7a6b', pozadi: '#ffffff',
      pismo: 'moderni', ucty: [`${ADRESA}@127.0.0.1`.toLowerCase()], zmeneno: 1,
    };
    await motor.api(`/api/kabatky/${kabatek.id}`, { method: 'PUT', body: JSON.stringify(kabatek) });
    uklid.push(() => motor.api(`/api/kabatky/${kabatek.id}`, { method: 'DELETE' }));
    const page = await otevriPsani();
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    const paticka = page.locator('[data-psani] [data-oblek="k-menu"] [data-kabatek-cast="paticka"]');
    await paticka.waitFor({ timeout: 15_000 });
    const polozky = () => page.locator('.kx-nabidka [role="menuitem"]').allTextContents();

    await paticka.click({ button: 'right' });
    expect((await polozky()).map((p) => p.trim())).toEqual(['Edit stationery', 'Paste']);
    await page.keyboard.press('Escape');
    await page.locator('.kx-nabidka').waitFor({ state: 'detached' });
    await expect(page.locator('[data-psani]').count()).resolves.toBe(1);

    // text with a look: plain text goes in at the end of the message, the look is offered
    await page.evaluate(() =>
      navigator.clipboard.write([
        new ClipboardItem({ 'text/plain': new Blob(['Vloženo z nabídky'], { type: 'text/plain' }), 'text/html': new Blob(['<b>Vloženo z nabídky</b>'], { type: 'text/html' }) }),
      ]),
    );
    await paticka.click({ button: 'right' });
    await page.locator('.kx-nabidka [data-id="vlozit"]').click();
    await expect.poll(() => oblast(page).textContent(), { timeout: 5000 }).toBe('Vloženo z nabídky');
    expect(await oblast(page).locator('b').count()).toBe(0);
    await page.locator('[data-pruh="vzhled"]').waitFor({ timeout: 5000 });

    // a picture becomes a picture in the message, not an attachment
    await page.evaluate(async () => {
      const c = document.createElement('canvas');
      c.width = c.height = 8;
      c.getContext('2d')!.fillRect(0, 0, 8, 8);
      const png = await new Promise<Blob>((hotovo) => c.toBlob((b) => hotovo(b!), 'image/png'));
      await navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
    });
    await page.locator('[data-psani] [data-oblek="k-menu"] [data-kabatek-cast="hlavicka"]').click({ button: 'right' });
    await page.locator('.kx-nabidka [data-id="vlozit"]').click();
    await expect.poll(() => oblast(page).locator('img[src^="data:image/png"]').count(), { timeout: 5000 }).toBe(1);
    // the list shows only the pictures' weight, no attached file
    expect(await page.locator('[data-prilohy] .odebrat').count()).toBe(0);

    // the way to the settings: the stationery tab with this stationery's form; saving it reaches the form
    await paticka.click({ button: 'right' });
    await page.locator('.kx-nabidka [data-id="upravit"]').click();
    const nazev = page.locator('[data-test="nastaveni"] [data-formular-kabatku] [name="nazev"]');
    await expect.poll(() => nazev.inputValue(), { timeout: 10_000 }).toBe('Menu');
    expect(await page.locator('[data-test="nastaveni"] [data-zalozka="kabatky"]').getAttribute('aria-current')).toBe('page');
    await nazev.fill('Menu 2');
    await page.locator('[data-test="nastaveni"] [data-formular-kabatku] button[type="submit"]').click();
    await page.locator('[data-formular-kabatku]').waitFor({ state: 'detached', timeout: 10_000 });
    await page.keyboard.press('Escape');
    await page.locator('[data-test="nastaveni"]').waitFor({ state: 'detached' });
    await expect
      .poll(() => page.locator('[data-psani] [data-volba-kabatku] option[value="k:k-menu"]').textContent(), { timeout: 10_000 })
      .toContain('Menu 2');
    await expect(oblast(page).textContent()).resolves.toBe('Vloženo z nabídky');
  }, 120_000);
});
