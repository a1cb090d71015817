// The compose window's page in Chromium against the real engine and a private Dovecot: a saved
// draft opens with what can still be fetched, in the format it was written in.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import type { Page } from 'playwright-core';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor, type Motor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { CHROMIUM, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { volnyPort } from '../motor_dvojnik';
import { ALENA, spustKlicenku, spustServer, type Server } from '../posta_na_serveru';

const DIST = join(KOREN, 'ui/dist');
const pripraveno = existsSync(CHROMIUM) && existsSync(join(DIST, 'index.html')) && jeMotor() && ['/usr/sbin/dovecot', '/usr/bin/dovecot'].some(existsSync);

let prohlizec: Prohlizec;
let stranka: Awaited<ReturnType<typeof spustStranku>>;
let klicenka: Awaited<ReturnType<typeof spustKlicenku>>;
let server: Server;
let motor: Motor;
let prevadec: Awaited<ReturnType<typeof spustPrevadec>>;
let ucet = '';
const uklid: (() => Promise<unknown> | void)[] = [];

const soubor = (filename: string, text: string) => ({ filename, contentType: 'text/plain', content: Buffer.from(text).toString('base64') });

async function koncept(zprava: Record<string, unknown>): Promise<{ uid: number; folder: string }> {
  return (await motor.api(`/api/draft?account=${encodeURIComponent(ucet)}`, { method: 'POST', body: JSON.stringify({ to: 'jana@example.cz', ...zprava }) })) as {
    uid: number;
    folder: string;
  };
}

async function otevriOkno(k: { uid: number; folder: string }, uprav?: (page: Page) => Promise<void>): Promise<Page> {
  const { kontext, page } = await otevriStranku(prohlizec.prohlizec, `${stranka.adresa}/index.html?${new URLSearchParams({ win: 'compose', account: ucet, folder: k.folder, uid: String(k.uid) })}`, {
    port: prevadec.port,
    klic: motor.klic,
  });
  uklid.push(() => kontext.close());
  if (uprav) {
    await uprav(page);
    await page.reload();
  }
  await page.locator('[data-okno="psani"] [data-psani]').waitFor({ timeout: 30_000 });
  return page;
}

describe.runIf(pripraveno)('a draft in its own compose window', () => {
  beforeAll(async () => {
    prohlizec = await spustProhlizec();
    stranka = await spustStranku(DIST);
    klicenka = await spustKlicenku();
    server = await spustServer([ALENA]);
    motor = await spustMotor({ port: await volnyPort(), klic: novyKlic(), env: { ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat } });
    prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
    ucet = ((await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(ALENA, 'Alena')) })) as { id: string }).id;
  }, 90_000);
  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });
  afterAll(async () => {
    await prevadec?.zavri();
    await motor?.zabij();
    if (motor) smazSlozku(motor.data);
    await server?.zastav();
    await klicenka?.zastav();
    await prohlizec?.zavri();
    await stranka?.zavri();
  });

  it('three attachments of which one cannot be fetched open as two', async () => {
    const k = await koncept({ subject: 'Tři přílohy', text: 'Posílám.', attachments: [soubor('a.txt', 'A'), soubor('b.txt', 'B'), soubor('c.txt', 'C')] });
    const page = await otevriOkno(k, async (p) => {
      // the second attachment is gone on the server by the time the window asks for it
      await p.route(/\/api\/attachment\?.*index=1(&|$)/, (r) => r.fulfill({ status: 404, body: 'nenalezeno' }));
    });
    expect(await page.locator('[data-psani] input[name="subject"]').inputValue()).toBe('Tři přílohy');
    await expect.poll(() => page.locator('[data-prilohy]').textContent()).toMatch(/a\.txt[\s\S]*c\.txt/);
    expect(await page.locator('[data-prilohy]').textContent()).not.toContain('b.txt');
  });

  it('a draft whose HTML is only plain paragraphs opens plain; formatting opens rich', async () => {
    const prosty = await koncept({ subject: 'Prostý', text: 'Ahoj\nsvěte', html: '<div>Ahoj</div><div>světe</div>' });
    const page = await otevriOkno(prosty);
    expect(await page.locator('[data-psani] select[name="format"]').inputValue()).toBe('text');
    expect(await page.locator('[data-psani] textarea[name="body"]').inputValue()).toContain('Ahoj');

    const bohaty = await koncept({ subject: 'Bohatý', text: 'Ahoj světe', html: '<p>Ahoj <b>světe</b></p>' });
    const druha = await otevriOkno(bohaty);
    expect(await druha.locator('[data-psani] select[name="format"]').inputValue()).toBe('html');
  });
});
