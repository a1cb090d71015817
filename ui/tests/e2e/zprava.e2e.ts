// The message view and its actions in Chromium, against the engine reading a private Dovecot.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import type { Page } from 'playwright-core';
import { join } from 'node:path';
import { existsSync } from 'node:fs';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor, type Motor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { CHROMIUM, otevriStranku, spustProhlizec, type Prohlizec, type VolbyKontextu } from './prohlizec';
import type { NastaveniMostu } from './most_v_prohlizeci';
import { volnyPort } from '../motor_dvojnik';
import { ALENA, BOHDAN, spustKlicenku, spustServer, type Server } from '../posta_na_serveru';
import { PREDMET_KONVERZACE, PREDMET_ODPOVEDI, zpravyKonverzace } from '../konverzace';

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
let idB = '';
const uklid: (() => Promise<unknown> | void)[] = [];

beforeAll(async () => {
  if (chybi.length) throw new Error(`missing: ${chybi.join(', ')}`);
  prohlizec = await spustProhlizec();
  stranka = await spustStranku(DIST);
  klicenka = await spustKlicenku();
  server = await spustServer([ALENA, BOHDAN]);
  motor = await spustMotor({ port: await volnyPort(), klic: novyKlic(), env: { ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat } });
  prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
  const pridej = async (u: object) => ((await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(u) })) as { id: string }).id;
  idA = await pridej(server.ucet(ALENA, 'Alena'));
  idB = await pridej(server.ucet(BOHDAN, 'Bohdan'));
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
const naServeru = (slozka: string, predmet: string, schranka = 'alena') =>
  server.dovecot.sNim(schranka, async (k) => {
    await k.mailboxOpen(slozka);
    return ((await k.search({ subject: predmet }, { uid: true })) || []).length;
  });

/** Every toast's text as it appears, kept in the page even after the toast has gone. */
function zaznamenavejHlasky(): void {
  const w = window as unknown as { __hlasky: string[] };
  w.__hlasky = [];
  new MutationObserver((zmeny) => {
    for (const z of zmeny)
      for (const n of z.addedNodes) {
        if (!(n instanceof HTMLElement)) continue;
        for (const h of n.matches('.kx-hlaska') ? [n] : [...n.querySelectorAll('.kx-hlaska')]) w.__hlasky.push(h.querySelector('.zprava')?.textContent ?? '');
      }
  }).observe(document, { childList: true, subtree: true });
}
const hlasky = (page: Page) => page.evaluate(() => (window as unknown as { __hlasky: string[] }).__hlasky);

/** The page in a folder of an account, or in All mail when the folder is null. */
async function otevriSlozku(slozka: string | null, ucet = idA, okno: VolbyKontextu = {}): Promise<Page> {
  const most: NastaveniMostu = { port: prevadec.port, klic: motor.klic, ulozisteNaStartu: { 'korvelin.lastPlace': JSON.stringify({ account: ucet, folder: slozka }) } };
  const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', most, okno, [zaznamenavejHlasky]);
  uklid.push(() => kontext.close());
  return page;
}

const radek = (page: Page, predmet: string) => page.locator('.kx-seznam .kx-radek', { hasText: predmet });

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

