import { By, Key, until } from 'selenium-webdriver';
import { pockejNaObrazovku } from '../../webdriver/ovladac';
import { naVelikost, pockejNaKlidny, type Zastaveni } from '../pruchod';

// The compose form: a new message, a reply with its quote, the same with attachments, the
// snippet drawer with a snippet's fields, the emoji picker over it (which closes the drawer), and
// the message wearing the stationery sewn in the settings, with the menu of its header.

const FORMULAR = '[data-psani]';

export const psani: Zastaveni[] = [
  {
    nazev: 'psani-nove',
    priprav: async ({ d, prikaz }) => {
      // back from the address book to the mail, in a window wide enough for the header
      await prikaz('plugin:window|set_size', { label: 'main', width: 1280, height: 800 });
      const editory = await d.findElements(By.css('.kx-editor-kontaktu'));
      await d.actions().sendKeys(Key.ESCAPE).perform();
      if (editory.length) await d.wait(until.stalenessOf(editory[0]), 5000).catch(() => {});
      // the header's address-book toggle leads back to the mail
      await d.executeScript(() =>
        [...document.querySelectorAll<HTMLElement>('button')].find((b) => [b.title, b.getAttribute('aria-label')].includes('Back to mail'))?.click(),
      );
      await pockejNaObrazovku(d, 'posta', 10_000);
      await (await d.findElement(By.xpath('//button[normalize-space()="Write"]'))).click();
      await d.wait(until.elementLocated(By.css(FORMULAR)), 10_000);
    },
  },
  {
    nazev: 'psani-odpoved',
    priprav: async ({ d }) => {
      // the title's close button: on a narrow window the footer has given up its Cancel
      await (await d.findElement(By.css('[data-psani] .kx-tlacitka-okna button[aria-label="Close"]'))).click();
      await d.wait(async () => (await d.findElements(By.css(FORMULAR))).length === 0, 5000, 'the form stayed open');
      await d.executeScript(() => document.querySelector<HTMLElement>('.kx-seznam .kx-radek')?.click());
      await (await d.wait(until.elementLocated(By.css('button.kx-odpovedet')), 10_000)).click();
      await d.wait(until.elementLocated(By.css(FORMULAR)), 10_000);
    },
  },
  {
    nazev: 'psani-prilohy',
    priprav: async ({ d }) => {
      await d.executeScript(() => {
        const vstup = document.querySelector<HTMLInputElement>('[data-akce="attach"] input[type="file"]')!;
        const dt = new DataTransfer();
        dt.items.add(new File([new Uint8Array(48_213)], 'rozpocet-2026.xlsx'));
        dt.items.add(new File([new Uint8Array(2_621_440)], 'fotky z vyletu.zip'));
        vstup.files = dt.files;
        vstup.dispatchEvent(new Event('change', { bubbles: true }));
      });
      await d.wait(until.elementLocated(By.css('[data-prilohy]')), 5000);
    },
  },
  {
    nazev: 'suplik',
    priprav: async ({ d }) => {
      await (await d.findElement(By.css('[data-akce="suplik"]'))).click();
      await d.wait(async () => (await d.findElements(By.css('[data-suplik] [data-zasoba]'))).length === 2, 5000, 'the drawer did not list the snippets');
    },
  },
  {
    nazev: 'suplik-vyplnit',
    priprav: async ({ d }) => {
      await (await d.findElement(By.css('[data-suplik] [data-zasoba="s-snimek-1"]'))).click();
      await d.wait(until.elementLocated(By.css('[data-suplik] [data-zastupce]')), 5000);
    },
  },
  {
    nazev: 'vyber-emoji',
    priprav: async ({ d }) => {
      await (await d.findElement(By.css('[data-akce="emoji"]'))).click();
      await d.wait(until.elementLocated(By.css('[data-vyber-emoji]')), 5000);
    },
  },
  {
    nazev: 'psani-kabatek',
    priprav: async ({ d }) => {
      await d.actions().sendKeys(Key.ESCAPE).perform();
      await d.wait(async () => (await d.findElements(By.css('[data-vyber-emoji]'))).length === 0, 5000, 'the emoji picker stayed open');
      await d.executeScript(() => {
        const volba = document.querySelector<HTMLSelectElement>('[data-psani] [data-volba-kabatku]');
        if (!volba) return;
        volba.value = 'k:k-snimek-1';
        volba.dispatchEvent(new Event('change', { bubbles: true }));
      });
      await d.wait(until.elementLocated(By.css('[data-psani] [data-oblek="k-snimek-1"]')), 5000);
    },
  },
  {
    nazev: 'psani-kabatek-nabidka',
    // opened at the wide size it floats; a narrow window would show it as a sheet from the start
    velikosti: [{ width: 1280, height: 800 }],
    priprav: async (k) => {
      const { d } = k;
      await naVelikost(k, { width: 1280, height: 800 });
      const hlavicka = await d.findElement(By.css('[data-psani] [data-oblek="k-snimek-1"] [data-kabatek-cast="hlavicka"]'));
      // the page's own event, as the other stops open menus: after WebDriver's context click the web
      // view keeps the right button held, so later clicks arrive as chords (no pointerdown, which a
      // sheet needs to take the click) and typing loses its capitals and accents
      await d.executeScript((el: HTMLElement) => {
        const b = el.getBoundingClientRect();
        el.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2, clientX: b.left + 40, clientY: b.top + 10 }));
      }, hlavicka);
      await pockejNaKlidny(d, '.kx-nabidka [data-id="vlozit"]', "the stationery's menu", 5000);
    },
  },
];
