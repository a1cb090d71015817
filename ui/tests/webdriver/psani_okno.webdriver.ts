// A message being written leaves the main window for a compose window of its own and comes back,
// in the real program: each hand-over is a saved draft that replaces the one before.
import { describe, it, expect } from 'vitest';
import { By, until, type WebDriver } from 'selenium-webdriver';
import { ALENA } from '../posta_na_serveru';
import { programSeServerem } from './se_serverem';

const PREDMET = 'Rozepsaná nabídka';
const predmet = (d: WebDriver) => d.executeScript<string | null>(() => document.querySelector<HTMLInputElement>('[data-psani] input[name="subject"]')?.value ?? null);

describe('the compose window in the real program', () => {
  const program = programSeServerem([ALENA]);

  it('a draft detaches into a compose-… window and comes back inline, leaving one copy in Drafts', async () => {
    const d = program.d;
    const { id: ucet, motor } = await program.zacniVeSchrance(ALENA, 'Alena');
    const hlavni = await d.getWindowHandle();

    await (await d.wait(until.elementLocated(By.xpath('//button[normalize-space()="Write"]')), 15_000)).click();
    const pole = await d.wait(until.elementLocated(By.css('[data-psani] input[name="subject"]')), 10_000);
    await pole.sendKeys(PREDMET);
    await (await d.findElement(By.css('[data-psani] .kx-tlacitka-okna button.s-textem'))).click();

    await d.wait(async () => (await d.getAllWindowHandles()).length === 2, 15_000, 'no compose window opened');
    await d.wait(async () => (await d.findElements(By.css('[data-psani]'))).length === 0, 5_000, 'the inline form stayed');
    const okno = (await d.getAllWindowHandles()).find((h) => h !== hlavni)!;
    await d.switchTo().window(okno);
    expect(await d.executeScript<string>(() => window.__KORVELIN__!.label)).toMatch(/^compose-\d+-\d+$/);
    await d.wait(async () => (await predmet(d)) === PREDMET, 20_000, 'the window did not load the draft');

    await (await d.findElement(By.css('[data-psani] .kx-tlacitka-okna button.s-textem'))).click();
    await d.switchTo().window(hlavni);
    await d.wait(async () => (await d.getAllWindowHandles()).length === 1, 15_000, 'the compose window stayed open');
    await d.wait(async () => (await predmet(d)) === PREDMET, 20_000, 'the draft did not come back inline');

    const kopie = async () =>
      ((await motor.api(`/api/messages?account=${encodeURIComponent(ucet)}&folder=Drafts`)) as { messages: { subject?: string }[] }).messages.filter(
        (z) => z.subject === PREDMET,
      ).length;
    await d.wait(async () => (await kopie()) === 1, 15_000, 'Drafts does not hold exactly one copy');
  });
});