describe('a conversation', () => {
  it('the reply shows the strip at 2/2; the previous step and the list open the other message', async () => {
    await server.dovecot.sNim(ALENA.jmeno, async (k) => {
      for (const z of zpravyKonverzace()) await k.append('INBOX', z);
    });
    await motor.api(`/api/messages?account=${encodeURIComponent(idA)}&folder=INBOX&limit=50`);
    const page = await otevriSlozku('INBOX');
    await otevriZpravu(page, PREDMET_ODPOVEDI);
    const pruh = page.locator('.kx-pohled-zpravy .kx-konverzace');
    await pruh.waitFor({ timeout: 10_000 });
    expect(await pruh.locator('.kx-konv-titul').textContent()).toContain('Conversation (2)');
    expect(await pruh.locator('.kx-konv-poloha').textContent()).toBe('2/2');
    expect(await pruh.locator('.kx-konv-dalsi').isDisabled()).toBe(true);

    await pruh.locator('.kx-konv-predchozi').click();
    await page.locator('.kx-pohled-zpravy h2', { hasText: new RegExp(`^${PREDMET_KONVERZACE}$`) }).waitFor();
    await expect.poll(() => pruh.locator('.kx-konv-poloha').textContent()).toBe('1/2');
    expect(await pruh.locator('.kx-konv-predchozi').isDisabled()).toBe(true);

    await pruh.locator('.kx-konv-titul').click();
    const polozky = pruh.locator('.kx-konv-radek');
    expect(await polozky.count()).toBe(2);
    expect(await polozky.nth(0).getAttribute('aria-current')).toBe('true');
    await polozky.nth(1).click();
    await page.locator('.kx-pohled-zpravy h2', { hasText: PREDMET_ODPOVEDI }).waitFor();
    await expect.poll(() => pruh.locator('.kx-konv-poloha').textContent()).toBe('2/2');
  });
});

describe('the message menu as a sheet on a narrow window', () => {
  // The same sheet is reached from the bottom action bar and from the narrow header, by mouse,
  // touch or the keyboard.
  const cesty = [
    { jak: 'the bottom bar, by mouse', tlacitko: '.kx-pohled-zpravy .kx-akce-dole .kx-vice', stisk: 'mys' },
    { jak: 'the narrow header, by touch', tlacitko: '.kx-hlavicka-uzka[data-druh="zprava"] [aria-label="More"]', stisk: 'dotyk' },
    { jak: 'the bottom bar, by the keyboard', tlacitko: '.kx-pohled-zpravy .kx-akce-dole .kx-vice', stisk: 'klavesnice' },
  ] as const;
  it.each(cesty)('"Move to" from $jak opens the folder picker, and picking a folder moves the message', async ({ jak, tlacitko, stisk }) => {
    const predmet = `Presun z archu (${jak})`;
    await server.pridej('alena', 'INBOX', [{ predmet, od: 'Cyril Dvořák <cyril@example.cz>', datum: new Date(Date.UTC(2025, 3, 5, 9, 0)) }]);
    await motor.api(`/api/messages?account=${encodeURIComponent(idA)}&folder=INBOX&limit=50`);
    const page = await otevriSlozku('INBOX', idA, { viewport: { width: 400, height: 760 }, hasTouch: stisk === 'dotyk' });
    const stiskni = async (l: ReturnType<Page['locator']>) => {
      if (stisk === 'dotyk') await l.tap();
      else if (stisk === 'mys') await l.click();
      else {
        await l.focus();
        await page.keyboard.press('Enter');
      }
    };
    await radek(page, predmet).waitFor({ timeout: 20_000 });
    await radek(page, predmet).click();
    await page.locator('.kx-pohled-zpravy h2', { hasText: predmet }).waitFor();
    await stiskni(page.locator(tlacitko));
    await stiskni(page.locator('.kx-nabidka-arch [data-id="presunout"]'));
    const vyber = page.locator('.kx-vyber-slozky');
    await vyber.waitFor({ timeout: 5000 });
    await stiskni(vyber.locator('.kx-slozka-vyberu[data-cesta="Archive"]'));
    await expect.poll(() => naServeru('Archive', predmet), { timeout: 10_000 }).toBe(1);
    expect(await naServeru('INBOX', predmet)).toBe(0);
    await expect.poll(() => page.locator('.kx-nabidka-arch, .kx-vyber-slozky').count()).toBe(0);
  });
});

