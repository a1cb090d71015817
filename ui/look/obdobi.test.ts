import { describe, it, expect, vi, afterEach } from 'vitest';
import { obdobi, obdobiData, velikonocniNedele } from './obdobi.svelte';

afterEach(() => vi.useRealTimers());

describe('seasons', () => {
  it.each([
    ['2026-12-19', null],
    ['2026-12-20', 'vanoce'],
    ['2027-01-06', 'vanoce'],
    ['2027-01-07', null],
    ['2026-12-04', null],
    ['2026-12-05', 'mikulas'],
    ['2026-12-06', 'mikulas'],
    ['2026-12-07', null],
    ['2026-02-08', 'valentyn'],
    ['2026-02-14', 'valentyn'],
    ['2026-02-15', null],
    ['2026-04-01', null],
    ['2026-04-02', 'velikonoce'],
    ['2026-04-06', 'velikonoce'],
    ['2026-04-07', null],
    ['2025-04-17', 'velikonoce'],
    ['2025-04-22', null],
  ])('%s → %s', (den, cekane) => {
    const [r, m, d] = den.split('-').map(Number);
    expect(obdobiData(new Date(r, m - 1, d, 23, 59))).toBe(cekane);
  });

  it.each([
    [2024, [3, 31]],
    [2025, [4, 20]],
    [2026, [4, 5]],
    [2038, [4, 25]],
  ])('Easter Sunday %i', (rok, cekane) => {
    expect(velikonocniNedele(rok)).toEqual(cekane);
  });

  it('listeners hear only of a real change', () => {
    obdobi.prepocitej(new Date(2026, 11, 18));
    const f = vi.fn();
    const od = obdobi.priZmene(f);
    obdobi.prepocitej(new Date(2026, 11, 19, 23, 59));
    obdobi.prepocitej(new Date(2026, 11, 19, 23, 59, 30));
    obdobi.prepocitej(new Date(2026, 11, 20, 0, 0, 10));
    od();
    expect(f.mock.calls).toEqual([['vanoce']]);
    expect(obdobi.hodnota).toBe('vanoce');
  });
});
