import { describe, expect, it } from 'vitest';
import { KoleckoNaKonci, SipkaNaKonci, oknoRadku, posunNaRadek } from './okno_seznamu';

describe('visible window of a long list', () => {
  it.each([
    ['top of 100,000 rows', 0, 600, 100_000, { od: 0, do: 20 }],
    ['middle of 100,000 rows', 58 * 50_000 + 10, 600, 100_000, { od: 49_992, do: 50_020 }],
    ['the end stops at the last row', 58 * 99_990, 600, 100_000, { od: 99_982, do: 100_000 }],
    ['empty list', 0, 600, 0, { od: 0, do: 0 }],
    ['a bounce above the top', -40, 600, 30, { od: 0, do: 20 }],
  ])('%s', (_n, top, vyska, pocet, cekam) => {
    expect(oknoRadku(top, vyska, 58, pocet)).toEqual(cekam);
  });

  it.each([
    ['above the view scrolls to its top', 2, 500, 300, 64],
    ['below the view scrolls its bottom into view', 20, 0, 300, 20 * 32 + 32 - 300],
    ['in view stays', 3, 0, 300, null],
  ])('caret row %s', (_n, i, top, vyska, cekam) => {
    expect(posunNaRadek(i, top, vyska, 32)).toBe(cekam);
  });
});

describe('paging by keys and wheel', () => {
  it('arrow at the end twice loads more; a move between resets', () => {
    const s = new SipkaNaKonci();
    expect([s.stisk(true, false), s.stisk(true, false)]).toEqual([false, true]);
    expect([s.stisk(true, false), s.stisk(false, true), s.stisk(true, false)]).toEqual([false, false, false]);
  });

  it.each([
    ['two turns at the bottom within 1.5 s', [[100, 0, false, 0], [100, 2, false, 1000]], [false, true]],
    ['too far apart', [[100, 0, false, 0], [100, 0, false, 1600]], [false, false]],
    ['a turn the other way resets', [[100, 0, false, 0], [-100, 0, false, 100], [100, 0, false, 200]], [false, false, false]],
    ['away from the end does not count', [[100, 50, false, 0], [100, 50, false, 100]], [false, false]],
    ['ascending order: the end is the top, turning up', [[-100, 0, true, 0], [-100, 0, true, 500]], [false, true]],
  ] as const)('wheel: %s', (_n, otoceni, cekam) => {
    const k = new KoleckoNaKonci();
    expect(otoceni.map(([d, vzd, vz, ted]) => k.otoceni(d, vzd, vz, ted))).toEqual(cekam);
  });
});
