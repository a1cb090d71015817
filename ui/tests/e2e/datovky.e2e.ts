// The data-box view in the product page against the real engine and the local stand-in of the data-box
// service: checking the box, a message's detail, saving a document and the signed original, sending a new
// message, and a service that stops answering.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { jeChromium, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { volnyPort } from '../motor_dvojnik';
import { ALENA, spustKlicenku, spustServer } from '../posta_na_serveru';

const require = createRequire(import.meta.url);
const { spustFalesnouIsds, LOGINY } = require('../../../engine/test/falesna_isds.cjs') as {
  spustFalesnouIsds: () => Promise<{ zaklad: string; zavri: () => Promise<void>; odeslane: { obalka: { dmAnnotation?: string; dbIDRecipient?: string }; soubory: unknown[] }[] }>;
  LOGINY: Record<string, { heslo: string }>;
};

const HLAVNI = '[data-okno="hlavni"]';
const DIST = join(KOREN, 'ui/dist');
const pripraveno = jeChromium() && jeMotor();

let chrom: Prohlizec;
const uklid: (() => Promise<unknown> | void)[] = [];

describe.runIf(pripraveno)('data boxes in Chromium against the engine and the stand-in service', () => {
  beforeAll(async () => {
    chrom = await spustProhlizec();
  });

  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });

  afterAll(async () => {
    await chrom?.zavri();
  });

  async function otevri(jazyk = 'en', isds: string | null = '1', login = true) {
    const klicenka = await spustKlicenku();
    const server = await spustServer([ALENA]);
    const sluzba = await spustFalesnouIsds();
    uklid.push(() => klicenka.zastav(), () => server.zastav(), () => sluzba.zavri());
    const motor = await spustMotor({ port: await volnyPort(), klic: novyKlic(), env: { ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat, KORVELIN_ISDS_CAS_MS: '2000' } });
    const prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
    uklid.push(() => prevadec.zavri(), () => motor.zabij(), () => smazSlozku(motor.data));
    await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(ALENA, 'Alena')) });
    if (login) await motor.api('/api/isds/accounts', {
      method: 'POST',
      body: JSON.stringify({ login: 'jan.novak', password: LOGINY['jan.novak'].heslo, label: 'Moje schránka', base: sluzba.zaklad }),
    });
    const produkt = await spustStranku(DIST);
    uklid.push(() => produkt.zavri());
    const vychozi = `if (!sessionStorage.getItem('kx-test')) { sessionStorage.setItem('kx-test', '1'); localStorage.setItem('{brand}.locale', ${JSON.stringify(jazyk)});` +
      (isds === null ? '' : ` localStorage.setItem('korvelin.isdsEnabled', ${JSON.stringify(isds)});`) + ' }';
    const { kontext, page } = await otevriStranku(chrom.prohlizec, produkt.adresa + '/', { port: prevadec.port, klic: motor.klic }, { acceptDownloads: true } as never, [
      new Function(vychozi) as () => void,
    ]);
    uklid.push(() => kontext.close());
    await page.waitForSelector(`${HLAVNI}[data-obrazovka="posta"]`, { timeout: 30_000 });
    return { page, sluzba, motor, zaklad: sluzba.zaklad };
  }

  /** The contrast ratio of an element's text colour against its own background. */
  const kontrast = (prvek: Locator) =>
    prvek.evaluate((el) => {
      const s = getComputedStyle(el);
      const jas = (barva: string) => {
        const [r, g, b] = barva.match(/[\d.]+/g)!.slice(0, 3).map((x) => {
          const c = Number(x) / 255;
          return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      const [a, b] = [jas(s.color), jas(s.backgroundColor)].sort((x, y) => y - x);
      return (a + 0.05) / (b + 0.05);
    });

  async function stahni(page: Page, klik: () => Promise<void>) {
    const [stazeni] = await Promise.all([page.waitForEvent('download'), klik()]);
    return { jmeno: stazeni.suggestedFilename(), obsah: readFileSync((await stazeni.path())!) };
  }

  it('checks the box, opens a message, saves a document and the signed original, sends a new message', { timeout: 120_000 }, async () => {
    const { page, sluzba } = await otevri();
    await page.getByRole('button', { name: 'Data boxes', exact: true }).first().click();
    const v = page.locator('[data-testid="datovky"]');
    await v.getByRole('button', { name: 'Check the box', exact: true }).click();
    await page.locator('.kx-dialog-pozadi').getByRole('button', { name: 'Check it' }).click();
    await v.getByRole('button', { name: /Rozhodnutí o žádosti/ }).click();
    await v.getByText('rozhodnutí.pdf').waitFor();
    const dokument = await stahni(page, () => v.locator('.dokumenty li', { hasText: 'rozhodnutí.pdf' }).getByRole('button', { name: 'Save' }).click());
    expect(dokument.jmeno).toBe('rozhodnutí.pdf');
    expect(dokument.obsah.toString()).toContain('%PDF-1.4 rozhodnutí');

    await v.locator('.zfo').getByRole('button', { name: 'Download' }).click();
    await page.locator('.kx-dialog-pozadi').getByRole('button', { name: 'Download' }).click();
    await v.locator('.zfo').getByText('Signature verified: Zkusebni podpis datovych zprav').waitFor();
    const zfo = await stahni(page, () => v.locator('.zfo').getByRole('button', { name: 'Save' }).click());
    expect(zfo.jmeno).toBe('DZ_1001.zfo');
    expect(zfo.obsah.length).toBeGreaterThan(100);

    await v.getByRole('button', { name: 'New data message' }).click();
    const formular = v.locator('form.nova');
    // the send button's label stays readable on the accent in the dark theme too
    for (const tema of ['light', 'dark']) {
      await page.evaluate((t) => (document.documentElement.dataset.theme = t), tema);
      expect(await kontrast(formular.getByRole('button', { name: 'Send data message' })), tema).toBeGreaterThanOrEqual(4.5);
    }
    await formular.getByRole('searchbox').fill('Ministerstvo vnitra');
    await formular.getByRole('button', { name: 'Search', exact: true }).click();
    await formular.getByRole('button', { name: /mvcr7ab/ }).click();
    await formular.locator('input.id').waitFor();
    expect(await formular.locator('input.id').inputValue()).toBe('mvcr7ab');
    await formular.locator('input').nth(2).fill('Odvolání');
    await formular.locator('textarea').fill('Dobrý den, podávám odvolání.');
    await formular.locator('input[type="file"]').setInputFiles({ name: 'odvolani.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4 odvolání') });
    await formular.getByRole('button', { name: 'Send data message' }).click();
    await page.locator('.kx-dialog-pozadi').getByRole('button', { name: 'Send', exact: true }).click();
    await formular.waitFor({ state: 'detached' });
    expect(sluzba.odeslane.map((z) => [z.obalka.dmAnnotation, z.obalka.dbIDRecipient, z.soubory.length])).toEqual([['Odvolání', 'mvcr7ab', 2]]);
    await v.getByRole('button', { name: /Odvolání/ }).waitFor();
  });

  it('with the service unreachable checking and sending fail clearly; the messages and the form stay', { timeout: 90_000 }, async () => {
    const { page, sluzba } = await otevri();
    await page.getByRole('button', { name: 'Data boxes', exact: true }).first().click();
    const v = page.locator('[data-testid="datovky"]');
    const zkontroluj = async () => {
      await v.getByRole('button', { name: 'Check the box', exact: true }).click();
      await page.locator('.kx-dialog-pozadi').getByRole('button', { name: 'Check it' }).click();
    };
    await zkontroluj();
    await v.getByRole('button', { name: /Rozhodnutí o žádosti/ }).waitFor();

    await v.getByRole('button', { name: 'New data message' }).click();
    const formular = v.locator('form.nova');
    await formular.locator('input.id').fill('mvcr7ab');
    await formular.locator('input').nth(2).fill('Nedoručitelné');
    await formular.locator('textarea').fill('Text zprávy');
    await sluzba.zavri();
    await formular.getByRole('button', { name: 'Send data message' }).click();
    await page.locator('.kx-dialog-pozadi').getByRole('button', { name: 'Send', exact: true }).click();
    await v.locator('.chyba').waitFor({ timeout: 30_000 });
    expect(await v.locator('.chyba').textContent()).toContain('neodpovídá');
    expect(await formular.locator('input.id').inputValue()).toBe('mvcr7ab');
    expect(await formular.locator('input').nth(2).inputValue()).toBe('Nedoručitelné');
    expect(await formular.locator('textarea').inputValue()).toBe('Text zprávy');
    await expect.poll(() => formular.getByRole('button', { name: 'Send data message' }).isEnabled(), { timeout: 10_000 }).toBe(true);

    await zkontroluj();
    await expect.poll(() => v.getByRole('button', { name: 'Check the box', exact: true }).isEnabled(), { timeout: 30_000 }).toBe(true);
    expect(await v.locator('.chyba').textContent()).toContain('neodpovídá');
    await v.getByRole('button', { name: /Rozhodnutí o žádosti/ }).waitFor();
    expect(await v.getByRole('tab', { name: /Received/ }).textContent()).toContain('(2)');
  });

  it('settings add a login after a test sign-in; a wrong password keeps the form and says why', { timeout: 90_000 }, async () => {
    const { page, motor, zaklad } = await otevri('en', '1', false);
    // the page always asks for the production service; this engine is pointed at the stand-in instead
    await page.route('**/api/isds/accounts', async (cesta) => {
      const telo = cesta.request().postDataJSON() as Record<string, unknown> | null;
      await cesta.continue(cesta.request().method() === 'POST' && telo ? { postData: JSON.stringify({ ...telo, base: zaklad }) } : undefined);
    });
    await page.getByRole('button', { name: 'Settings', exact: true }).click();
    const sekce = page.locator('[data-test="datove-schranky"]');
    await sekce.scrollIntoViewIfNeeded();
    await sekce.getByText('No data box added yet.').waitFor();
    await sekce.getByRole('button', { name: 'Add data box' }).click();
    await sekce.getByPlaceholder('Login name').fill(' jan.novak ');
    await sekce.locator('#heslo-isds').fill('spatne-heslo');
    await sekce.getByPlaceholder(/Name/).fill('Moje schránka');
    await sekce.getByRole('button', { name: 'Add', exact: true }).click();
    await sekce.locator('.chyba').waitFor({ timeout: 30_000 });
    expect(await sekce.locator('#heslo-isds').inputValue()).toBe('spatne-heslo');

    // the login is kept and the form now edits it: saving again corrects the password, not a second login
    await sekce.locator('li', { hasText: 'jan.novak' }).waitFor();
    await sekce.locator('#heslo-isds').fill(LOGINY['jan.novak'].heslo);
    await sekce.getByRole('button', { name: 'Save', exact: true }).click();
    await sekce.locator('li', { hasText: 'abc2def' }).waitFor({ timeout: 30_000 });
    expect(((await motor.api('/api/isds/accounts')) as { login: string; label: string }[]).map((l) => [l.login, l.label])).toEqual([['jan.novak', 'Moje schránka']]);
  });

  it('in German with nothing stored the data-box entry is hidden; switched on it shows', { timeout: 60_000 }, async () => {
    const { page } = await otevri('de', null);
    await page.locator('.kx-hlavicka [aria-label="Kalender"]').waitFor({ timeout: 30_000 });
    expect(await page.locator('.kx-hlavicka [aria-label="Datenboxen"]').count()).toBe(0);
    await page.evaluate(() => localStorage.setItem('korvelin.isdsEnabled', '1'));
    await page.reload();
    await page.locator('.kx-hlavicka [aria-label="Datenboxen"]').waitFor({ timeout: 30_000 });
  });
});