describe('the bulk bar across two accounts', () => {
  const datum = new Date(Date.UTC(2025, 3, 2, 9, 0));
  const zpravy = (...predmety: string[]) => predmety.map((predmet) => ({ predmet, od: 'Cyril Dvořák <cyril@example.cz>', datum }));
  /** The engine has read the new messages before the page asks for them. */
  const nacteno = (ucet: string) => motor.api(`/api/messages?account=${encodeURIComponent(ucet)}&folder=INBOX&limit=50`);
  const pozadavky = (cesta: string, od: number) => prevadec.zaznam.filter((z) => z.metoda === 'POST' && z.cesta.startsWith(cesta) && z.cas >= od).length;

  async function vyberVse(page: Page, predmety: string[]) {
    for (const p of predmety) {
      await radek(page, p).waitFor({ timeout: 20_000 });
      await radek(page, p).click({ modifiers: ['Control'] });
    }
    await page.locator('.kx-hromadny-pruh .kx-pocet-vybranych', { hasText: String(predmety.length) }).waitFor();
  }

  it('two messages of A and one of B into A: one progress toast, one moveMany, one "moved (3)", and the server has them', async () => {
    await server.pridej('alena', 'INBOX', zpravy('Smlouva A1', 'Smlouva A2'));
    await server.pridej('bohdan', 'INBOX', zpravy('Smlouva B1'));
    await nacteno(idA);
    await nacteno(idB);
    const page = await otevriSlozku(null);
    await vyberVse(page, ['Smlouva A1', 'Smlouva B1', 'Smlouva A2']);
    const od = Date.now();
    await page.locator('.kx-hromadny-pruh .kx-h-presunout').click();
    await page.locator(`.kx-vyber-slozky .kx-slozka-vyberu[data-cesta="Archive"]:not([data-ucet])`).click();

    await page.getByText('Moved to Archive (3)').waitFor({ timeout: 20_000 });
    const texty = await hlasky(page);
    expect(texty.filter((h) => h.startsWith('Moving to'))).toEqual(['Moving to Archive…']);
    expect(texty.filter((h) => h.startsWith('Moved to'))).toEqual(['Moved to Archive (3)']);
    expect(pozadavky('/api/messages/move', od)).toBe(1);
    expect(pozadavky('/api/messages/mezi-ucty', od)).toBe(1);
    expect(await naServeru('Archive', 'Smlouva')).toBe(3);
    expect(await naServeru('INBOX', 'Smlouva')).toBe(0);
    expect(await naServeru('INBOX', 'Smlouva', 'bohdan')).toBe(0);
    await expect.poll(() => page.locator('.kx-seznam .kx-radek', { hasText: 'Smlouva' }).count()).toBe(0);
    expect(await page.locator('.kx-hromadny-pruh').count()).toBe(0);
  });

  it('a 500 on the second of three transfers stops with 1 of 3; the first left, the others stay', async () => {
    const predmety = ['Zaloha B1', 'Zaloha B2', 'Zaloha B3'];
    await server.pridej('bohdan', 'INBOX', zpravy(...predmety));
    await nacteno(idB);
    const page = await otevriSlozku('INBOX', idB);
    let prenosu = 0;
    await page.route(
      (u) => u.pathname === '/api/messages/mezi-ucty',
      async (r) => {
        if (r.request().method() !== 'POST' || ++prenosu !== 2) return r.continue();
        await r.fulfill({
          status: 500,
          contentType: 'application/json',
          headers: { 'Access-Control-Allow-Origin': stranka.adresa },
          body: JSON.stringify({ error: 'Server spadl.' }),
        });
      },
    );
    await vyberVse(page, predmety);
    await page.locator('.kx-hromadny-pruh .kx-h-presunout').click();
    await page.getByPlaceholder('Find a folder…').fill('Projekty');
    await page.locator(`.kx-vyber-slozky .kx-slozka-vyberu[data-cesta="Projekty"][data-ucet="${idA}"]`).click();

    await page.getByText('The move stopped after 1 of 3: Server spadl').waitFor({ timeout: 20_000 });
    expect(prenosu).toBe(2);
    await expect.poll(() => radek(page, 'Zaloha B1').count()).toBe(0);
    expect(await radek(page, 'Zaloha B2').count()).toBe(1);
    expect(await radek(page, 'Zaloha B3').count()).toBe(1);
    expect(await naServeru('Projekty', 'Zaloha')).toBe(1);
    expect(await naServeru('INBOX', 'Zaloha', 'bohdan')).toBe(2);
  });
});

