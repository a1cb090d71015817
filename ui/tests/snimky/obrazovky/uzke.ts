import { By } from 'selenium-webdriver';
import { naZacatek, type Zastaveni } from '../pruchod';

// The narrow layout's own navigation: the bottom bar on the list, its More menu and folder
// sheet, the bar editor, and the side rail of a middle-width window.

const UZKA = { width: 590, height: 900 };
const STREDNI = { width: 760, height: 900 };

export const uzke: Zastaveni[] = [
  {
    nazev: 'uzka-lista',
    velikosti: [UZKA],
    priprav: async (k) => {
      const { d } = k;
      await naZacatek(k, UZKA);
      await d.wait(async () => (await d.findElements(By.css('.kx-navigace [data-misto="posta"][aria-current="page"]'))).length === 1, 10_000, 'no bottom bar on the list');
      await d.wait(async () => (await d.executeScript<number>(() => document.querySelectorAll('.kx-seznam .kx-radek').length)) > 0, 15_000, 'no rows');
    },
  },
  {
    nazev: 'uzka-vice',
    velikosti: [UZKA],
    priprav: async ({ d }) => {
      await d.findElement(By.css('.kx-navigace [data-misto="vice"]')).click();
      await d.wait(async () => (await d.findElements(By.css('.kx-nabidka-arch, .kx-nabidka'))).length > 0, 5_000, 'no More menu');
    },
  },
  {
    nazev: 'uzka-slozky',
    velikosti: [UZKA],
    priprav: async ({ d }) => {
      await d.executeScript(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })));
      await d.wait(async () => (await d.findElements(By.css('.kx-nabidka-arch, .kx-nabidka'))).length === 0, 5_000, 'the More menu stayed');
      await d.findElement(By.css('.kx-hlavicka-uzka[data-druh="seznam"] .misto')).click();
      await d.wait(async () => (await d.findElements(By.css('[data-test="arch-slozek"] .kx-slozka'))).length > 0, 10_000, 'no folder sheet');
    },
  },
  {
    nazev: 'uzka-uprava-listy',
    velikosti: [UZKA],
    priprav: async ({ d }) => {
      await d.executeScript(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })));
      await d.wait(async () => (await d.findElements(By.css('[data-test="arch-slozek"]'))).length === 0, 5_000, 'the folder sheet stayed');
      await d.executeScript(() =>
        document.querySelector('.kx-navigace [data-misto="dnes"]')?.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })),
      );
      await d.wait(async () => (await d.findElements(By.css('[data-test="uprava-listy"]'))).length === 1, 5_000, 'no bar editor');
    },
  },
  {
    nazev: 'stredni-rail',
    velikosti: [STREDNI],
    priprav: async (k) => {
      const { d } = k;
      await d.executeScript(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })));
      await naZacatek(k, STREDNI);
      await d.wait(async () => (await d.findElements(By.css('.kx-navigace.svisla'))).length === 1, 10_000, 'no side rail');
    },
  },
];
