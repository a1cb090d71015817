import { Key } from 'selenium-webdriver';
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
      await d.wait(async () => d.executeScript<boolean>((id: string) => document.querySelector(`[data-obsah="${id}"]`) !== null, id), 5_000);
    },
  };
}

export const nastaveni: Zastaveni[] = [
  ...['accounts', 'look', 'mail', 'kalendar', 'privacy', 'labels', 'contacts'].map(zalozka),
  {
    nazev: 'nastaveni-ucet',
    priprav: async (k) => {
      const { d } = k;
      await otevri(k);
      await d.executeScript(() => document.querySelector<HTMLElement>('[data-zalozka="accounts"]')?.click());
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('[data-akce="upravit"]') !== null), 5_000);
      await d.executeScript(() => document.querySelector<HTMLElement>('[data-akce="upravit"]')?.click());
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('[data-test="formular-uctu"]') !== null), 5_000);
    },
  },
];
