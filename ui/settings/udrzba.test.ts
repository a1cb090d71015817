import { describe, expect, it } from 'vitest';
import { ctiDny, lhuta, velikostUdrzby, volbaSelectu } from './udrzba';

describe('maintenance', () => {
  it.each([
    [0, '0 B'],
    [-5, '0 B'],
    [2048, '2 kB'],
    [1_572_864, '1.5 MB'],
  ])('%d bytes → %s', (b, text) => expect(velikostUdrzby(b)).toBe(text));

  it('periods, select and typed days', () => {
    expect(lhuta(1)).toEqual({ klic: 'uklid.lhuta1' });
    expect(lhuta(45)).toEqual({ klic: 'uklid.lhuta', hodnoty: { d: 45 } });
    expect([0, 30, 45, 365].map(volbaSelectu)).toEqual(['0', '30', 'vlastni', '365']);
    expect(['45', ' 0 ', '10000', '-1', '4.5', ''].map(ctiDny)).toEqual([45, 0, null, null, null, null]);
  });
});
