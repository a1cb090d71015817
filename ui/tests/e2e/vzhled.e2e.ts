// The look of the built page in Chromium: themes, sheets, the drawn text menu, the connection
// indicator and the language switch. Tests that need something no screen opens yet use the test
// page (the same sources plus the handles of `zkusebni_stranka/`); the others use `ui/dist`.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import type { NastaveniMostu, ZaznamPrikazu } from './most_v_prohlizeci';
import { jeChromium, otevriStranku, spustProhlizec, type Prohlizec, type VolbyKontextu } from './prohlizec';
import { CESTA_ZKUSEBNI, sestavZkusebniStranku } from './zkusebni_stranka';
import type {} from './zkusebni_stranka/hacky';
import type { PolozkaNabidky } from '../../core/nabidka_textu';
import { tabulky } from '../../look/texty/tabulky';
import { JAZYKY } from '../../core/jazyky';
import { volnyPort } from '../motor_dvojnik';

declare global {
  interface Window {
    __hlasky: { text: string; druh: string | null }[];
  }
}

const DIST = join(KOREN, 'ui/dist');
const HLAVNI = '[data-okno="hlavni"]';
const pripraveno = jeChromium() && existsSync(join(DIST, 'index.html')) && jeMotor();

let chrom: Prohlizec;
let produkt: Awaited<ReturnType<typeof spustStranku>>;
let zkusebni: Awaited<ReturnType<typeof spustStranku>>;
let slozkaZkusebni = '';
const uklid: (() => Promise<unknown> | void)[] = [];

/** Every toast the page ever shows, even one gone before the test looks. */
function zaznamenavejHlasky() {
  window.__hlasky = [];
  new MutationObserver((zmeny) => {
    for (const z of zmeny)
      for (const u of z.addedNodes)
        if (u instanceof HTMLElement && u.matches('.kx-hlaska'))
          window.__hlasky.push({ text: u.querySelector('.zprava')?.textContent ?? '', druh: u.getAttribute('data-druh') });
  }).observe(document, { childList: true, subtree: true });
}

async function otevri(adresa: string, most: NastaveniMostu, volby: VolbyKontextu = {}): Promise<{ kontext: BrowserContext; page: Page }> {
  const o = await otevriStranku(chrom.prohlizec, adresa, most, volby, [zaznamenavejHlasky]);
  uklid.push(() => o.kontext.close());
  await o.page.waitForSelector(HLAVNI, { timeout: 20_000 });
  return o;
}

/** An engine of the test's own behind the relay: no preference of another test leaks in. */
async function motorSPrevadecem(port?: number) {
  const motor = await spustMotor({ port: port ?? (await volnyPort()), klic: novyKlic() });
  const prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
  uklid.push(() => prevadec.zavri(), () => motor.zabij(), () => smazSlozku(motor.data));
  return { motor, prevadec };
}

const hlavniStranka = () => produkt.adresa + '/';
const testovaciStranka = () => zkusebni.adresa + CESTA_ZKUSEBNI;
const prikazy = (page: Page) => page.evaluate(() => window.__prikazy) as Promise<ZaznamPrikazu[]>;
const barvaPozadi = (page: Page, selektor: string) => page.locator(selektor).evaluate((e) => getComputedStyle(e).backgroundColor);

