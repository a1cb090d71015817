// The compose form's footer in Czech, whose labels are longer than the English ones: in an
// ordinary window Send later and Attach keep their words.
import { describe, it, expect } from 'vitest';
import { By, until } from 'selenium-webdriver';
import { ALENA } from '../posta_na_serveru';
import { programSeServerem, velikostOkna } from './se_serverem';
import { pockejNaObrazovku } from './ovladac';

describe('the compose footer of the real program', () => {
  const program = programSeServerem([ALENA]);

  it('keeps the words of Send later and Attach in Czech at 1280 × 800', async () => {
    const d = program.d;
    await program.zacniVeSchrance(ALENA, 'Alena');
    await d.executeScript(() => localStorage.setItem('{brand}.locale', 'cs'));
    await d.navigate().refresh();
    await pockejNaObrazovku(d, 'posta');
    await velikostOkna(d, 1280, 800);
    await (await d.wait(until.elementLocated(By.css('.kx-hlavicka button.psat')), 15_000)).click();
    await d.wait(until.elementLocated(By.css('[data-psani] .kx-paticka-psani')), 10_000);
    // the footer settles on the next frames after its size is known
    await d.sleep(500);
    const paticka = await d.executeScript<{ jazyk: string; popisky: Record<string, boolean>; radku: number }>(() => {
      const p = document.querySelector<HTMLElement>('[data-psani] .kx-paticka-psani')!;
      const videt = (akce: string) => (p.querySelector<HTMLElement>(`[data-akce="${akce}"] .popisek`)?.getBoundingClientRect().width ?? 0) > 0;
      const stredy = [...p.children].map((e) => e.getBoundingClientRect()).filter((r) => r.height > 0).map((r) => r.top + r.height / 2);
      return {
        jazyk: document.documentElement.lang,
        popisky: { later: videt('later'), attach: videt('attach') },
        radku: Math.max(...stredy) - Math.min(...stredy) > 4 ? 2 : 1,
      };
    });
    expect(paticka.jazyk).toBe('cs');
    expect(paticka.popisky).toEqual({ later: true, attach: true });
    expect(paticka.radku).toBe(1);
  });
});
