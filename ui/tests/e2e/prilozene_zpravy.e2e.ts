// Attached messages in Chromium, against the engine reading a private Dovecot: a forwarded message
// opens in a panel, the message attached inside it in a panel above, and Escape closes them in turn.
import { describe, it, expect, beforeAll, afterAll } from 'vitest';
import { join } from 'node:path';
import { existsSync } from 'node:fs';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor, type Motor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { CHROMIUM, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { volnyPort } from '../motor_dvojnik';
import { ALENA, spustKlicenku, spustServer, type Server } from '../posta_na_serveru';
import { PREDMET_PRILOZENE, zpravaSPrilozenou } from '../zprava_s_prilozenou';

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
let ucet = '';

beforeAll(async () => {
  if (chybi.length) throw new Error(`missing: ${chybi.join(', ')}`);
  prohlizec = await spustProhlizec();
  stranka = await spustStranku(DIST);
  klicenka = await spustKlicenku();
  server = await spustServer([ALENA]);
  await server.dovecot.sNim('alena', (k) => k.append('INBOX', zpravaSPrilozenou()));
  motor = await spustMotor({ port: await volnyPort(), klic: novyKlic(), env: { ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat } });
  prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
  ucet = ((await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(ALENA, 'Alena')) })) as { id: string }).id;
}, 60_000);
afterAll(async () => {
  await prohlizec?.zavri();
  await stranka?.zavri();
  await prevadec?.zavri();
  await motor?.zabij();
  if (motor) smazSlozku(motor.data);
  await server?.zastav();
  await klicenka?.zastav();
});

describe('attached-message panels', () => {
  it('a forwarded message, and the one inside it, open in stacked panels that Escape closes one by one', async () => {
    const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', {
      port: prevadec.port,
      klic: motor.klic,
      ulozisteNaStartu: { 'korvelin.lastPlace': JSON.stringify({ account: ucet, folder: 'INBOX' }) },
    });
    try {
      const radek = page.locator('.kx-seznam .kx-radek', { hasText: PREDMET_PRILOZENE });
      await radek.waitFor({ timeout: 20_000 });
      await radek.click();
      await page.locator('.kx-pohled-zpravy h2', { hasText: PREDMET_PRILOZENE }).waitFor();

      await page.locator('.kx-radek-prilohy', { hasText: 'nabidka.eml' }).locator('.kx-otevrit').click();
      const prvni = page.locator('.kx-prilozena[data-cesta="0"]');
      await prvni.locator('h2', { hasText: 'Nabídka na střechu' }).waitFor({ timeout: 10_000 });
      expect(await prvni.locator('pre.kx-text').textContent()).toContain('posílám nabídku');
      expect(await prvni.getAttribute('aria-label')).toBe('Nabídka na střechu');

      await prvni.locator('.kx-radek-prilohy', { hasText: 'zadani.eml' }).locator('.kx-otevrit').click();
      const druhy = page.locator('.kx-prilozena[data-cesta="0.1"]');
      await druhy.locator('h2', { hasText: 'Zadání střechy' }).waitFor({ timeout: 10_000 });
      expect(await druhy.locator('pre.kx-text').textContent()).toContain('Střecha má 120 m²');
      // the innermost message's picture is addressed from the outer message through the whole path
      const planek = await druhy.locator('.kx-karta-obrazku img').evaluate(async (img: HTMLImageElement) => {
        const r = await fetch(img.src);
        return { adresa: new URL(img.src).searchParams.get('vnorena'), typ: r.headers.get('content-type'), bajtu: (await r.arrayBuffer()).byteLength };
      });
      expect(planek).toEqual({ adresa: '1.0', typ: 'image/png', bajtu: 70 });

      await page.keyboard.press('Escape');
      await expect.poll(() => page.locator('.kx-prilozena').count()).toBe(1);
      expect(await prvni.isVisible()).toBe(true);
      await page.keyboard.press('Escape');
      await expect.poll(() => page.locator('.kx-prilozena').count()).toBe(0);
      expect(await page.locator('.kx-pohled-zpravy h2').textContent()).toBe(PREDMET_PRILOZENE);
    } finally {
      await kontext.close();
    }
  });
});