describe.runIf(pripraveno)('the look of the page in Chromium', () => {
  beforeAll(async () => {
    [chrom, slozkaZkusebni] = await Promise.all([spustProhlizec(), sestavZkusebniStranku()]);
    produkt = await spustStranku(DIST);
    zkusebni = await spustStranku(slozkaZkusebni);
  });

  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });

  afterAll(async () => {
    await chrom?.zavri();
    await produkt?.zavri();
    await zkusebni?.zavri();
    if (slozkaZkusebni) smazSlozku(slozkaZkusebni);
  });

  describe('themes', () => {
    it.each([
      ['teal', 'rgb(11, 127, 137)'],
      ['brown', 'rgb(147, 87, 46)'],
    ])('the %s theme fills primary buttons with %s and white text', async (tema, barva) => {
      const { motor, prevadec } = await motorSPrevadecem();
      const { page } = await otevri(testovaciStranka(), { port: prevadec.port, klic: motor.klic, ulozisteNaStartu: { 'korvelin.theme': tema } });
      expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(tema);
      await page.evaluate(() => window.__hacky.potvrd('Smazat?'));
      const tlacitko = '.kx-dialog button.potvrdit';
      await page.waitForSelector(tlacitko);
      expect(await barvaPozadi(page, tlacitko)).toBe(barva);
      expect(await page.locator(tlacitko).evaluate((e) => getComputedStyle(e).color)).toBe('rgb(255, 255, 255)');
    });

    it('system follows the emulated colour scheme both ways without a reload', async () => {
      const { motor, prevadec } = await motorSPrevadecem();
      const { page } = await otevri(hlavniStranka(), { port: prevadec.port, klic: motor.klic }, { colorScheme: 'light' });
      const tema = () => page.evaluate(() => document.documentElement.dataset.theme);
      const pozadi = () => page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
      expect(await tema()).toBe('light');
      expect(await pozadi()).toBe('rgb(247, 246, 243)');
      await page.evaluate(() => ((window as unknown as { __nezmenena: boolean }).__nezmenena = true));

      await page.emulateMedia({ colorScheme: 'dark' });
      await expect.poll(tema).toBe('dark');
      expect(await pozadi()).toBe('rgb(14, 12, 9)');
      await page.emulateMedia({ colorScheme: 'light' });
      await expect.poll(tema).toBe('light');

      expect(await page.evaluate(() => (window as unknown as { __nezmenena?: boolean }).__nezmenena)).toBe(true);
      expect(await page.evaluate(() => localStorage.getItem('korvelin.theme'))).toBeNull();
    });
  });

  it('with two sheets open, Escape closes only the top one', async () => {
    const { motor, prevadec } = await motorSPrevadecem();
    const { page } = await otevri(testovaciStranka(), { port: prevadec.port, klic: motor.klic });
    await page.evaluate(() => window.__hacky.dvaArchy());
    const prvni = page.locator('[data-test="arch-1"]');
    const druhy = page.locator('[data-test="arch-2"]');
    await druhy.waitFor();
    const z = (l: typeof prvni) => l.evaluate((e) => Number(getComputedStyle(e).zIndex));
    expect(await z(druhy)).toBeGreaterThan(await z(prvni));

    await page.keyboard.press('Escape');
    await druhy.waitFor({ state: 'detached' });
    expect(await prvni.count()).toBe(1);
    await page.keyboard.press('Escape');
    await prvni.waitFor({ state: 'detached' });
    // both sheets gave their layers back: nothing of them is left in the page
    expect(await page.locator('.kx-arch, .kx-arch-pozadi').count()).toBe(0);
  });

  describe('the drawn text menu', () => {
    const polozka = (id: number, nazev: string, popisek = '', druh: PolozkaNabidky['druh'] = 'prikaz'): PolozkaNabidky => ({
      id,
      nazev,
      popisek,
      druh,
      zapnuto: true,
      zaskrtnuto: false,
      deti: [],
    });
    const oddelovac = (id: number) => polozka(id, '', '', 'oddelovac');
    const NABIDKA = {
      okno: 'main',
      x: 120,
      y: 90,
      slovo: 'Helo',
      polozky: [
        polozka(1, 'navrh', 'Hello'),
        oddelovac(2),
        polozka(3, 'undo', 'Undo native'),
        polozka(4, 'redo', 'Redo native'),
        oddelovac(5),
        polozka(6, 'cut', 'Cu&t'),
        polozka(7, 'copy', '&Copy'),
        polozka(8, 'paste', '&Paste'),
        oddelovac(9),
        polozka(10, 'inspectElement', 'Inspect'),
      ],
    };

    /** The open menu as text: a row's label, or "—" for a separator. */
    const radky = (page: Page) =>
      page.locator('.kx-nabidka').first().evaluate((m) =>
        [...m.querySelectorAll('[role="separator"], [role="menuitem"]')].map((r) =>
          r.getAttribute('role') === 'separator' ? '—' : (r.querySelector('.popisek')?.textContent ?? '').trim(),
        ),
      );
    const odpovedi = async (page: Page) =>
      (await prikazy(page)).filter((p) => p.cmd === 'vyber_z_nabidky_textu').map((p) => p.args);
    const otevriNabidku = (page: Page, n: unknown = NABIDKA) => page.evaluate((n) => window.__KORVELIN__!.emit('nabidka-textu', n), n);

    // A field with the misspelt word selected, as the shell's menu finds it.
    const poleSeSlovem = (page: Page) =>
      page.evaluate(() => {
        const pole = document.createElement('input');
        pole.id = 'pole';
        pole.value = 'Helo world';
        document.body.append(pole);
        pole.focus();
        pole.setSelectionRange(0, 4);
      });

    const pripady: [string, (page: Page) => Promise<void>, { id: number | null }, string][] = [
      ['Escape', (page) => page.keyboard.press('Escape'), { id: null }, 'Helo world'],
      ['clicking Copy', (page) => page.locator('.kx-nabidka [data-id="copy"]').click(), { id: 7 }, 'Helo world'],
      ['clicking the suggestion', (page) => page.locator('.kx-nabidka [data-id="navrh"]').click(), { id: null }, 'Hello world'],
    ];
    it.each(pripady)('draws the kept items in order; %s answers the shell exactly once', async (_, zavri, odpoved, text) => {
      const { motor, prevadec } = await motorSPrevadecem();
      const { page } = await otevri(hlavniStranka(), { port: prevadec.port, klic: motor.klic });
      await poleSeSlovem(page);
      await otevriNabidku(page);
      await page.locator('.kx-nabidka').first().waitFor();
      expect(await radky(page)).toEqual(['Hello', '—', 'Undo', 'Redo', '—', 'Cut', 'Copy', 'Paste']);
      // above everything else of the page, at the end of the document
      expect(await page.evaluate(() => document.body.lastElementChild?.matches('.kx-nabidka'))).toBe(true);

      await zavri(page);
      await page.locator('.kx-nabidka').waitFor({ state: 'detached' });
      // a second Escape must not answer a menu that is already closed
      await page.keyboard.press('Escape');
      await page.waitForTimeout(200);
      expect(await odpovedi(page)).toEqual([odpoved]);
      expect(await page.locator('#pole').inputValue()).toBe(text);
    });
  });

  describe('the connection indicator', () => {
    const TECKA = '.kx-spojeni .tecka';
    const stav = (page: Page) => page.locator('.kx-spojeni').getAttribute('data-stav');
    const hlasky = (page: Page) => page.evaluate(() => window.__hlasky);
    // the indicator also asks whenever the window gains focus; this spares the 4 s wait
    const zeptejSeHned = (page: Page) => page.evaluate(() => window.dispatchEvent(new Event('focus')));
    // the main view shows it only with an account; the test page draws it on its own
    const sIndikatorem = async (most: NastaveniMostu) => {
      const o = await otevri(testovaciStranka(), most);
      await o.page.evaluate(() => window.__hacky.indikator());
      return o;
    };

    it('an engine unreachable from the start turns it red without a toast; its coming up shows "Connected again"', async () => {
      const port = await volnyPort();
      const klic = novyKlic();
      const prevadec = await spustPrevadec(port, undefined, klic);
      uklid.push(() => prevadec.zavri());
      // the main view mounts after its 10 s wait for the engine
      const { page } = await sIndikatorem({ port: prevadec.port, klic });
      await expect.poll(() => stav(page), { timeout: 10_000 }).toBe('offline');
      expect(await barvaPozadi(page, TECKA)).toBe('rgb(239, 68, 68)');
      await zeptejSeHned(page);
      await page.waitForTimeout(300);
      expect(await hlasky(page)).toEqual([]);

      const motor = await spustMotor({ port, klic });
      uklid.push(() => motor.zabij(), () => smazSlozku(motor.data));
      await zeptejSeHned(page);
      await expect.poll(() => stav(page), { timeout: 10_000 }).toBe('online');
      expect(await barvaPozadi(page, TECKA)).toBe('rgb(34, 197, 94)');
      expect(await hlasky(page)).toEqual([{ text: 'Connected again', druh: 'success' }]);
    });

    it('an engine lost after it was online shows the error toast, and its return "Connected again"', async () => {
      const { motor, prevadec } = await motorSPrevadecem();
      const { page } = await sIndikatorem({ port: prevadec.port, klic: motor.klic });
      await expect.poll(() => stav(page), { timeout: 10_000 }).toBe('online');

      await motor.zabij();
      await zeptejSeHned(page);
      await expect.poll(() => stav(page), { timeout: 10_000 }).toBe('offline');
      expect(await barvaPozadi(page, TECKA)).toBe('rgb(239, 68, 68)');
      await expect.poll(() => hlasky(page)).toEqual([{ text: 'Connection to your mail is down', druh: 'error' }]);

      const znovu = await spustMotor({ port: motor.port, klic: motor.klic, data: motor.data });
      uklid.push(() => znovu.zabij());
      await zeptejSeHned(page);
      await expect.poll(() => stav(page), { timeout: 10_000 }).toBe('online');
      expect((await hlasky(page)).map((h) => h.text)).toEqual(['Connection to your mail is down', 'Connected again']);
    });
  });

  it('switching the language redraws the visible texts at once, without a reload', async () => {
    const { motor, prevadec } = await motorSPrevadecem();
    const { page } = await otevri(testovaciStranka(), { port: prevadec.port, klic: motor.klic });
    await page.evaluate(() => ((window as unknown as { __nezmenena: boolean }).__nezmenena = true));
    // an open text menu and an open dialog, both drawn before the switch
    await page.evaluate(() =>
      window.__KORVELIN__!.emit('nabidka-textu', {
        okno: 'main',
        x: 40,
        y: 40,
        slovo: '',
        polozky: ['undo', 'cut', 'copy', 'paste', 'selectAll'].map((nazev, i) => ({
          id: i + 1,
          nazev,
          popisek: nazev,
          druh: 'prikaz',
          zapnuto: true,
          zaskrtnuto: false,
          deti: [],
        })),
      }),
    );
    await page.evaluate(() => window.__hacky.potvrd('?'));
    const popisky = () => page.locator('.kx-nabidka .popisek').allTextContents();
    const zrusit = () => page.locator('.kx-dialog button.zrusit').textContent();
    const ocekavane = (j: keyof typeof tabulky) =>
      (['textmenu.undo', 'textmenu.cut', 'textmenu.copy', 'textmenu.paste', 'textmenu.selectAll'] as const).map((k) => tabulky[j][k]);

    expect(await popisky()).toEqual(['Undo', 'Cut', 'Copy', 'Paste', 'Select all']);
    for (const j of [...JAZYKY.filter((j) => j !== 'en'), 'en' as const]) {
      await page.evaluate((j) => window.__hacky.jazyk(j), j);
      await expect.poll(popisky).toEqual(ocekavane(j));
      expect((await zrusit())?.trim()).toBe(tabulky[j]['dialog.cancel']);
      expect(await page.evaluate(() => localStorage.getItem('{brand}.locale'))).toBe(j);
    }
    expect(await popisky()).toEqual(['Undo', 'Cut', 'Copy', 'Paste', 'Select all']);
    await page.evaluate(() => window.__hacky.jazyk('cs'));
    expect((await zrusit())?.trim()).toBe('Zrušit');
    // back to the system: the browser says en-GB, and the stored choice goes
    await page.evaluate(() => window.__hacky.jazyk('system'));
    await expect.poll(zrusit).toMatch(/Cancel/);
    expect(await page.evaluate(() => localStorage.getItem('{brand}.locale'))).toBeNull();
    expect(await page.evaluate(() => (window as unknown as { __nezmenena?: boolean }).__nezmenena)).toBe(true);
    expect(await page.evaluate(() => sessionStorage.getItem('e2e.nacteni'))).toBe('1');
  });
});
