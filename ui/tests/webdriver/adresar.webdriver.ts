// The address book in the real program: opened from the header of a window that has an account.
import { describe, it, expect } from 'vitest';
import { By, until } from 'selenium-webdriver';
import { ALENA } from '../posta_na_serveru';
import { pockejNaObrazovku } from './ovladac';
import { programSeServerem } from './se_serverem';

describe('the address book in the real program', () => {
  const program = programSeServerem([ALENA]);

  it('opens from the header, and a contact typed in it reaches the engine', async () => {
    const d = program.d;
    const { motor } = await program.zacniVeSchrance(ALENA, 'Alena');

    await (await d.findElement(By.css('button[aria-label="Address book"]'))).click();
    await pockejNaObrazovku(d, 'adresar', 10_000);
    await (await d.findElement(By.xpath('//section[@data-pohled="adresar"]//button[normalize-space()="New contact"]'))).click();
    const editor = await d.wait(until.elementLocated(By.css('.kx-editor-kontaktu')), 10_000);
    await (await editor.findElement(By.xpath('.//label[contains(., "First name")]/input'))).sendKeys('Jana');
    await (await editor.findElement(By.css('input[placeholder="Value"]'))).sendKeys('jana@example.cz');
    await (await editor.findElement(By.css('button[type="submit"]'))).click();
    const kontakty = () => motor.api('/api/kontakty') as Promise<{ jmeno: string; udaje: { hodnota: string }[] }[]>;
    await d.wait(async () => (await kontakty()).length === 1, 10_000, 'the contact did not reach the engine');
    const [k] = await kontakty();
    expect([k.jmeno, k.udaje.map((u) => u.hodnota)]).toEqual(['Jana', ['jana@example.cz']]);
    await d.wait(until.elementLocated(By.xpath('//*[contains(@class, "kx-radek-kontaktu")]//*[normalize-space()="Jana"]')), 10_000);
  });
});
