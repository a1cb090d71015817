import { By, until, type WebDriver } from 'selenium-webdriver';
import { naZacatek, type Zastaveni } from '../pruchod';
import { PREDMET_PREKLADU as PREDMET, TEXT_PREKLADU as TEXT, zpravaKPrekladu } from '../../zprava_k_prekladu';

// Translation through the local model server (the walk's stand-in on the loopback): a Czech
// message translated in the message view, and the compose form's translation at its review step.

const klikniRadek = (d: WebDriver, predmet: string) =>
  d.executeScript<boolean>((p: string) => {
    const r = [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((x) => x.textContent?.includes(p));
    r?.click();
    return !!r;
  }, predmet);

/** Sets a field's value as typing would, accents and line breaks included. */
const vypln = (d: WebDriver, selektor: string, hodnota: string) =>
  d.executeScript(
    (s: string, h: string) => {
      const pole = document.querySelector<HTMLInputElement | HTMLTextAreaElement>(s)!;
      pole.value = h;
      pole.dispatchEvent(new Event('input', { bubbles: true }));
    },
    selektor,
    hodnota,
  );

export const preklad: Zastaveni[] = [
  {
    nazev: 'preklad-zpravy',
    velikosti: [{ width: 1280, height: 800 }],
    priprav: async (k) => {
      const { d, motor, server } = k;
      await motor.api('/api/settings', { method: 'PUT', body: JSON.stringify({ prekladOllamaZapnut: true }) });
      await server.dovecot.sNim('alena', (s) => s.append('INBOX', zpravaKPrekladu()));
      await naZacatek(k);
      await d.wait(async () => klikniRadek(d, PREDMET), 30_000, `no row "${PREDMET}"`);
      const prelozit = await d.wait(until.elementLocated(By.css('.kx-pruh-prekladu .kx-prelozit')), 15_000, 'the translation bar did not offer the message');
      await prelozit.click();
      await d.wait(until.elementLocated(By.css('.kx-pruh-prekladu .kx-pohon')), 15_000, 'the message was not translated');
    },
  },
  {
    nazev: 'preklad-psani',
    velikosti: [{ width: 1280, height: 800 }],
    priprav: async (k) => {
      const { d } = k;
      await (await d.findElement(By.xpath('//button[normalize-space()="Write"]'))).click();
      await d.wait(until.elementLocated(By.css('[data-psani] textarea[name="body"]')), 10_000);
      await vypln(d, '[data-psani] input[name="subject"]', PREDMET);
      await vypln(d, '[data-psani] textarea[name="body"]', TEXT);
      await (await d.wait(until.elementLocated(By.css('[data-psani] [data-akce="prelozit"]')), 10_000, 'the form offered no translation')).click();
      await d.wait(until.elementLocated(By.css('[data-preklad-psani] select')), 5000);
      await d.executeScript(() => {
        const vyber = document.querySelector<HTMLSelectElement>('[data-preklad-psani] select')!;
        vyber.value = 'en';
        vyber.dispatchEvent(new Event('change', { bubbles: true }));
      });
      await (await d.findElement(By.css('[data-preklad-psani] button.hlavni'))).click();
      await d.wait(until.elementLocated(By.css('[data-preklad-psani] textarea')), 15_000, 'the translation did not come for review');
    },
  },
];
