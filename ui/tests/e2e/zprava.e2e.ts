// The message view and its actions in Chromium, against the engine reading a private Dovecot.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import type { Page } from 'playwright-core';
import { join } from 'node:path';
import { existsSync } from 'node:fs';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor, type Motor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { CHROMIUM, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import type { NastaveniMostu } from './most_v_prohlizeci';
import { volnyPort } from '../motor_dvojnik';
import { ALENA, spustKlicenku, spustServer, type Server } from '../posta_na_serveru';

const DIST = join(KOREN, 'ui/dist');
const chybi = [
  existsSync(CHROMIUM) ? '' : `${CHROMIUM} (apt-get install chromium)`,
  existsSync(join(DIST, 'index.html')) ? '' : `${DIST} (npm run build)`,
  jeMotor() ? '' : 'the engine and its Node runtime (make build)',
].filter(Boolean);

let prohlizec: Prohlizec;
let stranka: Awaited<ReturnType<typeof spustStranku>>;
let klicenka: Awaited<ReturnType<typeof spustKlicenku>>;
let server: Server;
let motor: Motor;
let prevadec: Awaited<ReturnType<typeof spustPrevadec>>;
let idA = '';
const uklid: (() => Promise<unknown> | void)[] = [];

beforeAll(async () => {
  if (chybi.length) throw new Error(`missing: ${chybi.join(', ')}`);
  prohlizec = await spustProhlizec();
  stranka = await spustStranku(DIST);
  klicenka = await spustKlicenku();
  server = await spustServer([ALENA]);
  motor = await spustMotor({ port: await volnyPort(), klic: novyKlic(), env: { ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat } });
  prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
  idA = ((await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(ALENA, 'Alena')) })) as { id: string }).id;
}, 60_000);
afterEach(async () => {
  for (const f of uklid.splice(0).reverse()) await f();
});
afterAll(async () => {
  await prohlizec?.zavri();
  await stranka?.zavri();
  await prevadec?.zavri();
  await motor?.zabij();
  if (motor) smazSlozku(motor.data);
  await server?.zastav();
  await klicenka?.zastav();
});

/** How many messages with the subject the folder holds on the server. */
const naServeru = (slozka: string, predmet: string) =>
  server.dovecot.sNim('alena', async (k) => {
    await k.mailboxOpen(slozka);
    return ((await k.search({ subject: predmet }, { uid: true })) || []).length;
  });

async function otevriSlozku(slozka: string): Promise<Page> {
  const most: NastaveniMostu = { port: prevadec.port, klic: motor.klic, ulozisteNaStartu: { 'korvelin.lastPlace': JSON.stringify({ account: idA, folder: slozka }) } };
  const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', most, {}, []);
  uklid.push(() => kontext.close());
  return page;
}

async function otevriZpravu(page: Page, predmet: string) {
  const radek = page.locator('.kx-seznam .kx-radek', { hasText: predmet });
  await radek.waitFor({ timeout: 20_000 });
  await radek.click();
  await page.locator('.kx-pohled-zpravy h2', { hasText: predmet }).waitFor();
}

describe('deleting from the message view', () => {
  it('elsewhere moves to the trash without asking', async () => {
    const page = await otevriSlozku('INBOX');
    await otevriZpravu(page, 'Porada v úterý');
    await page.locator('.kx-pohled-zpravy .kx-smazat').click();
    await expect.poll(() => naServeru('Trash', 'Porada v úterý'), { timeout: 10_000 }).toBe(1);
    expect(await naServeru('INBOX', 'Porada v úterý')).toBe(0);
    expect(await page.locator('.kx-dialog-pozadi').count()).toBe(0);
  });

  it('in the trash asks first: Cancel keeps the message, Delete removes it for good', async () => {
    const page = await otevriSlozku('Trash');
    await otevriZpravu(page, 'Porada v úterý');
    await page.locator('.kx-pohled-zpravy .kx-smazat').click();
    await page.getByRole('button', { name: 'Cancel' }).click();
    await page.waitForTimeout(500);
    expect(await naServeru('Trash', 'Porada v úterý')).toBe(1);

    await page.locator('.kx-pohled-zpravy .kx-smazat').click();
    await page.locator('.kx-dialog-pozadi').getByRole('button', { name: 'Delete' }).click();
    await expect.poll(() => naServeru('Trash', 'Porada v úterý'), { timeout: 10_000 }).toBe(0);
  });
});

describe('message menu', () => {
  it('moves the message through the folder picker and shows its source header block', async () => {
    const page = await otevriSlozku('INBOX');
    await otevriZpravu(page, 'Faktura za březen');
    await page.locator('.kx-pohled-zpravy .kx-vice').click();
    await page.getByText('Show message source').click();
    const zdroj = page.locator('.kx-zdroj-text');
    await zdroj.waitFor({ timeout: 10_000 });
    const text = (await zdroj.textContent()) ?? '';
    expect(text).toContain('Subject:');
    expect(text).not.toContain('Text zprávy');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.kx-zdroj').count()).toBe(0);

    await page.locator('.kx-pohled-zpravy .kx-vice').click();
    await page.getByText('Move to').click();
    const vyber = page.locator('.kx-vyber-slozky');
    await vyber.waitFor();
    expect(await vyber.locator('.kx-slozka-vyberu[data-cesta="INBOX"]').isDisabled()).toBe(true);
    await vyber.locator('.kx-slozka-vyberu[data-cesta="Archive"]').click();
    await expect.poll(() => naServeru('Archive', 'Faktura za březen'), { timeout: 10_000 }).toBe(1);
    expect(await naServeru('INBOX', 'Faktura za březen')).toBe(0);
    await page.getByText('Moved to Archive (1)').waitFor();
  });
});
