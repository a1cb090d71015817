import { By, until } from 'selenium-webdriver';
import { pockejNaObrazovku } from '../../webdriver/ovladac';
import { klikni, naZacatek, type Zastaveni } from '../pruchod';

// The calendar in a month and a week with a few events around today, an event card, the event
// editor and a reminder card.

const den = (posun: number, h: number, m = 0) => {
  const d = new Date();
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() + posun, h, m).getTime();
};

const UDALOSTI = [
  { summary: 'Porada týmu', location: 'Zasedačka 2', start: den(0, 9), end: den(0, 10, 30), rrule: 'FREQ=WEEKLY', remindMin: null },
  { summary: 'Oběd s Janou', location: 'U Mostu', start: den(0, 12), end: den(0, 13), remindMin: null },
  { summary: 'Dovolená', start: den(2, 0), end: den(4, 0), allDay: true, remindMin: null },
  { summary: 'Noční údržba serveru', start: den(1, 23, 30), end: den(2, 1), remindMin: null },
  { summary: 'Krátký hovor', start: den(-1, 15), end: den(-1, 15, 10), remindMin: null },
  { summary: 'Schůzka s dodavatelem', start: den(0, 16), end: den(0, 17), remindMin: null },
];

export const kalendar: Zastaveni[] = [
  {
    nazev: 'kalendar-mesic',
    priprav: async (k) => {
      const { d, motor } = k;
      for (const u of UDALOSTI) await motor.api('/api/calendar', { method: 'POST', body: JSON.stringify(u) });
      // the compose stops leave the form and its emoji picker over the header
      await naZacatek(k);
      await klikni(d, 'button[aria-label="Calendar"]', "the header's Calendar button");
      await pockejNaObrazovku(d, 'kalendar', 10_000);
      await d.wait(async () => (await d.findElements(By.css('.kx-cip'))).length > 0, 10_000, 'no event chips');
    },
  },
  {
    nazev: 'kalendar-tyden',
    priprav: async ({ d }) => {
      await (await d.findElement(By.xpath('//button[normalize-space()="Week"]'))).click();
      await d.wait(until.elementLocated(By.css('[data-testid="tydenni-mrizka"] .blok')), 10_000);
    },
  },
  {
    nazev: 'kalendar-karta',
    priprav: async ({ d }) => {
      await klikni(d, '[data-testid="tydenni-mrizka"] .blok', "an event in the week's grid");
      await d.wait(until.elementLocated(By.css('[data-testid="karta-udalosti"]')), 10_000);
    },
  },
  {
    nazev: 'kalendar-editor',
    priprav: async ({ d }) => {
      await (await d.findElement(By.xpath('//button[normalize-space()="Close"]'))).click();
      await (await d.findElement(By.xpath('//button[normalize-space()="New event"]'))).click();
      const nazev = await d.wait(until.elementLocated(By.css('[data-testid="editor-udalosti"] input[name="summary"]')), 10_000);
      await nazev.sendKeys('Plánování rozpočtu');
      await (await d.findElement(By.css('[data-testid="editor-udalosti"] input[name="location"]'))).sendKeys('Kancelář');
    },
  },
  {
    nazev: 'pripominka',
    priprav: async ({ d, motor }) => {
      await (await d.findElement(By.xpath('//form[@data-testid="editor-udalosti"]//button[normalize-space()="Cancel"]'))).click();
      await klikni(d, '.kx-dialog .potvrdit', 'the confirmation of leaving the editor');
      await d.wait(async () => (await d.findElements(By.css('[data-testid="editor-udalosti"]'))).length === 0, 10_000, 'the editor stayed open');
      await motor.api('/api/calendar', {
        method: 'POST',
        body: JSON.stringify({ summary: 'Hovor s účetní', location: 'Telefon', start: Date.now() + 5 * 60_000, end: Date.now() + 35 * 60_000, remindMin: 10 }),
      });
      // the poll looks every 30 seconds
      await d.wait(until.elementLocated(By.css('[data-testid="pripominky"] .karta')), 45_000);
    },
  },
];
