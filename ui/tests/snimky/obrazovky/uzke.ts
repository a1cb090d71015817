import { By } from 'selenium-webdriver';
import { klikni, naZacatek, pockejNaKlidny, type Zastaveni } from '../pruchod';
import { prstem } from '../../webdriver/ovladac';

// The narrow layout's own navigation: the bottom bar on the list, its More menu and folder
// sheet, the bar editor, a row swiped over its delete and snooze underlays, the snooze sheet, the
// row menu marking a message done with its toast, the message header's mark button, a toast over
// the message's action row, and the side rail of a middle-width window.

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
      await klikni(d, '.kx-navigace [data-misto="vice"]', "the bar's More");
      await pockejNaKlidny(d, '.kx-nabidka-arch, .kx-nabidka', 'the More menu', 5_000);
    },
  },
  {
    nazev: 'uzka-slozky',
    velikosti: [UZKA],
    priprav: async ({ d }) => {
      await d.executeScript(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })));
      await d.wait(async () => (await d.findElements(By.css('.kx-nabidka-arch, .kx-nabidka'))).length === 0, 5_000, 'the More menu stayed');
      await klikni(d, '.kx-hlavicka-uzka[data-druh="seznam"] .misto', "the list header's folder name");
      // the driver's pointer would rest on the button, its hover showing in the pictures that follow
      await d.actions().move({ x: 295, y: 2 }).perform();
      await pockejNaKlidny(d, '[data-test="arch-slozek"] .kx-slozka', 'the folder sheet');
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
      await pockejNaKlidny(d, '[data-test="uprava-listy"]', 'the bar editor', 5_000);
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
      await pockejNaKlidny(d, '[data-test="arch-odlozeni"] [role="menuitem"]', 'the snooze sheet', 5_000);
    },
  },
  {
    nazev: 'uzka-nabidka-radku',
    velikosti: [UZKA],
    priprav: async ({ d }) => {
      // the snooze sheet of the stop before closes; without it Escape would leave the list
      if ((await d.findElements(By.css('[data-test="arch-odlozeni"]'))).length) {
        await d.executeScript(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })));
        await d.wait(async () => (await d.findElements(By.css('[data-test="arch-odlozeni"]'))).length === 0, 5_000, 'the snooze sheet stayed');
      }
      await d.wait(async () => (await d.findElements(By.css('.kx-hlavicka-uzka[data-druh="seznam"]'))).length === 1, 5_000, 'not on the list');
      await d.executeScript(() => {
        const r = [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((x) => x.textContent!.includes('Faktura za březen'))!;
        const b = r.getBoundingClientRect();
        r.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: b.left + 40, clientY: b.top + 10 }));
      });
      await pockejNaKlidny(d, '[role="menuitem"][data-id="znacka"]', 'the row menu with its mark item', 5_000);
    },
  },
  {
    nazev: 'uzka-hotovo',
    velikosti: [UZKA],
    priprav: async ({ d }) => {
      await klikni(d, '[role="menuitem"][data-id="znacka"]', "the row menu's mark item");
      await d.wait(async () => (await d.findElements(By.css('.kx-hlaska .akce'))).length === 1, 5_000, 'no Done toast with its Undo');
      await d.wait(async () => (await d.findElements(By.css('.kx-radek .znacka.zapnuta'))).length === 1, 5_000, 'the row shows no done mark');
    },
  },
  {
    nazev: 'uzka-zprava-znacka',
    velikosti: [UZKA],
    priprav: async ({ d }) => {
      // the Undo leaves the mailbox as the later stops expect it
      await klikni(d, '.kx-hlaska .akce', "the Done toast's Undo");
      await d.wait(async () => (await d.findElements(By.css('.kx-radek .znacka.zapnuta'))).length === 0, 5_000, 'the Undo did not clear the mark');
      await klikni(d, By.xpath('//*[contains(@class, "kx-radek")][contains(., "Faktura za březen")]'), 'the row "Faktura za březen"');
      await d.wait(async () => (await d.findElements(By.css('.kx-hlavicka-uzka[data-druh="zprava"] [data-akce="znacka"]'))).length === 1, 10_000, 'no mark button in the message header');
      await d.wait(async () => d.executeScript<boolean>(() => !!document.querySelector('.kx-hlavicka-uzka[data-druh="zprava"] .titulek')?.textContent?.trim()), 15_000, 'the message did not load');
      await pockejNaKlidny(d, '.kx-hlavicka-uzka[data-druh="zprava"]', "the message's header", 5_000);
    },
  },
  {
    // a toast while the message's action row is shown lies above the row, not over its buttons
    nazev: 'uzka-zprava-hlaska',
    velikosti: [UZKA],
    priprav: async ({ d }) => {
      await klikni(d, '.kx-hlavicka-uzka[data-druh="zprava"] button:last-child', "the message header's More");
      await klikni(d, '[role="menuitem"][data-id="znacka"]', "the message menu's mark item");
      await d.wait(async () => (await d.findElements(By.css('.kx-hlaska .akce'))).length === 1, 5_000, 'no Done toast');
      await d.wait(
        async () =>
          d.executeScript<boolean>(() => {
            const hlaska = document.querySelector('.kx-hlaska')!.getBoundingClientRect();
            const rada = document.querySelector('.kx-akce-dole')?.getBoundingClientRect();
            return !!rada && hlaska.bottom <= rada.top;
          }),
        3_000,
        "the toast covers the message's action row",
      );
    },
  },
  {
    nazev: 'stredni-rail',
    velikosti: [STREDNI],
    priprav: async (k) => {
      const { d } = k;
      // the Undo of the stop before, while its toast is still there
      if ((await d.findElements(By.css('.kx-hlaska .akce'))).length) await klikni(d, '.kx-hlaska .akce', "the Done toast's Undo").catch(() => {});
      await d.executeScript(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })));
      await naZacatek(k, STREDNI);
      await d.wait(async () => (await d.findElements(By.css('.kx-navigace.svisla'))).length === 1, 10_000, 'no side rail');
    },
  },
];
