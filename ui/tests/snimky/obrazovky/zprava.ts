import { By } from 'selenium-webdriver';
import { PREDMET, zpravaSObrazky } from '../../zprava_s_obrazky';
import { naVelikost, naZacatek, type Zastaveni } from '../pruchod';

// The message view: an HTML message with its remote picture held back, then shown, the message
// menu and the folder picker opened from it.

export const zprava: Zastaveni[] = [
  {
    // An HTML message whose remote picture is held back (the address answers nothing).
    nazev: 'zprava-blokovana',
    priprav: async (k) => {
      const { d, server } = k;
      await server.dovecot.sNim('alena', (s) => s.append('INBOX', zpravaSObrazky('http://127.0.0.1:9/pixel.png')));
      await naZacatek(k);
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
    // a floating menu with the picker beside it: the narrow window would show them as sheets
    nazev: 'nabidka-zpravy',
    priprav: async (k) => {
      const { d } = k;
      await naVelikost(k, { width: 1280, height: 800 });
      await d.findElement(By.css('.kx-pohled-zpravy .kx-vice')).click();
      await d.wait(async () => (await d.findElements(By.css('.kx-nabidka, .kx-nabidka-arch'))).length > 0, 5_000);
    },
  },
  {
    nazev: 'vyber-slozky',
    priprav: async (k) => {
      const { d } = k;
      await naVelikost(k, { width: 1280, height: 800 });
      if ((await d.findElements(By.css('.kx-nabidka'))).length === 0) {
        await d.executeScript(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })));
        await d.findElement(By.css('.kx-pohled-zpravy .kx-vice')).click();
        await d.wait(async () => (await d.findElements(By.css('.kx-nabidka'))).length > 0, 5_000, 'no floating message menu');
      }
      await d.executeScript(() => {
        const r = [...document.querySelectorAll<HTMLElement>('.kx-nabidka button, .kx-nabidka-arch button')].find((b) => b.textContent?.includes('Move to') || b.textContent?.includes('Přesunout'));
        r?.click();
      });
      await d.wait(async () => (await d.findElements(By.css('.kx-vyber-slozky'))).length === 1, 5_000);
    },
  },
];
