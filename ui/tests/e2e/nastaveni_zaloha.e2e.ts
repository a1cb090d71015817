// The settings file and the mail backup in Chromium against the real engine: the page never sends
// an export the engine would have to refuse, a settings file moves accounts, labels and rules to a
// fresh engine only with its password, and a backup of a Dovecot account ends in a zip.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import { existsSync, mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor, type Motor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { jeChromium, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { CESTA_ZKUSEBNI, sestavZkusebniStranku } from './zkusebni_stranka';
import type {} from './zkusebni_stranka/hacky_nastaveni';
import { volnyPort } from '../motor_dvojnik';
import { ALENA, spustKlicenku, spustServer, type Schranka, type Server } from '../posta_na_serveru';

const { unzipSync, strFromU8 } = createRequire(join(KOREN, 'engine/package.json'))('fflate') as {
  unzipSync: (d: Uint8Array) => Record<string, Uint8Array>;
  strFromU8: (d: Uint8Array) => string;
};

const pripraveno = jeChromium() && jeMotor();
const sDovecotem = pripraveno && ['/usr/sbin/dovecot', '/usr/bin/dovecot'].some(existsSync);
const CEKANI = { timeout: 20_000 };
const HESLO_SOUBORU = 'prenos-heslo-2026';
// Enough messages that the backup is still running when the page first asks.
const MNOHO: Schranka = {
  ...ALENA,
  zpravy: Array.from({ length: 400 }, (_, i) => ({
    predmet: `Zpráva ${i + 1}`,
    od: 'Bohdan Král <bohdan@example.cz>',
    datum: new Date(Date.UTC(2025, 0, 1, 8, i % 60)),
  })),
};

let chrom: Prohlizec;
let slozka = '';
let zkusebni: Awaited<ReturnType<typeof spustStranku>>;
let server: Server | undefined;
let klicenka: Awaited<ReturnType<typeof spustKlicenku>> | undefined;
const uklid: (() => Promise<unknown> | void)[] = [];

