// The stationery tab in Chromium against the real engine: one account wears one stationery, and
// snippets come in from files.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import type { Page } from 'playwright-core';
import { existsSync } from 'node:fs';
import { jeMotor, novyKlic, smazSlozku, spustMotor, type Motor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { jeChromium, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { CESTA_ZKUSEBNI, sestavZkusebniStranku } from './zkusebni_stranka';
import type {} from './zkusebni_stranka/hacky';
import { ALENA, BOHDAN, spustKlicenku, spustServer, type Server } from '../posta_na_serveru';
import { volnyPort } from '../motor_dvojnik';

const pripraveno = jeChromium() && jeMotor() && ['/usr/sbin/dovecot', '/usr/bin/dovecot'].some(existsSync);
const CEKANI = { timeout: 15_000 };

let chrom: Prohlizec;
let stranka: Awaited<ReturnType<typeof spustStranku>>;
let slozka = '';
let server: Server;
let klicenka: Awaited<ReturnType<typeof spustKlicenku>>;
const uklid: (() => Promise<unknown> | void)[] = [];

async function motor(): Promise<Motor> {
  const m = await spustMotor({ port: await volnyPort(), klic: novyKlic(), env: { ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat } });
  uklid.push(() => m.zabij(), () => smazSlozku(m.data));
  return m;
}

async function otevriSatnik(m: Motor): Promise<Page> {
  const prevadec = await spustPrevadec(m.port, undefined, m.klic);
  uklid.push(() => prevadec.zavri());
  const { kontext, page } = await otevriStranku(chrom.prohlizec, stranka.adresa + CESTA_ZKUSEBNI, { port: prevadec.port, klic: m.klic });
  uklid.push(() => kontext.close());
  await page.waitForFunction(() => typeof window.__hacky?.nastaveni === 'function');
  await page.evaluate(() => window.__hacky.nastaveni('kabatky'));
  await page.waitForSelector('[data-satnik]');
  return page;
}

const kabatek = (id: string, nazev: string, ucty: string[]) => ({
  id, nazev, hlavicka: '', paticka: '', barva: '#1f7a6b', pozadi: '#ffffff', pismo: 'moderni', ucty, zmeneno: 1,
});

describe.runIf(pripraveno)('the stationery tab in Chromium', () => {
  beforeAll(async () => {
    [chrom, slozka, server, klicenka] = await Promise.all([spustProhlizec(), sestavZkusebniStranku(), spustServer([ALENA, BOHDAN]), spustKlicenku()]);
    stranka = await spustStranku(slozka);
  }, 120_000);

  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });

  afterAll(async () => {
    await chrom?.zavri();
    await stranka?.zavri();
    await server?.zastav();
    await klicenka?.zastav();
    if (slozka) smazSlozku(slozka);
  });

  it('stationery saved for an account takes that account from the one that wore it, and leaves the others', async () => {
    const m = await motor();
    for (const s of [ALENA, BOHDAN]) await m.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(s)) });
    const [a, b] = [ALENA, BOHDAN].map((s) => `${s.jmeno}@127.0.0.1`);
    await m.api('/api/kabatky/k-stary', { method: 'PUT', body: JSON.stringify(kabatek('k-stary', 'Starý', [a, b])) });

    const page = await otevriSatnik(m);
    await page.waitForSelector('[data-kabatek="k-stary"]');
    await page.click('[data-akce="usit"]');
    // the first account already wears the old stationery, so the new one starts unworn
    const zaskrtnute = () => page.$$eval('[data-formular-kabatku] fieldset input', (v) => v.map((i) => (i as HTMLInputElement).checked));
    expect(await zaskrtnute()).toEqual([false, false]);
    await page.fill('[data-formular-kabatku] [name="nazev"]', 'Nový');
    await page.locator('[data-formular-kabatku] fieldset input').first().check();
    await page.click('[data-formular-kabatku] button[type="submit"]');
    await page.waitForSelector('[data-formular-kabatku]', { state: 'detached' });

    const ulozene = (await m.api('/api/kabatky')) as { id: string; nazev: string; ucty: string[] }[];
    expect(ulozene.map((k) => [k.nazev, k.ucty]).sort()).toEqual([['Nový', [a]], ['Starý', [b]]]);
    await expect.poll(() => page.locator('[data-kabatek]').count(), CEKANI).toBe(2);
  });

  it('importing three text files of which one is empty saves two and says so as information', async () => {
    const m = await motor();
    const page = await otevriSatnik(m);
    await page.locator('[data-sprava-supliku] input[type="file"]').setInputFiles([
      { name: 'Dekuji.txt', mimeType: 'text/plain', buffer: Buffer.from('Děkuji, ozvu se.') },
      { name: 'prazdny.txt', mimeType: 'text/plain', buffer: Buffer.from('  \n') },
      { name: 'Nabidka.html', mimeType: 'text/html', buffer: Buffer.from('<title>Nabídka</title><p>Posíláme nabídku pro {{firma}}.</p>') },
    ]);
    await expect.poll(() => page.locator('[data-sprava-supliku] [data-zasoba]').count(), CEKANI).toBe(2);
    await expect.poll(() => page.locator('.kx-hlaska[data-druh="info"] .zprava').allTextContents(), CEKANI).toEqual([expect.stringMatching(/2\D+3/)]);
    const zasoby = (await m.api('/api/suplik')) as { nazev: string; predmet: string }[];
    expect(zasoby.map((z) => [z.nazev, z.predmet]).sort()).toEqual([['Dekuji', ''], ['Nabídka', 'Nabídka']]);
    expect(await page.locator('[data-sprava-supliku]').textContent()).toContain('{{firma}}');
  });
});
