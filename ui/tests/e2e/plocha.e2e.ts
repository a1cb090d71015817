// The main view in Chromium: its start screens with a stand-in bridge, and navigation against
// the real engine reading a private Dovecot.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import type { Page } from 'playwright-core';
import { join } from 'node:path';
import { existsSync } from 'node:fs';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor, type Motor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { CHROMIUM, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import type { NastaveniMostu } from './most_v_prohlizeci';
import { volnyPort } from '../motor_dvojnik';
import { ALENA, BOHDAN, spustKlicenku, spustServer, type Server } from '../posta_na_serveru';

const DIST = join(KOREN, 'ui/dist');
const chybi = [
  existsSync(CHROMIUM) ? '' : `${CHROMIUM} (apt-get install chromium)`,
  existsSync(join(DIST, 'index.html')) ? '' : `${DIST} (npm run build)`,
  jeMotor() ? '' : 'the engine and its Node runtime (make build)',
].filter(Boolean);

declare global {
  interface Window {
    __obrazovky: { cas: number; obrazovka: string; poznamka: string }[];
  }
}

/** Records every screen the main view shows, and its note line, with the moment it changed. */
function sledujObrazovky() {
  window.__obrazovky = [];
  new MutationObserver(() => {
    const koren = document.querySelector<HTMLElement>('[data-okno="hlavni"]');
    if (!koren) return;
    const obrazovka = koren.dataset.obrazovka ?? '';
    const poznamka = koren.querySelector('.kx-uvod .poznamka')?.textContent ?? '';
    const posledni = window.__obrazovky[window.__obrazovky.length - 1];
    if (!posledni || posledni.obrazovka !== obrazovka || posledni.poznamka !== poznamka) {
      window.__obrazovky.push({ cas: performance.now(), obrazovka, poznamka });
    }
  }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
}

const obrazovky = (page: Page) => page.evaluate(() => window.__obrazovky);
const HLAVNI = '[data-okno="hlavni"]';
const obrazovkou = (page: Page, o: string, timeout = 20_000) => page.waitForSelector(`${HLAVNI}[data-obrazovka="${o}"]`, { timeout });
// Any used profile: a stored preference makes the start show its boot screen.
const POUZITY = { 'korvelin.theme': 'light' };

let prohlizec: Prohlizec;
let stranka: Awaited<ReturnType<typeof spustStranku>>;
const uklid: (() => Promise<unknown> | void)[] = [];

beforeAll(async () => {
  if (chybi.length) throw new Error(`missing: ${chybi.join(', ')}`);
  prohlizec = await spustProhlizec();
  stranka = await spustStranku(DIST);
});
afterEach(async () => {
  for (const f of uklid.splice(0).reverse()) await f();
});
afterAll(async () => {
  await prohlizec?.zavri();
  await stranka?.zavri();
});

async function otevri(most: NastaveniMostu) {
  const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', most, {}, [sledujObrazovky]);
  uklid.push(() => kontext.close());
  return page;
}

describe('start screens with a stand-in bridge', () => {
  let motor: Motor;
  let prevadec: Awaited<ReturnType<typeof spustPrevadec>>;
  beforeAll(async () => {
    motor = await spustMotor({ port: await volnyPort(), klic: novyKlic() });
    prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
  });
  afterAll(async () => {
    await prevadec?.zavri();
    await motor?.zabij();
    if (motor) smazSlozku(motor.data);
  });
  const most = (n: Partial<NastaveniMostu> = {}): NastaveniMostu => ({ port: prevadec.port, klic: motor.klic, ...n });

  it('a fresh profile goes straight to the welcome screen, never the boot screen', async () => {
    const page = await otevri(most());
    await obrazovkou(page, 'uvitani');
    await page.waitForTimeout(500);
    expect((await obrazovky(page)).map((o) => o.obrazovka)).toEqual(['uvitani']);
    await expect(page.locator('.kx-uvod h1').textContent()).resolves.toBe('Welcome to korvelino');
    expect(await page.locator('.kx-uvod .poznamka').count()).toBe(0);
  });

  it('a move running for 1 s shows its note from 700 ms on, then the start goes on', async () => {
    const page = await otevri(most({ ulozisteNaStartu: POUZITY, stehovani: { beziMs: 1000, pak: { stav: 'hotovo', chyba: null } } }));
    await obrazovkou(page, 'uvitani');
    const prvni = (await page.evaluate(() => window.__prikazy)).find((p) => p.cmd === 'stav_stehovani')!.cas;
    const zaznam = await obrazovky(page);
    expect(zaznam[0]).toMatchObject({ obrazovka: 'start', poznamka: '' });
    const stehuje = zaznam.find((o) => o.poznamka.startsWith('Moving your data'));
    expect(stehuje, JSON.stringify(zaznam)).toBeDefined();
    expect(stehuje!.cas - prvni).toBeGreaterThanOrEqual(690);
    expect(stehuje!.cas - prvni).toBeLessThan(1100);
    // the note goes with the move
    const po = zaznam.slice(zaznam.indexOf(stehuje!) + 1);
    expect(po.every((o) => !o.poznamka.startsWith('Moving'))).toBe(true);
  });

  it('a failed move with no error text shows "?", and its retry moves again and runs the whole start', async () => {
    const od = Date.now();
    const page = await otevri(most({ ulozisteNaStartu: POUZITY, stehovani: { beziMs: 0, pak: { stav: 'selhalo', chyba: '' } } }));
    await obrazovkou(page, 'stehovani');
    await expect(page.locator('.kx-uvod .chyba').textContent()).resolves.toBe('?');
    await expect(page.locator('.kx-uvod h1').textContent()).resolves.toBe("Your data couldn't be moved");
    // the engine is never asked for accounts while the move has failed
    expect(prevadec.zaznam.some((z) => z.cas >= od && z.cesta.startsWith('/api/accounts'))).toBe(false);
    await page.getByRole('button', { name: 'Try again' }).click();
    await obrazovkou(page, 'uvitani');
    const prikazy = (await page.evaluate(() => window.__prikazy)).map((p) => p.cmd);
    const opakovani = prikazy.indexOf('zkus_stehovani_znovu');
    expect(opakovani).toBeGreaterThan(0);
    expect(prikazy.slice(opakovani + 1)).toContain('stav_stehovani');
  });
});

describe('navigation against the engine and a mail server', () => {
  let klicenka: Awaited<ReturnType<typeof spustKlicenku>>;
  let server: Server;
  let motor: Motor;
  let prevadec: Awaited<ReturnType<typeof spustPrevadec>>;
  let idA = '';
  let idB = '';
  const prostredi = () => ({ ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat });

  beforeAll(async () => {
    klicenka = await spustKlicenku();
    server = await spustServer([ALENA, BOHDAN]);
    motor = await spustMotor({ port: await volnyPort(), klic: novyKlic(), env: prostredi() });
    prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
    const pridej = async (u: object) => ((await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(u) })) as { id: string }).id;
    idA = await pridej(server.ucet(ALENA, 'Alena'));
    idB = await pridej(server.ucet(BOHDAN, 'Bohdan'));
  }, 60_000);
  afterAll(async () => {
    await prevadec?.zavri();
    await motor?.zabij();
    if (motor) smazSlozku(motor.data);
    await server?.zastav();
    await klicenka?.zastav();
  });
  const most = (uloziste: Record<string, string> = {}): NastaveniMostu => ({ port: prevadec.port, klic: motor.klic, ulozisteNaStartu: uloziste });
  const radky = (page: Page) => page.locator('.kx-seznam .kx-radek .predmet').allTextContents();
  const slozkyVPanelu = (page: Page) => page.locator('.kx-strom .kx-slozka').evaluateAll((o) => o.map((x) => (x as HTMLElement).dataset.path));
  const vybranyUcet = (page: Page) => page.locator('.kx-prepinac .aktualni .jmeno').textContent();

  it("switching from A to B while A's folders are still loading shows only B's", async () => {
    const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', most(), {}, []);
    uklid.push(() => kontext.close());
    let zadrzeno = 0;
    await kontext.route(
      (u) => u.pathname.startsWith('/api/folders') && u.searchParams.get('account') === idA,
      async (r) => {
        zadrzeno++;
        await new Promise((h) => setTimeout(h, 3000));
        await r.continue().catch(() => {});
      },
    );
    await obrazovkou(page, 'posta');
    await expect.poll(() => zadrzeno, { timeout: 10_000 }).toBeGreaterThan(0);
    await page.locator('.kx-prepinac .aktualni').click();
    await page.locator('.kx-prepinac [role="option"]', { hasText: 'Bohdan' }).click();
    await expect.poll(() => radky(page), { timeout: 15_000 }).toEqual(['Jen pro Bohdana']);
    // A's answers arrive after this and must change nothing
    await page.waitForTimeout(3500);
    expect(await radky(page)).toEqual(['Jen pro Bohdana']);
    expect(await slozkyVPanelu(page)).not.toContain('Projekty');
    expect(await vybranyUcet(page)).toBe('Bohdan');
  });

  it('a stored start place of a removed account opens the first account, in All mail', async () => {
    const page = await otevri(most({ 'korvelin.lastPlace': JSON.stringify({ account: 'odebrany', folder: 'INBOX' }) }));
    await obrazovkou(page, 'posta');
    await expect.poll(() => vybranyUcet(page), { timeout: 15_000 }).toBe('Alena');
    await expect.poll(() => page.locator('.kx-strom .polozka.active').textContent(), { timeout: 15_000 }).toContain('All mail');
    expect(await page.locator('.kx-strom .kx-slozka.active').count()).toBe(0);
    expect(await page.locator('.kx-pruh').count()).toBe(0);
  });

  // The delay is mirrored to the engine, whose copy wins at the start: both get it.
  const vInboxu = async (prodleva: string) => {
    await motor.api('/api/volby', { method: 'PUT', body: JSON.stringify({ klic: 'korvelin.seenDelaySeconds', hodnota: prodleva }) });
    return most({ 'korvelin.lastPlace': JSON.stringify({ account: idA, folder: 'INBOX' }), 'korvelin.seenDelaySeconds': prodleva });
  };
  const radek = (page: Page, predmet: string) => page.locator('.kx-seznam .kx-radek', { hasText: predmet });

  it('with a seen delay of 2 s, moving on within 1 s leaves the first message unread', async () => {
    const page = await otevri(await vInboxu('2'));
    await radek(page, 'Porada v úterý').waitFor({ timeout: 15_000 });
    await radek(page, 'Porada v úterý').click();
    await page.waitForTimeout(600);
    await radek(page, 'Faktura za březen').click();
    await expect.poll(() => server.priznaky('alena', 'Faktura za březen'), { timeout: 8_000 }).toContain('\\Seen');
    expect(await server.priznaky('alena', 'Porada v úterý')).not.toContain('\\Seen');
    await expect.poll(() => radek(page, 'Faktura za březen').getAttribute('class')).not.toContain('unread');
    await expect(radek(page, 'Porada v úterý').getAttribute('class')).resolves.toContain('unread');
  });

  it('with the seen delay −1 a click never marks a message read', async () => {
    const page = await otevri(await vInboxu('-1'));
    await radek(page, 'Fotky z výletu').waitFor({ timeout: 15_000 });
    await radek(page, 'Fotky z výletu').click();
    await page.locator('.kx-pohled-zpravy h2', { hasText: 'Fotky z výletu' }).waitFor();
    await page.waitForTimeout(3000);
    expect(await server.priznaky('alena', 'Fotky z výletu')).not.toContain('\\Seen');
  });

  it('on a 590 px screen the back gesture closes the open message, then shows home, then leaves the page', async () => {
    const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', await vInboxu('2'), { viewport: { width: 590, height: 800 } });
    uklid.push(() => kontext.close());
    const posta = page.locator('.kx-posta[data-sirka="uzka"]');
    await radek(page, 'Porada v úterý').click({ timeout: 15_000 });
    await page.locator('.kx-pohled-zpravy h2', { hasText: 'Porada v úterý' }).waitFor();
    await expect.poll(() => posta.getAttribute('data-obrazovka')).toBe('zprava');
    const adresa = page.url();

    await page.evaluate(() => history.back());
    await expect.poll(() => posta.getAttribute('data-obrazovka')).toBe('seznam');
    expect(page.url()).toBe(adresa);
    await page.evaluate(() => history.back());
    await expect.poll(() => posta.getAttribute('data-obrazovka')).toBe('dnes');
    await page.locator('.kx-domov').waitFor();
    expect(page.url()).toBe(adresa);
    // home: the guard is gone, so the next back leaves the page
    await page.waitForTimeout(300);
    await page.evaluate(() => void setTimeout(() => history.back(), 0));
    await expect.poll(() => page.url(), { timeout: 10_000 }).toBe('about:blank');
  });

  it('on a 590 px screen the bottom bar leads to the places, its folder sheet and More menu, and a place opened often from More is offered the bar', async () => {
    const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', await vInboxu('2'), { viewport: { width: 590, height: 800 } });
    uklid.push(() => kontext.close());
    const posta = page.locator('.kx-posta[data-sirka="uzka"]');
    const lista = page.locator('.kx-navigace');
    const misto = (m: string) => lista.locator(`[data-misto="${m}"]`);
    await radek(page, 'Porada v úterý').waitFor({ timeout: 15_000 });
    expect(await lista.locator('button').evaluateAll((b) => b.map((x) => x.getAttribute('data-misto')))).toEqual(['dnes', 'posta', 'psat', 'kalendar', 'vice']);
    expect(await page.locator('[data-okno="hlavni"]').getAttribute('class')).toContain('s-listou');
    expect(await misto('posta').getAttribute('aria-current')).toBe('page');

    // the search bar shows on demand; the back step closes it again
    const hledani = page.locator('.kx-hlavicka-seznamu form.hledani');
    expect(await hledani.isVisible()).toBe(false);
    await page.locator('.kx-hlavicka-uzka [data-akce="hledani"]').click();
    await hledani.waitFor({ state: 'visible' });
    await page.evaluate(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })));
    await hledani.waitFor({ state: 'hidden' });

    // Mail on the list screen opens the folder sheet; a folder closes it
    await misto('posta').click();
    const arch = page.locator('[data-test="arch-slozek"]');
    await arch.locator('.kx-slozka[data-path="Projekty"]').click();
    await arch.waitFor({ state: 'detached' });
    await page.locator('.kx-hlavicka-uzka[data-druh="seznam"] .titulek', { hasText: 'Projekty' }).waitFor();

    await misto('dnes').click();
    await expect.poll(() => posta.getAttribute('data-obrazovka')).toBe('dnes');
    expect(await misto('dnes').getAttribute('aria-current')).toBe('page');

    // Contacts from the More menu: the third opening offers the bar, which is full, so the editor
    const zVice = async () => {
      await misto('vice').click();
      await page.locator('.kx-nabidka-arch [role="menuitem"]', { hasText: 'Contacts' }).click();
      await page.locator('[data-okno="hlavni"][data-obrazovka="adresar"]').waitFor();
      await misto('dnes').click();
      await expect.poll(() => posta.getAttribute('data-obrazovka')).toBe('dnes');
    };
    for (let i = 0; i < 3; i++) await zVice();
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('korvelin.zVice')))!)).toEqual({ adresar: 3 });
    const hlaska = page.locator('.kx-hlaska', { hasText: 'You often open Contacts.' });
    await hlaska.locator('.akce', { hasText: 'Add to the bar' }).click();
    const editor = page.locator('[data-test="uprava-listy"]');
    expect(await editor.locator('[data-misto="adresar"]').getAttribute('class')).toContain('kandidat');
    expect(await editor.locator('[data-misto="adresar"]').getAttribute('class')).toContain('plna');
    await editor.locator('[data-misto="kalendar"]').click();
    await editor.locator('[data-misto="adresar"]').click();
    await editor.getByRole('button', { name: 'Done' }).click();
    await editor.waitFor({ state: 'detached' });
    expect(await lista.locator('button').evaluateAll((b) => b.map((x) => x.getAttribute('data-misto')))).toEqual(['dnes', 'posta', 'psat', 'adresar', 'vice']);
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('korvelin.listaDole')))!)).toEqual(['dnes', 'posta', 'adresar']);

    // a right click on a place opens the editor too
    await misto('dnes').click({ button: 'right' });
    await editor.waitFor();
  });

  it('on a 590 px screen the data boxes and the scheduled mail opened from More take the place of the list, and their Back leads to it again', async () => {
    const most = await vInboxu('2');
    most.ulozisteNaStartu = { ...most.ulozisteNaStartu, 'korvelin.isdsEnabled': '1' };
    const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', most, { viewport: { width: 590, height: 800 } });
    uklid.push(() => kontext.close());
    const seznam = page.locator('.kx-sloupec-seznamu');
    await radek(page, 'Porada v úterý').waitFor({ timeout: 15_000 });
    for (const [polozka, oblast] of [['Data boxes', '[data-testid="datovky"]'], ['Scheduled', '[data-testid="fronta"]']]) {
      await page.locator('.kx-navigace [data-misto="vice"]').click();
      await page.locator('.kx-nabidka-arch [role="menuitem"]', { hasText: polozka }).click();
      await page.locator(oblast).waitFor({ state: 'visible' });
      expect(await seznam.isVisible(), `the list beside ${polozka}`).toBe(false);
      await page.locator(oblast).getByRole('button', { name: 'Back to mail' }).click();
      await page.locator(oblast).waitFor({ state: 'detached' });
      await radek(page, 'Porada v úterý').waitFor({ state: 'visible' });
    }
  });

  it("on a 590 px screen the calendar's toolbar keeps every button on one line, the view switch side by side", async () => {
    const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', await vInboxu('2'), { viewport: { width: 590, height: 800 } });
    uklid.push(() => kontext.close());
    await radek(page, 'Porada v úterý').waitFor({ timeout: 15_000 });
    // an earlier test may have put another place on the bar in the calendar's stead
    const naListe = page.locator('.kx-navigace [data-misto="kalendar"]');
    if (await naListe.count()) await naListe.click();
    else {
      await page.locator('.kx-navigace [data-misto="vice"]').click();
      await page.locator('.kx-nabidka-arch [role="menuitem"]', { hasText: 'Calendar' }).click();
    }
    const lista = page.locator('[data-testid="kalendar"] .lista');
    await lista.getByRole('button', { name: 'Week' }).click();
    await page.locator('[data-testid="tydenni-mrizka"]').waitFor();
    const tlacitka = await lista.locator('button').evaluateAll((b) => b.map((x) => ({ text: x.textContent!.trim(), ...JSON.parse(JSON.stringify(x.getBoundingClientRect())) })));
    const vyska = tlacitka.find((b) => b.text === 'Today')!.height;
    for (const b of tlacitka) expect(b.height, b.text || 'an arrow').toBeLessThanOrEqual(vyska + 1);
    const [mesic, tyden] = ['Month', 'Week'].map((n) => tlacitka.find((b) => b.text === n)!);
    expect(tyden.top).toBe(mesic.top);
  });

  it('on a 590 px screen a reminder card stands above the bottom bar and the connection dot, and wide above the dot, not over them', async () => {
    const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', await vInboxu('2'), { viewport: { width: 590, height: 800 } });
    uklid.push(() => kontext.close());
    await kontext.route('**/api/calendar/reminders', (r) => r.fulfill({ json: [{ id: 'r1', summary: 'Hovor s účetní', start: Date.now() + 5 * 60_000, location: 'Telefon' }] }));
    await kontext.route('**/api/calendar/reminders/ack', (r) => r.fulfill({ json: { ok: true } }));
    // the first look at the reminders went out before the route was there
    await page.reload();
    const karta = page.locator('[data-testid="pripominky"] .karta');
    await karta.waitFor({ timeout: 15_000 });
    await page.locator('.kx-spojeni .tecka').waitFor({ timeout: 15_000 });
    const [k, lista, tecka] = await Promise.all(['[data-testid="pripominky"] .karta', '.kx-navigace', '.kx-spojeni .tecka'].map((s) => page.locator(s).boundingBox()));
    expect(k!.y + k!.height).toBeLessThanOrEqual(lista!.y);
    expect(k!.y + k!.height).toBeLessThanOrEqual(tecka!.y);
    // wide, the dot sits in the window's corner under the card's
    await page.setViewportSize({ width: 1100, height: 720 });
    await page.locator('.kx-navigace').waitFor({ state: 'detached' });
    const [k2, tecka2] = await Promise.all(['[data-testid="pripominky"] .karta', '.kx-spojeni .tecka'].map((s) => page.locator(s).boundingBox()));
    expect(k2!.y + k2!.height).toBeLessThanOrEqual(tecka2!.y);
  });

  it('on a 590 px touch screen a short swipe springs back, a long one deletes with an Undo that brings the message back', async () => {
    await server.pridej('alena', 'INBOX', [{ predmet: 'Odejde tahem', od: 'Dana <dana@example.cz>', datum: new Date(Date.UTC(2025, 2, 14, 7, 0)) }]);
    const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', await vInboxu('2'), { viewport: { width: 590, height: 800 }, hasTouch: true });
    uklid.push(() => kontext.close());
    const cdp = await kontext.newCDPSession(page);
    const prst = (type: 'touchStart' | 'touchMove' | 'touchEnd', x: number, y: number) =>
      cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
    const tahni = async (od: { x: number; y: number }, o: number, pustit = true) => {
      await prst('touchStart', od.x, od.y);
      for (let dx = 5; dx <= o; dx += 5) await prst('touchMove', od.x + dx, od.y);
      if (pustit) await prst('touchEnd', 0, 0);
    };
    const r = radek(page, 'Odejde tahem');
    await r.waitFor({ timeout: 15_000 });
    const b = (await r.boundingBox())!;
    const start = { x: b.x + 60, y: b.y + b.height / 2 };

    // 60 px: the delete underlay shows under the moved row, and letting go springs it back
    await tahni(start, 60, false);
    await expect.poll(() => r.evaluate((e) => (e as HTMLElement).style.transform)).toBe('translateX(60px)');
    expect(await page.locator('.kx-podklad[data-smer="smazat"]').textContent()).toContain('Delete');
    await prst('touchEnd', 0, 0);
    await expect.poll(() => r.evaluate((e) => (e as HTMLElement).style.transform)).toBe('');
    await page.waitForTimeout(500);
    expect(await r.count()).toBe(1);
    await expect(server.priznaky('alena', 'Odejde tahem')).resolves.toBeInstanceOf(Array);

    // 100 px: into the trash, with a toast whose Undo moves it back
    await tahni(start, 100);
    await r.waitFor({ state: 'detached' });
    await expect.poll(() => server.priznaky('alena', 'Odejde tahem').catch((e: Error) => e.message), { timeout: 10_000 }).toBe('no message "Odejde tahem"');
    const hlaska = page.locator('.kx-hlaska', { hasText: 'Moved to Trash.' });
    await hlaska.locator('.akce', { hasText: 'Undo' }).click();
    await r.waitFor({ timeout: 15_000 });
    await expect(server.priznaky('alena', 'Odejde tahem')).resolves.toBeInstanceOf(Array);
  });

  it('on a 760 px touch screen a double tap on a row opens the message across the full width; its toggle puts the list back beside it', async () => {
    const { kontext, page } = await otevriStranku(prohlizec.prohlizec, stranka.adresa + '/', await vInboxu('2'), { viewport: { width: 760, height: 800 }, hasTouch: true });
    uklid.push(() => kontext.close());
    const cdp = await kontext.newCDPSession(page);
    const klepni = async (x: number, y: number) => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    const posta = page.locator('.kx-posta[data-sirka="stredni"]');
    const r = radek(page, 'Faktura za březen');
    await r.waitFor({ timeout: 15_000 });
    const b = (await r.boundingBox())!;
    await klepni(b.x + 80, b.y + b.height / 2);
    await klepni(b.x + 84, b.y + b.height / 2);
    await page.locator('.kx-pohled-zpravy h2', { hasText: 'Faktura za březen' }).waitFor();
    await expect.poll(() => posta.getAttribute('data-cela')).toBe('1');
    expect(await page.locator('.kx-sloupec-seznamu').isVisible()).toBe(false);

    await page.locator('.kx-pohled-zpravy .kx-na-celou').click();
    await expect.poll(() => posta.getAttribute('data-cela')).toBe(null);
    expect(await page.locator('.kx-sloupec-seznamu').isVisible()).toBe(true);
    expect(await page.locator('.kx-pohled-zpravy h2').textContent()).toBe('Faktura za březen');
  });

  it('a dragged gutter stops at its limit and is remembered; a chosen layout is stored', async () => {
    const page = await otevri(most());
    await obrazovkou(page, 'posta');
    const predel = page.locator('.kx-predel[data-druh="folders"]');
    const r = (await predel.boundingBox())!;
    await page.mouse.move(r.x + r.width / 2, r.y + 200);
    await page.mouse.down();
    await page.mouse.move(r.x + r.width / 2 + 250, r.y + 200, { steps: 5 });
    await page.mouse.move(r.x + r.width / 2 + 500, r.y + 200, { steps: 5 });
    await page.mouse.up();
    expect(await page.locator('.kx-panel-slozek').evaluate((e) => e.getBoundingClientRect().width)).toBe(460);
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('korvelin.paneSizes')))!)).toMatchObject({ folders: 460, list: 340 });

    await page.getByRole('button', { name: 'Message below the list' }).click();
    await page.locator('.kx-posta[data-layout="bottom"]').waitFor();
    expect(await page.evaluate(() => localStorage.getItem('korvelin.layout'))).toBe('bottom');
    // the list's height follows the stored size, the folder pane keeps its dragged width
    expect(await page.locator('.kx-sloupec-seznamu').evaluate((e) => e.getBoundingClientRect().height)).toBe(320);
    await page.getByRole('button', { name: 'Message beside the list' }).click();
    await page.locator('.kx-posta[data-layout="side"]').waitFor();
  });

  it('a killed engine shows as offline, and after its restart on the same port the push stream and the connection return', async () => {
    const page = await otevri(most());
    const koren = page.locator(HLAVNI);
    const tecka = page.locator('.kx-spojeni');
    await expect.poll(() => koren.getAttribute('data-proud'), { timeout: 20_000 }).toBe('otevreno');
    await expect.poll(() => tecka.getAttribute('data-stav'), { timeout: 20_000 }).toBe('online');

    await motor.zabij();
    await expect.poll(() => koren.getAttribute('data-proud'), { timeout: 10_000 }).toBe('ztraceno');
    await expect.poll(() => tecka.getAttribute('data-stav'), { timeout: 10_000 }).toBe('offline');

    const od = Date.now();
    motor = await spustMotor({ port: motor.port, klic: motor.klic, data: motor.data, env: prostredi() });
    await expect.poll(() => koren.getAttribute('data-proud'), { timeout: 20_000 }).toBe('otevreno');
    await expect.poll(() => tecka.getAttribute('data-stav'), { timeout: 20_000 }).toBe('online');
    expect(prevadec.zaznam.some((z) => z.cas >= od && z.cesta.startsWith('/api/events'))).toBe(true);
  });
});
