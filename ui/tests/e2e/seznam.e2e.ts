// The message list and folder pane in Chromium against the real engine and a private Dovecot:
// paging, the ascending order keeping rows in place, live delivery, the refresh timer and
// attachment hits in search.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import type { Page } from 'playwright-core';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { existsSync } from 'node:fs';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor, type Motor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { CHROMIUM, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import type { NastaveniMostu } from './most_v_prohlizeci';
import { volnyPort } from '../motor_dvojnik';
import { spustKlicenku, spustServer, type Schranka, type Server } from '../posta_na_serveru';

const require = createRequire(import.meta.url);
const { spustSink } = require('../../../engine/test/smtp_sink.cjs');
const { malePdf } = require('../../../engine/test/male_pdf.cjs');
const nodemailer = require('../../../engine/node_modules/nodemailer');

const DIST = join(KOREN, 'ui/dist');
const chybi = [
  existsSync(CHROMIUM) ? '' : `${CHROMIUM} (apt-get install chromium)`,
  existsSync(join(DIST, 'index.html')) ? '' : `${DIST} (npm run build)`,
  jeMotor() ? '' : 'the engine and its Node runtime (make build)',
].filter(Boolean);

const ZPRAV = 120;
const CARLA: Schranka = {
  jmeno: 'carla',
  heslo: 'heslo-carly-9',
  zpravy: Array.from({ length: ZPRAV }, (_, i) => ({
    predmet: `Zpráva ${String(i + 1).padStart(3, '0')}`,
    od: `Odesílatel ${i % 5} <o${i % 5}@example.cz>`,
    datum: new Date(Date.UTC(2025, 0, 1) + i * 3600_000),
  })),
};

function sPdf(predmet: string, text: string): string {
  return [
    'From: Petr <petr@example.cz>', 'To: carla@example.cz', `Subject: ${predmet}`, `Date: ${new Date(Date.UTC(2025, 1, 1)).toUTCString()}`,
    `Message-ID: <pdf-${Date.now()}@example.cz>`, 'MIME-Version: 1.0', 'Content-Type: multipart/mixed; boundary="h"', '',
    '--h', 'Content-Type: text/plain; charset=utf-8', '', 'Podklady v priloze.',
    '--h', 'Content-Type: application/pdf; name="nabidka.pdf"', 'Content-Disposition: attachment; filename="nabidka.pdf"', 'Content-Transfer-Encoding: base64', '',
    malePdf(text).toString('base64'), '--h--', '',
  ].join('\r\n');
}

let prohlizec: Prohlizec;
let stranka: Awaited<ReturnType<typeof spustStranku>>;
let klicenka: Awaited<ReturnType<typeof spustKlicenku>>;
let server: Server;
let motor: Motor;
let prevadec: Awaited<ReturnType<typeof spustPrevadec>>;
let ucet = '';
const uklid: (() => Promise<unknown> | void)[] = [];

beforeAll(async () => {
  if (chybi.length) throw new Error(`missing: ${chybi.join(', ')}`);
  prohlizec = await spustProhlizec();
  stranka = await spustStranku(DIST);
  klicenka = await spustKlicenku();
  server = await spustServer([CARLA]);
  await server.dovecot.sNim('carla', (k) => k.append('Archive', sPdf('Nabídka stavby', 'Rozpocet kvetakove zahrady')));
  motor = await spustMotor({ port: await volnyPort(), klic: novyKlic(), env: { ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat } });
  prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
  ucet = ((await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(CARLA, 'Carla')) })) as { id: string }).id;
}, 90_000);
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

/** Mirrored preferences are set on both sides: the engine's copy wins at the start. */
async function otevri(volby: Record<string, string> = {}, folder = 'INBOX'): Promise<Page> {
  const uloziste: Record<string, string> = { 'korvelin.lastPlace': JSON.stringify({ account: ucet, folder }), ...volby };
  for (const [klic, hodnota] of Object.entries(uloziste)) {
    await motor.api('/api/volby', { method: 'PUT', body: JSON.stringify({ klic, hodnota }) });
  }
  const most: NastaveniMostu = { port: prevadec.port, klic: motor.klic, ulozisteNaStartu: uloziste };
  const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', most);
  uklid.push(async () => {
    await kontext.close();
    for (const klic of Object.keys(uloziste)) await motor.api('/api/volby', { method: 'PUT', body: JSON.stringify({ klic, hodnota: null }) });
  });
  return page;
}

const seznam = (page: Page) => page.locator('.kx-seznam');
const pocetRadku = async (page: Page) => Number(await seznam(page).getAttribute('data-pocet'));
const dalsi = (page: Page) => page.locator('.kx-seznam button.dalsi');
const radek = (page: Page, predmet: string) => page.locator('.kx-radek', { hasText: predmet });

