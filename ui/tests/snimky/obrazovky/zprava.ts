import { By } from 'selenium-webdriver';
import { pockejNaObrazovku } from '../../webdriver/ovladac';
import { PREDMET, zpravaSObrazky } from '../../zprava_s_obrazky';
import type { Zastaveni } from '../pruchod';
import { PREDMET_PRILOH, zpravaSPrilohami } from '../../zprava_s_prilohami';

// The message view: an HTML message with its remote picture held back, then shown, the message
// menu and the folder picker opened from it.

export const zprava: Zastaveni[] = [
  {
    // An HTML message whose remote picture is held back (the address answers nothing).
    nazev: 'zprava-blokovana',
    priprav: async ({ d, server }) => {
      await server.dovecot.sNim('alena', (k) => k.append('INBOX', zpravaSObrazky('http://127.0.0.1:9/pixel.png')));
      await d.navigate().refresh();
      await pockejNaObrazovku(d, 'posta');
      await d.wait(
        async () => d.executeScript<boolean>((p: string) => {
          const r = [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((x) => x.textContent?.includes(p));
          r?.click();
          return !!r;
        }, PREDMET),
        30_000,
        'the HTML message did not show',
      );
      await d.wait(async () => (await d.findElements(By.css('.kx-pruh-vzdaleneho'))).length === 1, 10_000);
    },
  },
  {
    nazev: 'zprava-html',
    priprav: async ({ d }) => {
      await d.findElement(By.css('.kx-ukaz-obrazky')).click();
      await d.wait(async () => (await d.findElements(By.css('.kx-pruh-vzdaleneho'))).length === 0, 10_000);
    },
  },
  {
    nazev: 'nabidka-zpravy',
    priprav: async ({ d }) => {
      await d.findElement(By.css('.kx-pohled-zpravy .kx-vice')).click();
      await d.wait(async () => (await d.findElements(By.css('.kx-nabidka, .kx-nabidka-arch'))).length > 0, 5_000);
    },
  },
  {
    nazev: 'vyber-slozky',
    priprav: async ({ d }) => {
      await d.executeScript(() => {
        const r = [...document.querySelectorAll<HTMLElement>('.kx-nabidka button, .kx-nabidka-arch button')].find((b) => b.textContent?.includes('Move to') || b.textContent?.includes('Přesunout'));
        r?.click();
      });
      await d.wait(async () => (await d.findElements(By.css('.kx-vyber-slozky'))).length === 1, 5_000);
    },
  },
];

const otevriZpravu = async (d: import('selenium-webdriver').WebDriver, predmet: string) =>
  d.wait(
    async () => d.executeScript<boolean>((p: string) => {
      const r = [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((x) => x.textContent?.includes(p));
      r?.click();
      return !!r && !!document.querySelector('.kx-prilohy-zpravy');
    }, predmet),
    30_000,
    'the message with attachments did not show',
  );

// The attachment list with a preview open, the text recognition panel and the cards.
export const prilohy: Zastaveni[] = [
  {
    nazev: 'zprava-karty',
    priprav: async ({ d, server }) => {
      await server.dovecot.sNim('alena', (k) => k.append('INBOX', zpravaSPrilohami()));
      await d.navigate().refresh();
      await pockejNaObrazovku(d, 'posta');
      await otevriZpravu(d, PREDMET_PRILOH);
      await d.wait(async () => (await d.findElements(By.css('.kx-pozvanka'))).length === 1, 10_000);
    },
  },
  {
    nazev: 'prilohy-nahled',
    priprav: async ({ d }) => {
      await d.executeScript(() => {
        const b = [...document.querySelectorAll<HTMLElement>('.kx-radek-prilohy')].find((r) => r.textContent?.includes('rozpocet.csv'))?.querySelector<HTMLElement>('.kx-nahled');
        b?.click();
        b?.scrollIntoView();
      });
      await d.wait(async () => (await d.findElements(By.css('.kx-oblast-nahledu'))).length === 1, 15_000);
    },
  },
  {
    nazev: 'prilohy-ocr',
    priprav: async ({ d }) => {
      await d.executeScript(() => {
        const b = [...document.querySelectorAll<HTMLElement>('.kx-radek-prilohy')].find((r) => r.textContent?.includes('zapis.pdf'))?.querySelector<HTMLElement>('.kx-ocr');
        b?.click();
        b?.scrollIntoView();
      });
      await d.wait(async () => (await d.findElements(By.css('.kx-panel-ocr'))).length === 1, 15_000);
    },
  },
];
