import { describe, expect, it } from 'vitest';
import { konecTahu, posunRadku, rozhodni } from './tah_radku';

describe('row swipe', () => {
  it.each([
    [5, 2, true, 'ceka'],
    [10, 3, true, 'tah'],
    [10, 3, false, 'posun'],
    [3, 12, true, 'posun'],
  ] as const)('movement %i,%i decides %s', (dx, dy, smi, cekam) => {
    expect(rozhodni(dx, dy, smi)).toBe(cekam);
  });

  it.each([
    [60, null],
    [72, 'smazat'],
    [-72, 'odlozit'],
    [-71, null],
  ] as const)('a swipe of %i px ends in %s', (posun, cekam) => {
    expect(konecTahu(posun)).toBe(cekam);
  });

  it('the row follows up to 140 px, and not toward a missing handler', () => {
    expect(posunRadku(200, true, true)).toBe(140);
    expect(posunRadku(-200, true, true)).toBe(-140);
    expect(posunRadku(-50, true, false)).toBe(0);
  });
});
