// A message in a window of its own in the real program, and a move from there reported back.
import { describe, it, expect } from 'vitest';
import { By } from 'selenium-webdriver';
import { programSeServerem } from './se_serverem';
import { ALENA } from '../posta_na_serveru';

const PREDMET = 'Faktura za březen';

describe('a message window in the real program', () => {
  const program = programSeServerem([ALENA]);

  it('opens a message in its own msg- window, and a move from there shows in the main window', async () => {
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