describe('message list against the engine', () => {
  it('120 messages show 50 rows and "load more (70)"; after one load, 100 and 20', async () => {
    const page = await otevri();
    await expect.poll(() => pocetRadku(page), { timeout: 20_000 }).toBe(50);
    await expect(dalsi(page).textContent()).resolves.toBe('Load 70 more');
    // Only the rows in view are in the document.
    expect(await page.locator('.kx-radek').count()).toBeLessThan(50);
    await radek(page, 'Zpráva 120').waitFor();
    await dalsi(page).click();
    await expect.poll(() => pocetRadku(page), { timeout: 10_000 }).toBe(100);
    await expect(dalsi(page).textContent()).resolves.toBe('Load 20 more');
  });

  it('in the ascending date order the newest page shows oldest-first at the end, and loading more keeps the visible rows in place', async () => {
    const page = await otevri({ 'korvelin.sort': JSON.stringify({ by: 'date', dir: 'asc' }) });
    await expect.poll(() => pocetRadku(page), { timeout: 20_000 }).toBe(50);
    // Scrolled to the end: the newest message is the last row, in view.
    const posledni = radek(page, 'Zpráva 120');
    await posledni.waitFor();
    const svitek = page.locator('.kx-seznam .svitek');
    await expect.poll(() => svitek.evaluate((e) => e.scrollHeight - e.scrollTop - e.clientHeight)).toBeLessThan(2);
    const pred = await posledni.boundingBox();
    await svitek.evaluate((e) => (e.scrollTop = 0));
    await dalsi(page).waitFor();
    const nahore = radek(page, 'Zpráva 071');
    const predNahore = await nahore.boundingBox();
    await dalsi(page).click();
    await expect.poll(() => pocetRadku(page), { timeout: 10_000 }).toBe(100);
    await expect.poll(async () => (await nahore.boundingBox())?.y).toBe(predNahore!.y);
    expect(pred).not.toBeNull();
    // The older page went above: Zpráva 070 stands right before Zpráva 071.
    const nad = await radek(page, 'Zpráva 070').boundingBox();
    expect(nad!.y).toBeLessThan(predNahore!.y);
  });

  it('a message delivered through the SMTP server appears without any action', async () => {
    const sink = await spustSink({ uzivatel: 'petr', heslo: 'heslo-petra' });
    uklid.push(() => sink.zastav());
    const page = await otevri();
    await radek(page, 'Zpráva 120').waitFor({ timeout: 20_000 });
    await expect.poll(() => page.locator('[data-okno="hlavni"]').getAttribute('data-proud'), { timeout: 15_000 }).toBe('otevreno');
    const posta = nodemailer.createTransport({ host: '127.0.0.1', port: sink.port, secure: false, requireTLS: true, auth: { user: 'petr', pass: 'heslo-petra' }, tls: { rejectUnauthorized: false } });
    await posta.sendMail({ from: 'petr@example.cz', to: 'carla@example.cz', subject: 'Doručeno právě teď', text: 'Ahoj.' });
    // The mail server delivers what the SMTP server accepted into the mailbox.
    for (const z of sink.stav.zpravy.splice(0)) await server.dovecot.sNim('carla', (k) => k.append('INBOX', z.raw));
    await radek(page, 'Doručeno právě teď').waitFor({ timeout: 20_000 });
  });

  it('with refreshSeconds 0 no timer requests are sent', async () => {
    const page = await otevri({ 'korvelin.refreshSeconds': '0' });
    await radek(page, 'Zpráva 120').waitFor({ timeout: 20_000 });
    const od = Date.now();
    await page.waitForTimeout(2500);
    const casovac = prevadec.zaznam.filter((z) => z.cas >= od && z.cesta.includes('odkud=casovac'));
    expect(casovac).toEqual([]);
    // With 30 s the same page does ask.
    const page2 = await otevri({ 'korvelin.refreshSeconds': '30' });
    await radek(page2, 'Zpráva 120').waitFor({ timeout: 20_000 });
    const od2 = Date.now();
    await expect.poll(() => prevadec.zaznam.some((z) => z.cas >= od2 && z.cesta.includes('odkud=casovac')), { timeout: 40_000, interval: 1000 }).toBe(true);
  }, 90_000);

  it('a search hit inside a PDF attachment is found and marked', async () => {
    const page = await otevri({}, 'Archive');
    await radek(page, 'Nabídka stavby').waitFor({ timeout: 20_000 });
    // Bodies and attachments are read in the background after the folder's first sync.
    await expect.poll(async () => {
      const s = (await motor.api(`/api/index-status?account=${ucet}&folder=Archive`)) as { syncing: boolean; bodies: number };
      return !s.syncing && s.bodies > 0;
    }, { timeout: 20_000 }).toBe(true);
    await page.locator('.kx-hlavicka-seznamu input[type="search"]').fill('kvetakove');
    await page.locator('.kx-hlavicka-seznamu input[type="search"]').press('Enter');
    const zasah = radek(page, 'Nabídka stavby');
    await zasah.locator('[data-v-priloze="1"]').waitFor({ timeout: 10_000 });
    await expect(zasah.locator('.sponka').getAttribute('title')).resolves.toBe('Found in an attachment');
    await expect(page.locator('.kx-seznam .vysledky').textContent()).resolves.toContain('1 found');
  });
});
