import { Key, until } from 'selenium-webdriver';
import type { KontextPruchodu, Zastaveni } from '../pruchod';

// The settings dialog, opened from the header's gear (its last button; the header shows only in
// a wide window), one stop per tab, and the account form opened on the first account.

async function otevri({ d, prikaz }: KontextPruchodu) {
  const otevreno = await d.executeScript<boolean>(() => document.querySelector('[data-test="nastaveni"]') !== null);
  if (otevreno) return;
  await prikaz('plugin:window|set_size', { label: 'main', width: 1280, height: 800 });
  // whatever the previous stop left open (an editor, a sheet) is closed first
  for (let i = 0; i < 3; i++) await d.actions().sendKeys(Key.ESCAPE).perform();
  await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('.kx-hlavicka') !== null), 10_000, 'no header');
  await d.executeScript(() => [...document.querySelectorAll<HTMLButtonElement>('.kx-hlavicka button')].at(-1)?.click());
  await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('[data-test="nastaveni"]') !== null), 10_000, 'no settings dialog');
}

function zalozka(id: string): Zastaveni {
  return {
    nazev: `nastaveni-${id}`,
    priprav: async (k) => {
      const { d } = k;
      await otevri(k);
      await d.executeScript((id: string) => document.querySelector<HTMLElement>(`[data-zalozka="${id}"]`)?.click(), id);
      await d.wait(async () => d.executeScript<boolean>((id: string) => document.querySelector(`[data-obsah="${id}"]`) !== null, id), 5_000, 'the tab did not show');
    },
  };
}

export const nastaveni: Zastaveni[] = [
  ...['accounts', 'look', 'mail', 'kalendar', 'privacy', 'preklad', 'labels', 'contacts', 'ai', 'udrzba', 'backup', 'about'].map(zalozka),
  {
    nazev: 'nastaveni-ucet',
    priprav: async (k) => {
      const { d } = k;
      await otevri(k);
      await d.executeScript(() => document.querySelector<HTMLElement>('[data-zalozka="accounts"]')?.click());
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('[data-akce="upravit"]') !== null), 5_000, "no account's Edit button");
      await d.executeScript(() => document.querySelector<HTMLElement>('[data-akce="upravit"]')?.click());
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('[data-test="formular-uctu"]') !== null), 5_000, 'no account form');
    },
  },
  {
    nazev: 'vyber-barvy',
    priprav: async ({ d }) => {
      await d.executeScript(() => {
        document.querySelector<HTMLElement>('[data-vyber-barvy] [data-paleta="24"]')?.click();
        document.querySelector('[data-vyber-barvy]')?.scrollIntoView({ block: 'center' });
      });
    },
  },
  {
    nazev: 'nastaveni-podpis',
    priprav: async ({ d }) => {
      await d.executeScript(() => document.querySelector('[data-pole="signature"]')?.scrollIntoView({ block: 'center' }));
    },
  },
  {
    // a wrong password refused by the server: the error stands in view above the buttons
    nazev: 'nastaveni-ucet-chyba',
    velikosti: [{ width: 1280, height: 800 }],
    priprav: async (k) => {
      const { d } = k;
      await otevri(k);
      await d.executeScript(() => document.querySelector<HTMLElement>('[data-zalozka="accounts"]')?.click());
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('[data-akce="upravit"]') !== null), 5_000, "no account's Edit button");
      const otevreny = await d.executeScript<boolean>(() => document.querySelector('[data-test="formular-uctu"]') !== null);
      if (!otevreny) await d.executeScript(() => document.querySelector<HTMLElement>('[data-akce="upravit"]')?.click());
      const heslo = await d.wait(until.elementLocated({ css: '[data-test="formular-uctu"] [name="pass"]' }), 5_000, 'no password field');
      await d.executeScript((e: HTMLElement) => e.scrollIntoView({ block: 'center' }), heslo);
      await heslo.sendKeys('tohle-neni-heslo');
      await d.findElement({ css: '[data-test="formular-uctu"] button[type="submit"]' }).click();
      await d.wait(until.elementLocated({ css: '[data-test="chyba-uctu"]' }), 30_000, 'no error after the refused sign-in');
      await new Promise((r) => setTimeout(r, 600));
    },
  },
  {
    nazev: 'nastaveni-kabatky',
    priprav: async (k) => {
      const { d, motor } = k;
      const ulozit = (cesta: string, zaznam: Record<string, unknown>) => motor.api(cesta, { method: 'PUT', body: JSON.stringify(zaznam) });
      await ulozit('/api/kabatky/k-snimek-1', {
        id: 'k-snimek-1', nazev: 'Firemní dopis', hlavicka: '<p><b style="font-size:22px">Lumeka s.r.o.</b></p>',
        paticka: '<p>Alena Malá<br>obchodní oddělení</p>', barva: '#c0392b', pozadi: '#fffaf3', pismo: 'klasicke', ucty: [], zmeneno: 1,
      });
      await ulozit('/api/kabatky/k-snimek-2', {
        id: 'k-snimek-2', nazev: 'Noční', hlavicka: '', paticka: '<p>— A.</p>', barva: '#7886fc', pozadi: '#1d2330', pismo: 'moderni', ucty: [], zmeneno: 2,
      });
      await ulozit('/api/suplik/s-snimek-1', {
        id: 's-snimek-1', nazev: 'Potvrzení objednávky', predmet: 'Objednávka {{cislo}}',
        telo: '<p>Dobrý den, {{jmeno}},</p><p>objednávku {{cislo}} jsme přijali.</p>', kabatek: null, zmeneno: 1,
      });
      await ulozit('/api/suplik/s-snimek-2', { id: 's-snimek-2', nazev: 'Děkuji', predmet: 'Děkuji', telo: '<p>Děkuji, ozvu se.</p>', kabatek: null, zmeneno: 2 });
      await zalozka('kabatky').priprav(k);
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelectorAll('[data-kabatek]').length === 2), 5_000, 'the wardrobe stayed empty');
    },
  },
  {
    nazev: 'kabatek-editor',
    priprav: async ({ d }) => {
      await d.executeScript(() => document.querySelector<HTMLElement>('[data-kabatek="k-snimek-1"] button')?.click());
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('[data-formular-kabatku]') !== null), 5_000, 'no stationery form');
    },
  },
];
