import { describe, expect, it } from 'vitest';
import { prectiDatum, rozsahObdobi, type Obdobi } from './obdobi_hledani';

const mistni = (r: number, m: number, d: number, h = 0, mi = 0, s = 0, ms = 0) => new Date(r, m - 1, d, h, mi, s, ms).getTime();
const TED = new Date(2025, 2, 15, 10, 30); // 15 March 2025

describe('search periods', () => {
  it.each<[string, Obdobi, string | null, string | null, number | null, number | null]>([
    ['any time is open', 'vse', null, null, null, null],
    ['mesice3 on 15 March 2025 starts on 16 December', 'mesice3', null, null, mistni(2024, 12, 16), mistni(2025, 3, 15, 23, 59, 59, 999)],
    ['dny7 counts today as the seventh day', 'dny7', null, null, mistni(2025, 3, 9), mistni(2025, 3, 15, 23, 59, 59, 999)],
    ['mesice12 reaches across the year', 'mesice12', null, null, mistni(2024, 3, 16), mistni(2025, 3, 15, 23, 59, 59, 999)],
    ['last year is its whole calendar year', 'lonskyRok', null, null, mistni(2024, 1, 1), mistni(2024, 12, 31, 23, 59, 59, 999)],
    ['swapped dates search 1 to 10 May 2024, whole days', 'oddo', '2024-05-10', '2024-05-01', mistni(2024, 5, 1), mistni(2024, 5, 10, 23, 59, 59, 999)],
    ['30 February is an open end', 'oddo', '2024-02-30', '2024-03-05', null, mistni(2024, 3, 5, 23, 59, 59, 999)],
    ['a month 13 is an open end', 'oddo', '2024-13-01', null, null, null],
    ['a loose form is an open end', 'oddo', '2024-5-1', null, null, null],
    ['a date in the future stops at the end of today', 'oddo', '2025-03-01', '2026-01-01', mistni(2025, 3, 1), mistni(2025, 3, 15, 23, 59, 59, 999)],
    ['dates set with another preset still count', 'dny7', '2025-01-01', null, mistni(2025, 1, 1), null],
    ['29 February exists in a leap year', 'oddo', '2024-02-29', null, mistni(2024, 2, 29), null],
  ])('%s', (_n, obdobi, od, doKdy, cekamOd, cekamDo) => {
    expect(rozsahObdobi(obdobi, od, doKdy, TED)).toEqual({ od: cekamOd, do: cekamDo });
  });

  it.each(['2023-02-29', '2024-04-31', '2024-00-10', '', 'x'])('%s is not a day', (text) => {
    expect(prectiDatum(text)).toBeNull();
  });
});
