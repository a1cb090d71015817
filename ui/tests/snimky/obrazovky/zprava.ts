import { By, Key, type WebDriver } from 'selenium-webdriver';
import { pockejNaObrazovku } from '../../webdriver/ovladac';
import { PREDMET, zpravaSObrazky } from '../../zprava_s_obrazky';
import { naVelikost, naZacatek, type Zastaveni } from '../pruchod';
import { siroce } from './seznam';
import { PREDMET_PRILOH, zpravaSPrilohami } from '../../zprava_s_prilohami';
import { PREDMET_ODPOVEDI, zpravyKonverzace } from '../../konverzace';
import { PREDMET_PRILOZENE, zpravaSPrilozenou } from '../../zprava_s_prilozenou';

// The message view: an HTML message with its remote picture held back, then shown, the message
// menu and the folder picker opened from it; a plain-text message; the bulk bar over three
// selected rows and its snooze menu; the reply of a conversation with its strip opened.

/** Clicks the first list row holding the subject, with Ctrl when adding it to the selection. */
const klikniRadek = (d: WebDriver, predmet: string, ctrl = false) =>
  d.executeScript<boolean>(
    (p: string, ctrl: boolean) => {
      const r = [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((x) => x.textContent?.includes(p));
      r?.dispatchEvent(new MouseEvent('click', { bubbles: true, ctrlKey: ctrl }));
      return !!r;
    },
    predmet,
    ctrl,
  );

export const zprava: Zastaveni[] = [
  {
    nazev: 'hromadny-pruh',
    priprav: async (k) => {
      const { d } = k;
      // the bar shows on wide windows only (each screen ends narrow); the reload of the next
      // screen clears the selection again
      await siroce(k);
      await d.navigate().refresh();
      await pockejNaObrazovku(d, 'posta');
      await d.wait(async () => d.executeScript<boolean>(() => {
        const inbox = document.querySelector<HTMLElement>('.kx-strom .kx-slozka[data-path="INBOX"]');
        inbox?.click();
        return !!inbox;
      }), 15_000, 'no INBOX in the folder pane');
      await d.wait(async () => klikniRadek(d, 'Fotky z výletu', true), 15_000, 'no row "Fotky z výletu"');
      for (const p of ['Porada v úterý', 'Faktura za březen']) await d.wait(async () => klikniRadek(d, p, true), 10_000, `no row "${p}"`);
      await d.wait(async () => (await d.findElements(By.css('.kx-hromadny-pruh'))).length === 1, 5_000, 'no bulk bar');
    },
  },
  {
    nazev: 'hromadny-pruh-odlozeni',
    priprav: async (k) => {
      const { d } = k;
      await siroce(k);
      await d.findElement(By.css('.kx-hromadny-pruh .kx-h-odlozit')).click();
      await d.wait(async () => (await d.findElements(By.css('.kx-nabidka, .kx-nabidka-arch'))).length > 0, 5_000, "no bulk bar's snooze menu");
    },
  },
  {
    nazev: 'hromadny-pruh-stitky',
    priprav: async (k) => {
      const { d } = k;
      await d.actions().sendKeys(Key.ESCAPE).perform();
      await siroce(k);
      await d.wait(async () => (await d.findElements(By.css('.kx-nabidka, .kx-nabidka-arch'))).length === 0, 5_000, "the bulk bar's snooze menu stayed open");
      await d.findElement(By.css('.kx-hromadny-pruh .kx-h-stitky')).click();
      await d.wait(async () => (await d.findElements(By.css('.kx-nabidka, .kx-nabidka-arch'))).length > 0, 5_000, "no bulk bar's label menu");
    },
  },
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
      await d.wait(async () => (await d.findElements(By.css('.kx-pruh-vzdaleneho'))).length === 1, 10_000, 'no bar of the held-back picture');
    },
  },
  {
    nazev: 'zprava-html',
    priprav: async ({ d }) => {
      await d.findElement(By.css('.kx-ukaz-obrazky')).click();
      await d.wait(async () => (await d.findElements(By.css('.kx-pruh-vzdaleneho'))).length === 0, 10_000, 'the held-back picture stayed held back');
    },
  },
  {
    // a floating menu with the picker beside it: the narrow window would show them as sheets
    nazev: 'nabidka-zpravy',
    priprav: async (k) => {
      const { d } = k;
      await naVelikost(k, { width: 1280, height: 800 });
      await d.findElement(By.css('.kx-pohled-zpravy .kx-vice')).click();
      await d.wait(async () => (await d.findElements(By.css('.kx-nabidka, .kx-nabidka-arch'))).length > 0, 5_000, 'no message menu');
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
      await d.wait(async () => (await d.findElements(By.css('.kx-vyber-slozky'))).length === 1, 5_000, 'no folder picker');
    },
  },
  {
    nazev: 'zprava-prosta',
    priprav: async ({ d }) => {
      await d.actions().sendKeys(Key.ESCAPE).perform();
      await d.wait(async () => (await d.findElements(By.css('.kx-vyber-slozky'))).length === 0, 5_000, 'the picker stayed open');
      // the picker steps back to the message menu; one more Escape closes that
      await d.actions().sendKeys(Key.ESCAPE).perform();
      await d.wait(async () => (await d.findElements(By.css('.kx-nabidka, .kx-nabidka-arch'))).length === 0, 5_000, 'the menu stayed open');
      await d.wait(async () => klikniRadek(d, 'Fotky z výletu'), 10_000, 'no plain message in the list');
      await d.wait(async () => (await d.executeScript<string | null>(() => document.querySelector('.kx-pohled-zpravy h2')?.textContent ?? null)) === 'Fotky z výletu', 10_000, 'the plain message did not open');
    },
  },
  {
    nazev: 'zprava-konverzace',
    priprav: async (k) => {
      const { d, server } = k;
      await server.dovecot.sNim('alena', async (s) => {
        for (const z of zpravyKonverzace()) await s.append('INBOX', z);
      });
      await naZacatek(k);
      await d.wait(async () => klikniRadek(d, PREDMET_ODPOVEDI), 30_000, 'no reply of the conversation in the list');
      await d.wait(async () => (await d.findElements(By.css('.kx-konverzace .kx-konv-titul'))).length === 1, 15_000, 'no conversation strip');
      await d.findElement(By.css('.kx-konverzace .kx-konv-titul')).click();
      await d.wait(async () => (await d.findElements(By.css('.kx-konv-seznam .kx-konv-radek'))).length === 2, 5_000, 'the strip did not open its list');
    },
  },
];

