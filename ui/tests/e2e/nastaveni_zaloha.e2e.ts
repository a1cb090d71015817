// The settings file in Chromium against the real engine: the page never sends an export the
// engine would have to refuse.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import { jeMotor, novyKlic, smazSlozku, spustMotor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { jeChromium, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { CESTA_ZKUSEBNI, sestavZkusebniStranku } from './zkusebni_stranka';
import type {} from './zkusebni_stranka/hacky_nastaveni';
import { volnyPort } from '../motor_dvojnik';

const pripraveno = jeChromium() && jeMotor();

let chrom: Prohlizec;
let slozka = '';
let zkusebni: Awaited<ReturnType<typeof spustStranku>>;
const uklid: (() => Promise<unknown> | void)[] = [];

describe.runIf(pripraveno)('settings file in Chromium against the engine', () => {
  beforeAll(async () => {
    [chrom, slozka] = await Promise.all([spustProhlizec(), sestavZkusebniStranku()]);
    zkusebni = await spustStranku(slozka);
  });

  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });

  afterAll(async () => {
    await chrom?.zavri();
    await zkusebni?.zavri();
    if (slozka) smazSlozku(slozka);
  });

  it('an export without a password, or with a 9-character one, sends nothing and says why', async () => {
    const motor = await spustMotor({ port: await volnyPort(), klic: novyKlic() });
    const prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
    uklid.push(() => prevadec.zavri(), () => motor.zabij(), () => smazSlozku(motor.data));
    const { kontext, page } = await otevriStranku(chrom.prohlizec, zkusebni.adresa + CESTA_ZKUSEBNI, { port: prevadec.port, klic: motor.klic });
    uklid.push(() => kontext.close());
    const prenosy: string[] = [];
    page.on('request', (r) => {
      if (r.url().includes('/api/prenos')) prenosy.push(r.url());
    });
    await page.waitForFunction(() => !!window.__nastaveni);
    await page.evaluate(() => window.__nastaveni.prenos());
    const vyvezt = page.locator('[data-test="prenos"] [data-test="vyvezt"]');
    await vyvezt.click();
    const chyba = page.locator('[data-test="chyba-hesla"]');
    await chyba.waitFor();
    const chybi = await chyba.textContent();
    expect(chybi).toBeTruthy();
    await page.locator('#prenos-heslo-export').fill('123456789');
    await page.locator('#prenos-heslo-export').press('Enter');
    await expect.poll(() => chyba.textContent()).toContain('10');
    expect(await chyba.textContent()).not.toBe(chybi);
    expect(prenosy).toEqual([]);
  });
});
