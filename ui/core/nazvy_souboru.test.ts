import { describe, expect, it } from 'vitest';
import { bezpecnyNazev, nazevSouboru } from './nazvy_souboru';

describe('file names of saved messages', () => {
  const leden = new Date(2026, 0, 31, 9, 5);

  it.each([
    ['a plain subject', leden, 'Report', '.pdf', '2026-01-31_09-05_Report.pdf'],
    ['an extension without its dot', leden, 'Report', 'eml', '2026-01-31_09-05_Report.eml'],
    ['a reserved device name', leden, 'con', '.pdf', '2026-01-31_09-05_con_.pdf'],
    ['a reserved name in capitals', leden, 'LPT1', '.pdf', '2026-01-31_09-05_LPT1_.pdf'],
    ['an empty subject', leden, '', '.pdf', '2026-01-31_09-05_bez_predmetu.pdf'],
    ['only slashes and dots', leden, '//..\\/.', '.eml', '2026-01-31_09-05_bez_predmetu.eml'],
    ['a missing date', null, 'Report', '.pdf', 'bez_data_Report.pdf'],
    ['an invalid date', 'not a date', 'Report', '.pdf', 'bez_data_Report.pdf'],
  ])('%s', (_, datum, predmet, pripona, cekane) => {
    expect(nazevSouboru(datum, predmet, pripona)).toBe(cekane);
  });

  it('cuts an 80-character subject at its last underscore between 20 and 60', () => {
    const predmet = 'Quarterly results of the northern region and the plans for the next year ahead ok';
    expect(predmet.length).toBeGreaterThanOrEqual(80);
    const n = bezpecnyNazev(predmet);
    expect(n).toBe('Quarterly_results_of_the_northern_region_and_the_plans_for');
    expect(n.length).toBeLessThanOrEqual(60);
  });

  it('cuts hard when the only underscore lies before a third of the limit', () => {
    const n = bezpecnyNazev(`ab ${'x'.repeat(100)}`);
    expect(n).toBe(`ab_${'x'.repeat(57)}`);
  });

  it('turns separators, controls and runs of blanks into single underscores', () => {
    expect(bezpecnyNazev('a:b*c?\t"d"<e>|f\u0001g   h')).toBe('a_b_c_d_e_f_g_h');
    expect(bezpecnyNazev('..._Re: plán_...')).toBe('Re_plán');
  });

  it('turns direction overrides, C1 controls and line separators of a subject into underscores', () => {
    expect(bezpecnyNazev('Faktura\u202efdp.exe')).toBe('Faktura_fdp.exe');
    expect(bezpecnyNazev('a\u2066b\u2028c\u009bd\u200fe')).toBe('a_b_c_d_e');
  });
});
