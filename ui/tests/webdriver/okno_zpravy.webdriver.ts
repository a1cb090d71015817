// A message in a window of its own in the real program: a half-written reply holds its closing, and a
// move from there is reported back.
import { describe, it, expect } from 'vitest';
import { By, until } from 'selenium-webdriver';
import { programSeServerem } from './se_serverem';
import { ALENA } from '../posta_na_serveru';

const PREDMET = 'Faktura za březen';

describe('a message window in the real program', () => {
  const program = programSeServerem([ALENA]);

  it('opens a message in its own msg- window; a half-written reply holds its closing, and a move from there shows in the main window', async () => {
    const d = program.d;
    await program.zacniVeSchrance(ALENA, 'Alena');
    const hlavni = await d.getWindowHandle();

    // A double click shows the message maximised; its title bar opens it in a window of its own.
    await d.wait(
      async () => d.executeScript<boolean>((p: string) => {
        const r = [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((x) => x.textContent?.includes(p));
        r?.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
        return !!r;
      }, PREDMET),
      30_000,
      'the message row did not show',
    );
    await d.wait(async () => (await d.findElements(By.css('.msgpopup .kx-okno-zpravy[data-stav="hotovo"]'))).length === 1, 15_000, 'no maximised message');
    await d.findElement(By.css('.msgpopup button.s-textem')).click();

    const okno = await d.wait(async () => (await d.getAllWindowHandles()).find((h) => h !== hlavni) ?? null, 15_000, 'no second window');
    expect(await d.findElements(By.css('.msgpopup'))).toHaveLength(0);
    await d.switchTo().window(okno!);
    const stitek = await d.wait(async () => d.executeScript<string>(() => window.__KORVELIN__?.label ?? ''), 10_000);
    expect(stitek).toMatch(/^msg-\d+-\d+$/);
    await d.wait(async () => (await d.getTitle()) === PREDMET, 30_000, 'the window did not load the message');

    // A reply starts in the compose form; half written, a close request of the window asks first
    // and Cancel keeps the window with the text.
    await d.findElement(By.css('.kx-okno-zpravy .kx-odpovedet')).click();
    const telo = await d.wait(until.elementLocated(By.css('[data-psani] textarea[name="body"]')), 15_000);
    await telo.sendKeys('Rozepsaná odpověď');
    await d.executeScript(() => void window.__KORVELIN__!.invoke('plugin:window|close', { label: window.__KORVELIN__!.label }));
    const otazka = await d.wait(until.elementLocated(By.css('.kx-dialog .zprava')), 10_000, 'closing did not ask');
    expect(await otazka.getText()).toMatch(/Closing this window now|tohle okno teď zavřeš/);
    await d.findElement(By.css('.kx-dialog .zrusit')).click();
    await d.sleep(1000);
    expect(await d.getAllWindowHandles()).toHaveLength(2);
    expect(await d.executeScript<string>(() => document.querySelector<HTMLTextAreaElement>('[data-psani] textarea[name="body"]')?.value ?? '')).toContain('Rozepsaná odpověď');
    // thrown away through the form's own question, the message is back in view
    await d.findElement(By.css('[data-psani] [data-akce="cancel"]')).click();
    await (await d.wait(until.elementLocated(By.css('[data-vyzva-zavreni] .nebezpecne')), 5_000)).click();
    await d.wait(async () => (await d.findElements(By.css('[data-psani]'))).length === 0, 5_000, 'the compose form stayed');

    // Move to Archive through the window's own menu and folder picker.
    await d.findElement(By.css('.kx-okno-zpravy .kx-vice')).click();
    await d.wait(async () => (await d.findElements(By.css('[data-id="presunout"]'))).length > 0, 5_000, 'no message menu');
    await d.findElement(By.css('[data-id="presunout"]')).click();
    await d.wait(async () => (await d.findElements(By.css('.kx-vyber-slozky [data-cesta="Archive"]'))).length > 0, 10_000, 'no folder picker');
    await d.findElement(By.css('.kx-vyber-slozky [data-cesta="Archive"]')).click();

    // The window closes itself; the main window shows what happened.
    await d.wait(async () => (await d.getAllWindowHandles()).length === 1, 15_000, 'the message window stayed open');
    await d.switchTo().window(hlavni);
    await d.wait(
      async () => (await d.executeScript<string>(() => document.querySelector('.kx-hlasky, [role="status"]')?.textContent ?? document.body.innerText)).includes('(1)'),
      15_000,
      'the main window showed no move notice',
    );
    const text = await d.executeScript<string>(() => document.body.innerText);
    expect(text).toMatch(/(Přesunuto|Moved).*\(1\)/);
    await d.wait(
      async () => !(await d.executeScript<string>(() => document.querySelector('.kx-seznam')?.textContent ?? '')).includes(PREDMET),
      20_000,
      'the moved message is still in the list',
    );
  });
});
