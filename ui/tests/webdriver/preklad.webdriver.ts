// Translation through the local model server in the real program: the message view's bar and the
// compose form's translation, over the engine tests' stand-in for the model server.
import { describe, it, expect, beforeAll, afterAll } from 'vitest';
import { By, until } from 'selenium-webdriver';
import { otevriZpravu, programSeServerem } from './se_serverem';
import { ALENA } from '../posta_na_serveru';
import { PREDMET_PREKLADU, PRELOZENY_ZACATEK, TEXT_PREKLADU, spustFalesnouOllamu, zpravaKPrekladu, type FalesnaOllama } from '../zprava_k_prekladu';

describe('translation in the real program', () => {
  let ollama: FalesnaOllama | undefined;
  // started before the program, whose engine is told where it listens
  beforeAll(async () => {
    ollama = await spustFalesnouOllamu();
  });
  afterAll(async () => {
    await ollama?.zavri();
  });
  const program = programSeServerem([ALENA], () => ({ KORVELIN_OLLAMA: ollama!.adresa }));

  it('translates a Czech message in its view and the text being written', async () => {
    const d = program.d;
    await program.server.dovecot.sNim('alena', (k) => k.append('INBOX', zpravaKPrekladu()));
    const motor = await program.motor();
    await motor.api('/api/settings', { method: 'PUT', body: JSON.stringify({ prekladOllamaZapnut: true }) });
    await program.zacniVeSchrance(ALENA, 'Alena');
    await otevriZpravu(d, PREDMET_PREKLADU);

    await (await d.wait(until.elementLocated(By.css('.kx-pruh-prekladu .kx-prelozit')), 15_000, 'the bar did not offer a translation')).click();
    const prelozeny = await d.wait(until.elementLocated(By.css('pre.kx-text.kx-prelozeno')), 15_000, 'no translated text');
    expect((await prelozeny.getText()).startsWith(PRELOZENY_ZACATEK)).toBe(true);
    expect(await (await d.findElement(By.css('.kx-pruh-prekladu .kx-pohon'))).getText()).toContain('local AI model');
    await (await d.findElement(By.css('.kx-pruh-prekladu .kx-original'))).click();
    await d.wait(async () => (await d.findElements(By.css('pre.kx-text.kx-prelozeno'))).length === 0, 5000, 'the original did not come back');

    await (await d.findElement(By.xpath('//button[normalize-space()="Write"]'))).click();
    await d.wait(until.elementLocated(By.css('[data-psani] textarea[name="body"]')), 10_000);
    await d.executeScript((text: string) => {
      const telo = document.querySelector<HTMLTextAreaElement>('[data-psani] textarea[name="body"]')!;
      telo.value = text;
      telo.dispatchEvent(new Event('input', { bubbles: true }));
    }, TEXT_PREKLADU);
    await (await d.wait(until.elementLocated(By.css('[data-psani] [data-akce="prelozit"]')), 10_000, 'the form offered no translation')).click();
    await d.executeScript(() => {
      const vyber = document.querySelector<HTMLSelectElement>('[data-preklad-psani] select')!;
      vyber.value = 'en';
      vyber.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await (await d.findElement(By.css('[data-preklad-psani] button.hlavni'))).click();
    await d.wait(until.elementLocated(By.css('[data-preklad-psani] textarea')), 15_000, 'the translation did not come for review');
    await (await d.findElement(By.xpath('//*[@data-preklad-psani]//button[normalize-space()="Use the translation"]'))).click();
    const telo = await d.executeScript<string>(() => document.querySelector<HTMLTextAreaElement>('[data-psani] textarea[name="body"]')!.value);
    expect(telo.startsWith(PRELOZENY_ZACATEK)).toBe(true);
    expect(telo).toContain(TEXT_PREKLADU);
  });
});