describe('dragging rows to the folder pane', () => {
  it('a row dropped on a folder moves there', async () => {
    const page = await otevriSlozku('INBOX');
    await radek(page, 'Fotky z výletu').waitFor({ timeout: 20_000 });
    await radek(page, 'Fotky z výletu').dragTo(page.locator('.kx-panel-slozek .kx-slozka[data-path="Projekty"]'));
    await expect.poll(() => naServeru('Projekty', 'Fotky z výletu'), { timeout: 10_000 }).toBe(1);
    expect(await naServeru('INBOX', 'Fotky z výletu')).toBe(0);
    await expect.poll(() => radek(page, 'Fotky z výletu').count()).toBe(0);
    expect(await page.locator('.kx-panel-slozek .kx-slozka.dropover').count()).toBe(0);
  });
});

describe('labels from the bulk bar and the message header', () => {
  it('the bulk bar labels every selected message on the server; the header chip takes it off one', async () => {
    await motor.api('/api/labels', { method: 'POST', body: JSON.stringify({ name: 'Projekt X', color: '#22aa55', key: 'kx_projekt' }) });
    const predmety = ['Stitek jedna', 'Stitek dva'];
    await server.pridej('alena', 'INBOX', predmety.map((predmet) => ({ predmet, od: 'Cyril Dvořák <cyril@example.cz>', datum: new Date(Date.UTC(2025, 3, 3, 9, 0)) })));
    await motor.api(`/api/messages?account=${encodeURIComponent(idA)}&folder=INBOX&limit=50`);
    const page = await otevriSlozku('INBOX');
    for (const p of predmety) {
      await radek(page, p).waitFor({ timeout: 20_000 });
      await radek(page, p).click({ modifiers: ['Control'] });
    }
    await page.locator('.kx-hromadny-pruh .kx-h-stitky').click();
    await page.locator('.kx-nabidka').getByText('Projekt X').click();

    for (const p of predmety) await expect.poll(() => server.priznaky('alena', p), { timeout: 10_000 }).toContain('kx_projekt');
    for (const p of predmety) await radek(page, p).locator('.stitek', { hasText: 'Projekt X' }).waitFor();
    expect(await page.locator('.kx-hromadny-pruh').count()).toBe(0);

    await radek(page, 'Stitek dva').click();
    await page.locator('.kx-pohled-zpravy h2', { hasText: 'Stitek dva' }).waitFor();
    await page.locator('.kx-pohled-zpravy .kx-stitek', { hasText: 'Projekt X' }).click();
    await page.getByText('Label “Projekt X” removed from the message.').waitFor();
    await expect.poll(() => server.priznaky('alena', 'Stitek dva'), { timeout: 10_000 }).not.toContain('kx_projekt');
    expect(await server.priznaky('alena', 'Stitek jedna')).toContain('kx_projekt');
    expect(await page.locator('.kx-pohled-zpravy .kx-stitek').count()).toBe(0);
  });
});

