// The narrow layout's navigation in the real program (WebKitGTK): the bottom bar on a 590 px
// window with its More menu, folder sheet and editor, and the side rail on a middle-width one.
import { describe, it, expect } from 'vitest';
import { By, Key, type WebDriver } from 'selenium-webdriver';
import { pockejNaKlid, pockejNaObrazovku, prstem } from './ovladac';
import { programSeServerem, velikostOkna } from './se_serverem';
import { ALENA } from '../posta_na_serveru';

const mistaListy = (d: WebDriver) =>
  d.executeScript<string[]>(() => [...document.querySelectorAll('.kx-navigace button')].map((b) => b.getAttribute('data-misto') ?? ''));

describe('the narrow navigation in the real program', () => {
  const program = programSeServerem([ALENA]);

  it('a 590 px window has the bottom bar; More, the folder sheet and the editor open from it, a place from More takes the list\'s place; 760 px has the rail', async () => {
    const d = program.d;
    await program.zacniVeSchrance(ALENA, 'Alena');
    // the page sets its own minimum size as it comes up
    await d.sleep(1500);
    await velikostOkna(d, 590, 900);
    await d.wait(async () => (await d.findElements(By.css('.kx-seznam .kx-radek'))).length === ALENA.zpravy.length, 30_000, 'the Inbox did not show');

    expect(await mistaListy(d)).toEqual(['dnes', 'posta', 'psat', 'kalendar', 'vice']);
    expect(await d.findElement(By.css('.kx-navigace [data-misto="posta"]')).getAttribute('aria-current')).toBe('page');
    // the bar sits at the bottom of the window, under the list
    const [spodek, vyska] = await d.executeScript<[number, number]>(() => [document.querySelector('.kx-navigace')!.getBoundingClientRect().bottom, window.innerHeight]);
    expect(spodek).toBe(vyska);

    await d.findElement(By.css('.kx-navigace [data-misto="vice"]')).click();
    const kontakty = await d.wait(async () => (await d.findElements(By.xpath('//*[contains(@class, "kx-nabidka")]//*[@role="menuitem"][contains(., "Contacts")]')))[0] ?? null, 5_000, 'no More menu');
    await kontakty!.click();
    await pockejNaObrazovku(d, 'adresar', 10_000);
    expect(JSON.parse((await d.executeScript<string>(() => localStorage.getItem('korvelin.zVice')))!)).toEqual({ adresar: 1 });

    // Mail from the address book shows the list; Mail on the list opens the folder sheet
    await d.findElement(By.css('.kx-navigace [data-misto="posta"]')).click();
    await pockejNaObrazovku(d, 'posta', 10_000);
    await d.findElement(By.css('.kx-navigace [data-misto="posta"]')).click();
    await d.wait(async () => (await d.findElements(By.css('[data-test="arch-slozek"] .kx-slozka[data-path="Projekty"]'))).length === 1, 10_000, 'no folder sheet');
    await d.actions().sendKeys(Key.ESCAPE).perform();
    await d.wait(async () => (await d.findElements(By.css('[data-test="arch-slozek"]'))).length === 0, 5_000, 'the folder sheet stayed');

    // the scheduled mail from More takes the list's place, and its Back brings the list again
    await d.findElement(By.css('.kx-navigace [data-misto="vice"]')).click();
    const naplanovane = await d.wait(async () => (await d.findElements(By.xpath('//*[contains(@class, "kx-nabidka")]//*[@role="menuitem"][contains(., "Scheduled")]')))[0] ?? null, 5_000, 'no More menu');
    await pockejNaKlid(d, naplanovane!);
    await naplanovane!.click();
    const fronta = await d.wait(async () => (await d.findElements(By.css('[data-testid="fronta"]')))[0] ?? null, 10_000, 'no scheduled mail');
    await d.wait(async () => fronta!.isDisplayed(), 5_000, 'the scheduled mail stays hidden');
    expect(await d.findElement(By.css('.kx-sloupec-seznamu')).isDisplayed()).toBe(false);
    await fronta!.findElement(By.xpath('.//button[normalize-space()="Back to mail"]')).click();
    await d.wait(async () => d.findElement(By.css('.kx-sloupec-seznamu')).isDisplayed(), 5_000, 'the list did not come back');

    // a right-click opens the bar editor; its choices apply once the sheet has slid in
    await d.executeScript(() => document.querySelector('.kx-navigace [data-misto="kalendar"]')!.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })));
    const editor = (await d.wait(async () => (await d.findElements(By.css('[data-test="uprava-listy"]')))[0] ?? null, 5_000, 'no bar editor'))!;
    const kalendar = await editor.findElement(By.css('[data-misto="kalendar"]'));
    await pockejNaKlid(d, kalendar);
    await kalendar.click();
    expect(await kalendar.getAttribute('aria-pressed')).toBe('false');
    // a click made without a pointer (keyboard, assistive tools) counts too
    await d.executeScript((b: HTMLElement) => b.click(), await editor.findElement(By.css('[data-misto="adresar"]')));
    await editor.findElement(By.xpath('.//button[normalize-space()="Done"]')).click();
    await d.wait(async () => (await mistaListy(d)).join() === 'dnes,posta,psat,adresar,vice', 5_000, 'the bar did not change');
    expect(JSON.parse((await d.executeScript<string>(() => localStorage.getItem('korvelin.listaDole')))!)).toEqual(['dnes', 'posta', 'adresar']);

    // a finger swiping a row to the left past 72 px opens the snooze sheet for it
    await d.executeScript(prstem, 1, -50, false);
    expect(await d.executeScript<string | null>(() => document.querySelector('.kx-podklad')?.getAttribute('data-smer') ?? null)).toBe('odlozit');
    expect(await d.executeScript<string>(() => document.querySelector<HTMLElement>('.kx-seznam .kx-radek')!.style.transform)).toBe('translateX(-50px)');
    await d.executeScript(prstem, 1, -110, true);
    await d.wait(async () => (await d.findElements(By.css('[data-test="arch-odlozeni"] [role="menuitem"]'))).length > 1, 5_000, 'no snooze sheet');
    await d.actions().sendKeys(Key.ESCAPE).perform();
    await d.wait(async () => (await d.findElements(By.css('[data-test="arch-odlozeni"]'))).length === 0, 5_000, 'the snooze sheet stayed');
    expect(await d.findElements(By.css('.kx-seznam .kx-radek'))).toHaveLength(ALENA.zpravy.length);

    // the row menu marks one message done, and the toast's Undo takes it back
    await d.executeScript(() => {
      const r = [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((x) => x.textContent!.includes('Faktura za březen'))!;
      const b = r.getBoundingClientRect();
      r.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: b.left + 20, clientY: b.top + 5 }));
    });
    const hotovo = await d.wait(async () => (await d.findElements(By.css('[role="menuitem"][data-id="znacka"]')))[0] ?? null, 5_000, 'no mark item in the row menu');
    expect(await hotovo!.getText()).toContain('Mark as done');
    await hotovo!.click();
    await d.wait(async () => (await program.server.priznaky('alena', 'Faktura za březen')).includes('$Completed'), 10_000, 'not done on the server');
    const vratit = await d.wait(async () => (await d.findElements(By.xpath('//*[contains(@class, "kx-hlaska")][contains(., "Done.")]//button')))[0] ?? null, 5_000, 'no Done toast');
    await vratit!.click();
    await d.wait(async () => !(await program.server.priznaky('alena', 'Faktura za březen')).includes('$Completed'), 10_000, 'the Undo did not reach the server');

    // the message screen's header has the mark button
    await d.findElement(By.xpath('//*[contains(@class, "kx-radek")][contains(., "Faktura za březen")]')).click();
    const znacka = await d.wait(async () => (await d.findElements(By.css('.kx-hlavicka-uzka[data-druh="zprava"] [data-akce="znacka"]')))[0] ?? null, 10_000, 'no mark button in the message header');
    expect(await znacka!.getAttribute('title')).toBe('Mark as important');
    await znacka!.click();
    await d.wait(async () => (await program.server.priznaky('alena', 'Faktura za březen')).includes('\\Flagged'), 10_000, 'not important on the server');
    await d.wait(async () => (await znacka!.getAttribute('title')) === 'Mark as done', 10_000, 'the header did not follow');
    await d.actions().sendKeys(Key.ESCAPE).perform();
    await d.wait(async () => (await d.findElements(By.css('.kx-hlavicka-uzka[data-druh="zprava"]'))).length === 0, 5_000, 'the message stayed');

    await velikostOkna(d, 760, 900);
    await d.wait(async () => (await d.findElements(By.css('.kx-navigace.svisla'))).length === 1, 10_000, 'no side rail');
    expect(await mistaListy(d)).toEqual(['psat', 'dnes', 'posta', 'adresar', 'kalendar', 'vice', 'nastaveni']);
  });
});