describe.runIf(pripraveno)('settings file in Chromium against the engine', () => {
  beforeAll(async () => {
    [chrom, slozka] = await Promise.all([spustProhlizec(), sestavZkusebniStranku()]);
    zkusebni = await spustStranku(slozka);
    if (sDovecotem) [server, klicenka] = await Promise.all([spustServer([MNOHO]), spustKlicenku()]);
  }, 240_000);

  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });

  afterAll(async () => {
    await chrom?.zavri();
    await zkusebni?.zavri();
    await server?.zastav();
    await klicenka?.zastav();
    if (slozka) smazSlozku(slozka);
  });

  /** An engine with the keyring and the server's certificate, and a page on it through the relay. */
  async function motorAStranka(odpovedi: Record<string, unknown> = {}) {
    const motor = await spustMotor({
      port: await volnyPort(),
      klic: novyKlic(),
      env: { ...klicenka!.env, NODE_EXTRA_CA_CERTS: server!.certifikat },
    });
    const prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
    uklid.push(() => prevadec.zavri(), () => motor.zabij(), () => smazSlozku(motor.data));
    const { kontext, page } = await otevriStranku(chrom.prohlizec, zkusebni.adresa + CESTA_ZKUSEBNI, {
      port: prevadec.port,
      klic: motor.klic,
      odpovedi,
    });
    uklid.push(() => kontext.close());
    await page.waitForFunction(() => !!window.__nastaveni);
    return { motor, page };
  }

  const json = (telo: unknown): RequestInit => ({ method: 'POST', body: JSON.stringify(telo) });

  async function pridejUcet(motor: Motor): Promise<string> {
    const { id } = (await motor.api('/api/accounts', json(server!.ucet(ALENA, 'Práce')))) as { id: string };
    return id;
  }

  function docasnaSlozka(): string {
    const d = mkdtempSync(join(tmpdir(), 'korvelin-e2e-zaloha-'));
    uklid.push(() => smazSlozku(d));
    return d;
  }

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

  it.runIf(sDovecotem)('a settings file brings accounts, labels and rules to a fresh engine, only with its password', async () => {
    const soubor = join(docasnaSlozka(), 'nastaveni.korvelin');
    const puvodni = await motorAStranka({ 'plugin:dialog|save': soubor });
    const ucet = await pridejUcet(puvodni.motor);
    await puvodni.motor.api('/api/labels', json({ name: 'Faktury', color: '#cc3300', key: 'faktury', druh: 'tema' }));
    await puvodni.motor.api(`/api/rules?account=${encodeURIComponent(ucet)}`, json({ pattern: '@dodavatel.cz', subject: '', target: 'Projekty' }));

    await puvodni.page.evaluate(() => window.__nastaveni.prenos());
    await puvodni.page.locator('#prenos-heslo-export').fill(HESLO_SOUBORU);
    await puvodni.page.locator('[data-test="vyvezt"]').click();
    await puvodni.page.locator('[data-test="prenos-zprava"]').waitFor(CEKANI);
    expect(existsSync(soubor)).toBe(true);
    expect(readFileSync(soubor).includes(Buffer.from(ALENA.heslo))).toBe(false);

    const novy = await motorAStranka({ 'plugin:dialog|open': soubor });
    await novy.page.evaluate(() => window.__nastaveni.prenos());
    await novy.page.locator('[data-test="nacist"]').click();
    await novy.page.locator('[data-test="nahled"]').waitFor(CEKANI);
    await novy.page.locator('#prenos-heslo-import').fill('spatne-heslo-99');
    await novy.page.locator('[data-test="pouzit"]').click();
    await expect.poll(() => novy.page.locator('[data-test="prenos-chyba"]').textContent(), CEKANI).toBe("That password doesn't fit. Try it again.");
    expect(await novy.motor.api('/api/accounts')).toEqual([]);

    await novy.page.locator('#prenos-heslo-import').fill(HESLO_SOUBORU);
    await novy.page.locator('[data-test="pouzit"]').click();
    await novy.page.locator('[data-test="prenos-zprava"]').waitFor(CEKANI);
    const ucty = (await novy.motor.api('/api/accounts')) as { id: string; user?: string; label?: string }[];
    expect(ucty.map((u) => u.label)).toEqual(['Práce']);
    const stitky = (await novy.motor.api('/api/labels')) as { key: string; name: string }[];
    expect(stitky.find((s) => s.key === 'faktury')?.name).toBe('Faktury');
    const pravidla = (await novy.motor.api(`/api/rules?account=${encodeURIComponent(ucty[0]!.id)}`)) as { pattern?: string; target?: string }[];
    const puvodniPravidla = (await puvodni.motor.api(`/api/rules?account=${encodeURIComponent(ucet)}`)) as typeof pravidla;
    const dvojice = (r: typeof pravidla) => r.map((p) => [p.pattern, p.target]);
    expect(dvojice(pravidla)).toEqual(dvojice(puvodniPravidla));
    expect(dvojice(pravidla)).toEqual([[expect.stringContaining('dodavatel.cz'), 'Projekty']]);
  }, 90_000);

  it.runIf(sDovecotem)('an mbox backup of a Dovecot account shows its progress and ends in a zip of every message', async () => {
    const cil = docasnaSlozka();
    const { motor, page } = await motorAStranka({ 'plugin:dialog|open': cil });
    await pridejUcet(motor);
    const ucty = await motor.api('/api/accounts');
    await page.evaluate((u) => window.__nastaveni.zaloha(u as never), ucty);
    const stavy: { hotovo?: number; bezi?: boolean }[] = [];
    page.on('response', async (r) => {
      if (r.url().includes('/api/backup/status')) stavy.push(await r.json().catch(() => ({})));
    });
    await page.locator('[data-test="mbox"]').click();
    await page.locator('[data-test="zalohovat"]').click();
    await page.locator('[data-test="zaloha-prubeh"]').waitFor(CEKANI);
    await page.locator('[data-test="zaloha-hotovo"]').waitFor({ timeout: 60_000 });
    expect(await page.locator('[data-test="zaloha-hotovo"]').textContent()).toContain(String(MNOHO.zpravy.length));
    const hotovo = stavy.map((s) => Number(s.hotovo) || 0);
    expect(stavy.some((s) => s.bezi)).toBe(true);
    expect(hotovo).toEqual([...hotovo].sort((a, b) => a - b));

    const zipy = readdirSync(cil, { recursive: true }).map(String).filter((f) => f.endsWith('.zip'));
    expect(zipy).toHaveLength(1);
    const obsah = unzipSync(readFileSync(join(cil, zipy[0]!)));
    const inbox = Object.entries(obsah).find(([jmeno]) => /inbox/i.test(jmeno));
    expect(inbox, Object.keys(obsah).join(', ')).toBeDefined();
    expect(strFromU8(inbox![1]).match(/^From /gm)?.length).toBe(MNOHO.zpravy.length);
  }, 120_000);
});
