import { By } from 'selenium-webdriver';
import { naZacatek, type Zastaveni } from '../pruchod';
import { prstem } from '../../webdriver/ovladac';

// The narrow layout's own navigation: the bottom bar on the list, its More menu and folder
// sheet, the bar editor, a row swiped over its delete and snooze underlays, the snooze sheet, and
// the side rail of a middle-width window.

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
    nazev: 'uzka-tah-smazat',
    velikosti: [UZKA],
    priprav: async ({ d }) => {
      await d.executeScript(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })));
      await d.wait(async () => (await d.findElements(By.css('[data-test="uprava-listy"]'))).length === 0, 5_000, 'the bar editor stayed');
      await d.executeScript(prstem, 2, 110, false);
      await d.wait(async () => (await d.findElements(By.css('.kx-podklad[data-smer="smazat"]'))).length === 1, 5_000, 'no delete underlay');
    },
  },
  {
    nazev: 'uzka-tah-odlozit',
    velikosti: [UZKA],
    priprav: async ({ d }) => {
      await d.executeScript(prstem, 2, 0, true);
      await d.executeScript(prstem, 1, -110, false);
      await d.wait(async () => (await d.findElements(By.css('.kx-podklad[data-smer="odlozit"]'))).length === 1, 5_000, 'no snooze underlay');
    },
  },
  {
    nazev: 'uzka-arch-odlozeni',
    velikosti: [UZKA],
    priprav: async ({ d }) => {
      // letting go past the threshold opens the snooze sheet for that message
      await d.executeScript(prstem, 1, -110, true);
      await d.wait(async () => (await d.findElements(By.css('[data-test="arch-odlozeni"] [role="menuitem"]'))).length > 1, 5_000, 'no snooze sheet');
      // the sheet has slid in
      await d.sleep(400);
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
