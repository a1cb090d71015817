import { createRequire } from 'node:module';
import { By, Key, until } from 'selenium-webdriver';
import { klikni, naVelikost, type KontextPruchodu, type Zastaveni } from '../pruchod';

// The data boxes against the stand-in service (the settings section with a login, the received list,
// a message's detail with its documents, the new-message form), then the scheduled-mail view.

const require = createRequire(import.meta.url);
const { spustFalesnouIsds, LOGINY } = require('../../../../engine/test/falesna_isds.cjs') as {
  spustFalesnouIsds: () => Promise<{ zaklad: string; zavri: () => Promise<void> }>;
  LOGINY: Record<string, { heslo: string }>;
};

let sluzba: Awaited<ReturnType<typeof spustFalesnouIsds>> | null = null;

const klikniNa = (d: KontextPruchodu['d'], text: string) => klikni(d, By.xpath(`//button[normalize-space()="${text}"]`), `the button "${text}"`);

export const datovky: Zastaveni[] = [
  {
    nazev: 'datovky-nastaveni',
    priprav: async ({ d, motor, prikaz }) => {
      sluzba = await spustFalesnouIsds();
      await motor.api('/api/isds/accounts', {
        method: 'POST',
        body: JSON.stringify({ login: 'jan.novak', password: LOGINY['jan.novak'].heslo, label: 'Moje schránka', base: sluzba.zaklad }),
      });
      await motor.api('/api/isds/check', { method: 'POST', body: JSON.stringify({ login: 'jan.novak' }) });
      await prikaz('plugin:window|set_size', { label: 'main', width: 1280, height: 800 });
      for (let i = 0; i < 3; i++) await d.actions().sendKeys(Key.ESCAPE).perform();
      await d.executeScript(() => [...document.querySelectorAll<HTMLButtonElement>('.kx-hlavicka button')].at(-1)?.click());
      // the settings dialog's code loads when it first opens
      await d.wait(until.elementLocated(By.css('[data-zalozka="accounts"]')), 30_000, 'no settings dialog');
      await d.executeScript(() => document.querySelector<HTMLElement>('[data-zalozka="accounts"]')?.click());
      const prepinac = '[data-test="datove-schranky"] input[type="checkbox"]';
      // the dialog may still be sliding in
      if (!(await (await d.wait(until.elementLocated(By.css(prepinac)), 10_000, 'no data-box switch in the accounts tab')).isSelected())) {
        await klikni(d, prepinac, 'the data-box switch');
      }
      await d.wait(until.elementLocated(By.css('[data-test="datove-schranky"] .loginy li')), 10_000, 'the data-box login did not show in the settings');
      await d.executeScript(() => document.querySelector('[data-test="datove-schranky"]')?.scrollIntoView());
    },
  },
  {
    nazev: 'datovky-prijate',
    priprav: async (k) => {
      const { d, motor } = k;
      await motor.api('/api/isds/fetch', { method: 'POST', body: JSON.stringify({ login: 'jan.novak' }) });
      // the stop before was photographed last on a narrow window, where the header has no such button
      await naVelikost(k, { width: 1280, height: 800 });
      for (let i = 0; i < 2; i++) await d.actions().sendKeys(Key.ESCAPE).perform();
      await d.wait(async () => (await d.findElements(By.css('[data-test="nastaveni"]'))).length === 0, 10_000, 'the settings stayed open');
      await klikni(d, '.kx-hlavicka button[aria-label="Data boxes"]', "the header's Data boxes button");
      await d.wait(until.elementLocated(By.css('[data-testid="datovky"] .zpravy li[data-id]')), 15_000, 'no received data messages');
    },
  },
  {
    nazev: 'datovky-detail',
    priprav: async ({ d }) => {
      await klikni(d, '[data-testid="datovky"] .zpravy li[data-id] .hlava', 'the first received data message');
      await d.wait(until.elementLocated(By.css('[data-testid="datovky"] .zfo')), 15_000, "the data message's documents did not show");
    },
  },
  {
    nazev: 'datovky-nova-zprava',
    priprav: async ({ d }) => {
      await klikni(d, '[data-testid="datovky"] .hlava[aria-expanded="true"]', 'the open data message, to close it');
      await klikniNa(d, 'New data message');
      const formular = await d.wait(until.elementLocated(By.css('[data-testid="datovky"] form.nova')), 10_000, 'no new data message form');
      await (await formular.findElement(By.css('input[type="search"]'))).sendKeys('Ministerstvo');
      await (await formular.findElement(By.xpath('.//button[normalize-space()="Search"]'))).click();
      await d.wait(until.elementLocated(By.css('[data-testid="datovky"] .vysledky li')), 15_000, 'the box search found nothing');
      await (await formular.findElement(By.css('input.id'))).sendKeys('mvcr7ab');
      const pole = await formular.findElements(By.css('input:not([type])'));
      await pole[1]?.sendKeys('Žádost o informace');
      // WebDriver types a bare line feed as nothing: the line break is the Enter key
      await (await formular.findElement(By.css('textarea'))).sendKeys('Dobrý den,', Key.ENTER, 'žádám o poskytnutí informace podle zákona č. 106/1999 Sb.');
    },
  },
  {
    nazev: 'naplanovane',
    priprav: async (k) => {
      const { d, motor } = k;
      await sluzba?.zavri();
      sluzba = null;
      await klikniNa(d, 'Back to mail');
      // the Scheduled entry is in the folder pane, which only a wide window has
      await naVelikost(k, { width: 1280, height: 800 });
      const [ucet] = (await motor.api('/api/accounts')) as { id: string }[];
      for (const [predmet, za] of [['Čtvrtletní zpráva', 26 * 3600_000], ['Připomínka faktury', 3 * 24 * 3600_000]] as const) {
        await motor.api(`/api/schedule?account=${encodeURIComponent(ucet.id)}`, {
          method: 'POST',
          body: JSON.stringify({ sendAt: Date.now() + za, msg: { to: 'Jana Dvořáková <jana@example.cz>', subject: predmet, text: 'V příloze.' } }),
        });
      }
      // the main view looks at the queue every 30 seconds
      const naplanovane = By.xpath('//button[contains(@class,"polozka")][.//span[normalize-space()="Scheduled"]]');
      await d.wait(until.elementLocated(naplanovane), 45_000, 'no Scheduled entry in the folder pane');
      await klikni(d, naplanovane, 'the Scheduled entry');
      await d.wait(until.elementLocated(By.css('[data-testid="fronta"] li[data-id]')), 10_000, 'the scheduled messages did not show');
    },
  },
];