describe('snoozing from the bulk bar', () => {
  it('makes the snooze label, snoozes both messages labelled with it, and says so once', async () => {
    const predmety = ['Odlozit jedna', 'Odlozit dva'];
    await server.pridej('alena', 'INBOX', predmety.map((predmet) => ({ predmet, od: 'Cyril Dvořák <cyril@example.cz>', datum: new Date(Date.UTC(2025, 3, 4, 9, 0)) })));
    await motor.api(`/api/messages?account=${encodeURIComponent(idA)}&folder=INBOX&limit=50`);
    const page = await otevriSlozku('INBOX');
    for (const p of predmety) {
      await radek(page, p).waitFor({ timeout: 20_000 });
      await radek(page, p).click({ modifiers: ['Control'] });
    }
    await page.locator('.kx-hromadny-pruh .kx-h-odlozit').click();
    await page.locator('.kx-nabidka').getByText(/^Tomorrow morning/).click();

    await expect.poll(async () => (await hlasky(page)).filter((h) => h.startsWith('Snoozed until')), { timeout: 15_000 }).toHaveLength(1);
    expect((await hlasky(page)).find((h) => h.startsWith('Snoozed until'))).toMatch(/\(2\)$/);
    await expect.poll(() => radek(page, 'Odlozit').count()).toBe(0);
    expect(await naServeru('INBOX', 'Odlozit')).toBe(0);
    const stitky = (await motor.api('/api/labels')) as { key: string; name: string; color: string }[];
    expect(stitky.find((s) => s.key === 'kx_snoozed')).toMatchObject({ name: 'Snoozed', color: '#3b82f6' });
    const slozky = (await motor.api(`/api/folders?account=${encodeURIComponent(idA)}`)) as { path: string; odkladaci?: boolean }[];
    const odkladaci = slozky.find((s) => s.odkladaci)!.path;
    const priznaky = await server.dovecot.sNim('alena', async (k) => {
      await k.mailboxOpen(odkladaci);
      const uids = (await k.search({ subject: 'Odlozit' }, { uid: true })) || [];
      return Promise.all(uids.map(async (u) => [...(((await k.fetchOne(String(u), { flags: true }, { uid: true })) || {}).flags ?? [])]));
    });
    expect(priznaky).toHaveLength(2);
    for (const p of priznaky) expect(p).toContain('kx_snoozed');
  });
});

describe('a plain-text message', () => {
  it('shows its addresses as links, finds a word after the second one, and Escape closes the find bar', async () => {
    const telo = 'Plan: https://plan.example.cz/tyden. Notes at www.poznamky.example.cz, then the meadow.\r\nMeadow again.';
    await server.dovecot.sNim(ALENA.jmeno, (k) =>
      k.append(
        'INBOX',
        ['From: Cyril <cyril@example.cz>', 'To: alena@example.cz', 'Subject: Odkazy v textu', `Date: ${new Date(Date.UTC(2025, 2, 14, 9, 0)).toUTCString()}`, 'Message-ID: <odkazy-v-textu@example.cz>', 'Content-Type: text/plain; charset=utf-8', '', telo, ''].join('\r\n'),
      ),
    );
    const page = await otevriSlozku('INBOX');
    await otevriZpravu(page, 'Odkazy v textu');
    const pre = page.locator('.kx-pohled-zpravy pre.kx-text');
    expect(await pre.locator('a').evaluateAll((a) => a.map((x) => x.getAttribute('href')))).toEqual(['https://plan.example.cz/tyden', 'http://www.poznamky.example.cz']);
    expect(((await pre.textContent()) ?? '').replace(/\r/g, '').trimEnd()).toBe(telo.replace(/\r/g, ''));

    await page.keyboard.press('Control+f');
    const pole = page.locator('.kx-hledani input');
    await expect.poll(() => pole.evaluate((p) => p === document.activeElement)).toBe(true);
    await pole.fill('meadow');
    await expect.poll(() => page.locator('.kx-pocitadlo').textContent()).toBe('1/2');
    await pole.press('Enter');
    expect(await page.locator('.kx-pocitadlo').textContent()).toBe('2/2');
    expect(await pre.locator('mark.kxf-cur').textContent()).toBe('Meadow');
    await pole.press('Escape');
    await expect.poll(() => page.locator('.kx-hledani').count()).toBe(0);
    expect(await pre.locator('mark').count()).toBe(0);
    expect(await page.locator('.kx-pohled-zpravy h2', { hasText: 'Odkazy v textu' }).count()).toBe(1);
  });
});
