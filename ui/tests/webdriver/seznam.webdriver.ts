// The message list in the real program (WebKitGTK): rows of a real mailbox, only those in view
// in the document, a Shift range selected with the mouse, and the bulk bar acting on it.
import { describe, it, expect } from 'vitest';
import { By, Key } from 'selenium-webdriver';
import { programSeServerem } from './se_serverem';
import { type Schranka } from '../posta_na_serveru';

const DANA: Schranka = {
  jmeno: 'dana',
  heslo: 'heslo-dany-4',
  zpravy: Array.from({ length: 60 }, (_, i) => ({
    predmet: `Řádek ${String(i + 1).padStart(2, '0')}`,
    od: 'Eva <eva@example.cz>',
    datum: new Date(Date.UTC(2025, 3, 1) + i * 60_000),
  })),
};

describe('the message list in the real program', () => {
  const program = programSeServerem([DANA]);

  it('shows only the rows in view, and Shift+click selects a range', async () => {
    const d = program.d;
    await program.zacniVeSchrance(DANA, 'Dana');
    await d.wait(async () => Number(await d.executeScript(() => document.querySelector('.kx-seznam')?.getAttribute('data-pocet') ?? 0)) === 50, 30_000, 'the list did not show 50 rows');
    const vDokumentu = await d.executeScript<number>(() => document.querySelectorAll('.kx-radek').length);
    expect(vDokumentu).toBeGreaterThan(5);
    expect(vDokumentu).toBeLessThan(50);
    await d.findElement(By.css('.kx-radek[data-key$="|60"]')).click();
    await d.actions().keyDown(Key.SHIFT).click(await d.findElement(By.css('.kx-radek[data-key$="|57"]'))).keyUp(Key.SHIFT).perform();
    await d.wait(async () => (await d.findElements(By.css('.kx-radek.selected'))).length === 4, 5_000, 'Shift+click did not select four rows');
  });

  it('the bulk bar over that selection marks all four read on the server and clears the selection', async () => {
    const d = program.d;
    await d.wait(async () => (await d.findElements(By.css('.kx-hromadny-pruh'))).length === 1, 5_000, 'no bulk bar');
    expect(await d.findElement(By.css('.kx-hromadny-pruh .kx-pocet-vybranych')).getText()).toContain('4');
    await d.findElement(By.css('.kx-hromadny-pruh .kx-h-prectene')).click();
    for (const n of [57, 58, 59, 60]) {
      await d.wait(async () => (await program.server.priznaky('dana', `Řádek ${n}`)).includes('\\Seen'), 10_000, `row ${n} is not read on the server`);
    }
    expect(await program.server.priznaky('dana', 'Řádek 56')).not.toContain('\\Seen');
    await d.wait(async () => (await d.findElements(By.css('.kx-hromadny-pruh'))).length === 0, 5_000, 'the selection stayed');
  });

  it("a row's mark button marks it important on the server, then done, then clears it", async () => {
    const d = program.d;
    const hvezda = By.css('.kx-radek[data-key$="|55"] button.znacka');
    const kroky = [
      ['Mark as important', (f: string[]) => f.includes('\\Flagged') && !f.includes('$Completed')],
      ['Mark as done', (f: string[]) => !f.includes('\\Flagged') && f.includes('$Completed')],
      ['Clear the mark', (f: string[]) => !f.includes('\\Flagged') && !f.includes('$Completed')],
    ] as const;
    for (const [nazev, naServeru] of kroky) {
      await d.wait(async () => (await d.findElement(hvezda).getAttribute('title')) === nazev, 10_000, `the button does not offer "${nazev}"`);
      await d.actions().move({ origin: await d.findElement(By.css('.kx-radek[data-key$="|55"]')) }).perform();
      await d.findElement(hvezda).click();
      await d.wait(async () => naServeru(await program.server.priznaky('dana', 'Řádek 55')), 10_000, `"${nazev}" did not reach the server`);
    }
  });
});
