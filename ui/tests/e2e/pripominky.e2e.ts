// Reminders in the product page against the real engine, with the page's clock in the test's hand
// and notifications granted: due reminders become cards and desktop notifications once, and what
// the engine reported is acknowledged in one request — again on the next poll if that failed.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { vlozMostDoStranky } from './most_v_prohlizeci';
import { jeChromium, spustProhlizec, type Prohlizec } from './prohlizec';
import { volnyPort } from '../motor_dvojnik';

const HLAVNI = '[data-okno="hlavni"]';
const DIST = join(KOREN, 'ui/dist');
const pripraveno = jeChromium() && jeMotor();
const TED = new Date('2026-03-10T08:55:00Z');

const DUE = [
  { id: 'r1', summary: 'Porada', start: Date.parse('2026-03-10T09:00:00Z'), location: 'Zasedačka' },
  { id: 'r2', summary: 'Oběd s Bohdanem', start: Date.parse('2026-03-10T09:00:00Z') },
];

let chrom: Prohlizec;
const uklid: (() => Promise<unknown> | void)[] = [];

describe.runIf(pripraveno)('reminders in Chromium against the engine', () => {
  beforeAll(async () => {
    chrom = await spustProhlizec();
  });

  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });

  afterAll(async () => {
    await chrom?.zavri();
  });

  /** The product page on a fresh engine whose reminders answer `DUE`; acknowledgements land in `potvrzeni`. */
  async function otevri(potvrzeniSelze: boolean) {
    const motor = await spustMotor({ port: await volnyPort(), klic: novyKlic() });
    const prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
    uklid.push(() => prevadec.zavri(), () => motor.zabij(), () => smazSlozku(motor.data));
    const produkt = await spustStranku(DIST);
    uklid.push(() => produkt.zavri());
    const kontext = await chrom.prohlizec.newContext({ locale: 'en-GB', viewport: { width: 1100, height: 720 } });
    uklid.push(() => kontext.close());
    await kontext.addInitScript(vlozMostDoStranky, {
      port: prevadec.port,
      klic: motor.klic,
      odpovedi: { 'plugin:notification|is_permission_granted': true },
    });
    await kontext.clock.install({ time: TED });
    const potvrzeni: unknown[] = [];
    await kontext.route('**/api/calendar/reminders', (r) => r.fulfill({ json: DUE }));
    await kontext.route('**/api/calendar/reminders/ack', (r) => {
      potvrzeni.push(r.request().postDataJSON());
      return potvrzeniSelze ? r.fulfill({ status: 500, json: { error: 'disk full' } }) : r.fulfill({ json: { ok: true } });
    });
    const page = await kontext.newPage();
    await page.goto(produkt.adresa + '/');
    await page.waitForSelector(`${HLAVNI}[data-obrazovka]:not([data-obrazovka="start"])`, { timeout: 30_000 });
    return { page, potvrzeni };
  }

  const karty = (page: Page) => page.locator('[data-testid="pripominky"] .karta');
  const prikazy = (page: Page, cmd: string) => page.evaluate((c) => window.__prikazy.filter((p) => p.cmd === c).length, cmd);

  it('two due reminders give two cards, two notifications, one attention request and one acknowledgement of both', { timeout: 90_000 }, async () => {
    const { page, potvrzeni } = await otevri(false);
    await expect.poll(() => karty(page).count(), { timeout: 15_000 }).toBe(2);
    expect(await karty(page).nth(0).textContent()).toContain('Zasedačka');
    await expect.poll(() => potvrzeni.length, { timeout: 15_000 }).toBe(1);
    expect(potvrzeni[0]).toEqual({ ids: ['r1', 'r2'] });
    expect(await prikazy(page, 'plugin:notification|notify')).toBe(2);
    expect(await prikazy(page, 'plugin:window|request_user_attention')).toBe(1);
  });

  it('after a failed acknowledgement the next poll reports them again without a second card', { timeout: 90_000 }, async () => {
    const { page, potvrzeni } = await otevri(true);
    await expect.poll(() => karty(page).count(), { timeout: 15_000 }).toBe(2);
    await expect.poll(() => potvrzeni.length, { timeout: 15_000 }).toBe(1);
    await page.clock.runFor(31_000);
    await expect.poll(() => potvrzeni.length, { timeout: 15_000 }).toBe(2);
    expect(await karty(page).count()).toBe(2);
    expect(await prikazy(page, 'plugin:notification|notify')).toBe(2);
  });

  it('the cards stay under the settings dialog opened over them', { timeout: 90_000 }, async () => {
    const { page } = await otevri(false);
    await expect.poll(() => karty(page).count(), { timeout: 15_000 }).toBe(2);
    await page.click('.kx-uvod button.hlavni');
    await page.waitForSelector('[data-test="nastaveni"]');
    // what takes a click where the first card lies: the dialog's backdrop, not the card
    const navrchu = await page.evaluate(() => {
      const r = document.querySelector('[data-testid="pripominky"] .karta')!.getBoundingClientRect();
      const el = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return el?.closest('[data-testid="pripominky"]') ? 'card' : el?.closest('[data-test="nastaveni-pozadi"]') ? 'settings' : el?.className;
    });
    expect(navrchu).toBe('settings');
  });
});