const otevriZpravu = async (d: import('selenium-webdriver').WebDriver, predmet: string) =>
  d.wait(
    async () => d.executeScript<boolean>((p: string) => {
      // clicking the open message again loads it anew, so click only until it is open
      if (document.querySelector('.kx-pohled-zpravy h2')?.textContent === p) return !!document.querySelector('.kx-prilohy-zpravy');
      [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((x) => x.textContent?.includes(p))?.click();
      return false;
    }, predmet),
    30_000,
    'the message with attachments did not show',
  );

/** Clicks a button of the attachment row holding the name, inside `v` (a panel) or anywhere. */
const klikniVRadku = (d: import('selenium-webdriver').WebDriver, nazev: string, tlacitko: string, v = '') =>
  d.executeScript<boolean>(
    (nazev: string, tlacitko: string, v: string) => {
      const koren = v ? document.querySelector(v) : document;
      const b = [...(koren?.querySelectorAll<HTMLElement>('.kx-radek-prilohy') ?? [])].find((r) => r.textContent?.includes(nazev))?.querySelector<HTMLElement>(tlacitko);
      b?.click();
      b?.scrollIntoView();
      return !!b;
    },
    nazev,
    tlacitko,
    v,
  );

// The attachment list with a preview open, the text recognition panel, the cards, and a message
// attached inside an attached message.
export const prilohy: Zastaveni[] = [
  {
    nazev: 'zprava-karty',
    priprav: async (k) => {
      const { d, server } = k;
      await server.dovecot.sNim('alena', (s) => s.append('INBOX', zpravaSPrilohami()));
      // wide: on the narrow window the stop before left, the opened message hides the list
      await naZacatek(k);
      await otevriZpravu(d, PREDMET_PRILOH);
      await d.wait(async () => (await d.findElements(By.css('.kx-pozvanka'))).length === 1, 10_000, 'no invitation card');
    },
  },
  {
    nazev: 'prilohy-nahled',
    priprav: async ({ d }) => {
      await d.wait(async () => klikniVRadku(d, 'rozpocet.csv', '.kx-nahled'), 10_000, 'no preview button for rozpocet.csv');
      await d.wait(async () => (await d.findElements(By.css('.kx-oblast-nahledu'))).length === 1, 15_000, 'no preview of rozpocet.csv');
    },
  },
  {
    nazev: 'prilohy-ocr',
    priprav: async ({ d }) => {
      await d.wait(async () => klikniVRadku(d, 'zapis.pdf', '.kx-ocr'), 10_000, 'no text recognition button for zapis.pdf');
      // the shell's reader has gone through the page
      await d.wait(
        async () => d.executeScript<boolean>(() => !!document.querySelector('.kx-panel-ocr .kx-strana-ocr') && !document.querySelector('.kx-ocr[disabled]')),
        60_000,
        'the recognised page did not show',
      );
      await d.executeScript(() => document.querySelector('.kx-panel-ocr')?.scrollIntoView());
    },
  },
  {
    // the forwarded message's attachment in a panel, and the message attached to that above it
    nazev: 'prilozena-zprava',
    priprav: async (k) => {
      const { d, server } = k;
      await server.dovecot.sNim('alena', (s) => s.append('INBOX', zpravaSPrilozenou()));
      await naZacatek(k);
      await otevriZpravu(d, PREDMET_PRILOZENE);
      await d.wait(async () => klikniVRadku(d, 'nabidka.eml', '.kx-otevrit'), 10_000, 'no Open button for nabidka.eml');
      await d.wait(async () => klikniVRadku(d, 'zadani.eml', '.kx-otevrit', '.kx-prilozena[data-cesta="0"]'), 15_000, 'the attached message did not show');
      await d.wait(async () => (await d.findElements(By.css('.kx-prilozena[data-cesta="0.1"] h2'))).length === 1, 15_000, 'the nested message did not show');
    },
  },
];
