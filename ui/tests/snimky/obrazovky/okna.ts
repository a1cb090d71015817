import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { platebniRetezec, PLATBA, VYCHOZI_CASTKA } from '../../../app/podpora';
import { naZacatek, snimek, type Zastaveni } from '../pruchod';

// The home page, the message maximised and in a window of its own (with a reply being written), the
// narrow home screen, and
// the support page, whose QR code must read back as the payment string.

const PREDMET = 'Porada v úterý';

export const okna: Zastaveni[] = [
  {
    nazev: 'domov',
    priprav: async (k) => {
      const { d } = k;
      // the header with its home button is there only on a wide window
      await naZacatek(k);
      await d.executeScript(() => document.querySelector<HTMLElement>('.kx-hlavicka button[aria-label="Home"], .kx-hlavicka button[aria-label="Domů"]')?.click());
      await d.wait(async () => (await d.findElements(By.css('.kx-domov .dlazdice'))).length === 1, 15_000, 'no home page');
    },
  },
  {
    // The message in its own window is photographed here; the walk then takes it maximised.
    nazev: 'okno-zpravy',
    priprav: async ({ d, vystup, prikaz }) => {
      // the walk leaves the window narrow, where a double click opens the message in place
      await prikaz('plugin:window|set_size', { label: 'main', width: 1280, height: 800 });
      await d.wait(async () => (await d.executeScript<number>(() => window.innerWidth)) === 1280, 10_000, 'the window did not take 1280 px');
      const hlavni = await d.getWindowHandle();
      await d.executeScript((p: string) => {
        const r = [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((x) => x.textContent?.includes(p));
        r?.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
      }, PREDMET);
      await d.wait(async () => (await d.findElements(By.css('.msgpopup .kx-okno-zpravy[data-stav="hotovo"]'))).length === 1, 15_000, 'no maximised message');
      await d.findElement(By.css('.msgpopup button.s-textem')).click();
      const okno = await d.wait(async () => (await d.getAllWindowHandles()).find((h) => h !== hlavni) ?? null, 15_000, 'no message window');
      await d.switchTo().window(okno!);
      await d.wait(async () => (await d.getTitle()) === PREDMET, 30_000, 'the message window did not load');
      await d.executeAsyncScript((hotovo: () => void) => requestAnimationFrame(() => requestAnimationFrame(() => hotovo())));
      writeFileSync(join(vystup, 'okno-zpravy-samostatne.png'), await snimek(d));
      // a reply written there, in the compose form starting enlarged; untouched, it closes without asking
      await d.findElement(By.css('.kx-okno-zpravy .kx-odpovedet')).click();
      await d.wait(async () => (await d.findElements(By.css('[data-psani] textarea[name="body"], [data-psani] [contenteditable="true"]'))).length > 0, 15_000, 'no compose form');
      await d.executeAsyncScript((hotovo: () => void) => requestAnimationFrame(() => requestAnimationFrame(() => hotovo())));
      writeFileSync(join(vystup, 'okno-zpravy-odpoved.png'), await snimek(d));
      await d.findElement(By.css('[data-psani] [data-akce="cancel"]')).click();
      await d.wait(async () => (await d.findElements(By.css('[data-psani]'))).length === 0, 5_000, 'the compose form stayed');
      // back into the main window, which shows it maximised
      await d.findElement(By.css('.kx-okno-zpravy button.s-textem')).click();
      await d.wait(async () => (await d.getAllWindowHandles()).length === 1, 15_000, 'the message window stayed');
      await d.switchTo().window(hlavni);
      await d.wait(async () => (await d.findElements(By.css('.msgpopup .kx-okno-zpravy[data-stav="hotovo"]'))).length === 1, 15_000, 'not back maximised');
    },
  },
  {
    nazev: 'uzky-domov',
    priprav: async ({ d, prikaz }) => {
      await d.executeScript(() => document.querySelector<HTMLElement>('.msgpopup button[title="Close"], .msgpopup button[title="Zavřít"]')?.click());
      await d.wait(async () => (await d.findElements(By.css('.msgpopup'))).length === 0, 5_000, 'the maximised message stayed');
      await prikaz('plugin:window|set_min_size', { label: 'main', width: 590, height: 560 });
      await prikaz('plugin:window|set_size', { label: 'main', width: 590, height: 900 });
      await d.wait(async () => (await d.executeScript<number>(() => window.innerWidth)) === 590, 10_000, 'the window did not take 590 px');
      // the back step from the list opens the home screen
      await d.executeScript(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })));
      await d.wait(async () => (await d.findElements(By.css('.kx-posta[data-obrazovka="dnes"] .kx-domov'))).length === 1, 10_000, 'no narrow home screen');
    },
  },
  {
    nazev: 'podpora',
    priprav: async ({ d, vystup, prikaz }) => {
      await prikaz('plugin:window|set_size', { label: 'main', width: 1280, height: 800 });
      await d.wait(async () => (await d.executeScript<number>(() => window.innerWidth)) === 1280, 10_000, 'the window did not take 1280 px');
      await d.wait(async () => (await d.findElements(By.css('.kx-hlavicka [data-akce="podpora"]'))).length === 1, 15_000, 'the support page is not offered');
      await d.findElement(By.css('.kx-hlavicka [data-akce="podpora"]')).click();
      await d.wait(async () => (await d.findElements(By.css('.kx-podpora .kod svg'))).length === 1, 10_000, 'no QR code');
      const soubor = join(vystup, 'podpora-qr.png');
      writeFileSync(soubor, await snimek(d, await d.findElement(By.css('.kx-podpora .kod'))));
      const precteno = execFileSync('zbarimg', ['--raw', '-q', soubor], { encoding: 'utf8' }).trim();
      const cekane = platebniRetezec(VYCHOZI_CASTKA, PLATBA);
      if (precteno !== cekane) throw new Error(`the QR code reads "${precteno}", not "${cekane}"`);
    },
  },
];
