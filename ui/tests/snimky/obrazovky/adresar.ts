import { By, until } from 'selenium-webdriver';
import { pockejNaObrazovku } from '../../webdriver/ovladac';
import type { Zastaveni } from '../pruchod';

// The address book: its list with groups and a pair that looks like one person, then the
// contact editor with every kind of detail.

const email = (hodnota: string, stitek = 'prace') => ({ druh: 'email', stitek, hodnota });
const KONTAKTY = [
  {
    jmeno: 'Jana',
    prijmeni: 'Nová',
    organizace: 'Pekárna u mostu',
    pozice: 'vedoucí',
    udaje: [
      email('jana@pekarna.example.cz'),
      { druh: 'tel', stitek: 'mobil', hodnota: '+420 777 123 456' },
      { druh: 'adresa', stitek: 'prace', hodnota: JSON.stringify({ ulice: 'Mostecká 5', mesto: 'Praha', psc: '118 00' }) },
      { druh: 'ico', stitek: '', hodnota: '25596641' },
      { druh: 'vlastni', stitek: 'Skype', hodnota: 'jana.nova', ven: true },
    ],
    skupiny: ['Rodina', 'Dodavatelé'],
  },
  { jmeno: 'Jana', prijmeni: 'Nová', udaje: [email('jana@pekarna.example.cz', 'domu')], skupiny: [] },
  { jmeno: 'Petr', prijmeni: 'Malý', udaje: [email('petr@pila.example.cz')], skupiny: ['Rodina'] },
  { jmeno: '', prijmeni: '', organizace: 'Truhlářství, s.r.o.', udaje: [email('info@truhlarstvi.example.cz')], skupiny: ['Dodavatelé'] },
  { jmeno: 'Adam', prijmeni: 'Čermák', udaje: [{ druh: 'tel', stitek: 'mobil', hodnota: '+420 601 000 000' }], skupiny: [] },
];

export const adresar: Zastaveni[] = [
  {
    nazev: 'adresar',
    priprav: async ({ d, motor, prikaz }) => {
      for (const k of KONTAKTY) await motor.api('/api/kontakty', { method: 'POST', body: JSON.stringify(k) });
      // the header with its address-book button shows only in a wide window
      await prikaz('plugin:window|set_size', { label: 'main', width: 1280, height: 800 });
      await d.wait(async () => (await d.findElements(By.css('button[aria-label="Address book"]'))).length > 0, 10_000, 'no header');
      await (await d.findElement(By.css('button[aria-label="Address book"]'))).click();
      await pockejNaObrazovku(d, 'adresar', 10_000);
      await d.wait(until.elementLocated(By.css('.kx-dvojice-kontaktu')), 10_000);
      // the messages opened by earlier stops have taught the book their addresses too
      await d.wait(async () => (await d.findElements(By.css('.kx-radek-kontaktu'))).length >= KONTAKTY.length, 10_000, 'the rows did not show');
    },
  },
  {
    nazev: 'adresar-editor',
    priprav: async ({ d }) => {
      const radek = await d.findElement(By.xpath('//li[contains(@class, "kx-radek-kontaktu")][.//*[normalize-space()="Pekárna u mostu" or contains(., "Pekárna u mostu")]]'));
      await (await radek.findElement(By.css('button[aria-label="Edit"]'))).click();
      await d.wait(until.elementLocated(By.css('.kx-editor-kontaktu')), 10_000);
    },
  },
];
