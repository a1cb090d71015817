import { describe, expect, it } from 'vitest';
import { nabizeneZdroje, nazevJazyka, velikostModelu } from './preklad';

const MB = 1_048_576;

describe('translation tab', () => {
  it.each([
    [9.96 * MB, '10,0 MB'],
    [25.4 * MB, '25 MB'],
    [0.5 * MB, '0,5 MB'],
    [10 * MB, '10 MB'],
  ])('%d bytes → %s', (b, text) => expect(velikostModelu(b)).toBe(text));

  it('offers the sources into the interface language that are not downloaded', () => {
    const stazene = [{ klic: 'frcs', z: 'fr', do: 'cs', bajtu: 1, uplny: false }];
    expect(nabizeneZdroje(['encs', 'decs', 'csen', 'frcs'], 'cs', stazene)).toEqual(['en', 'de']);
  });

  it('names languages in the interface language and falls back to the code', () => {
    expect(nazevJazyka('de', 'cs')).toBe('němčina');
    expect(nazevJazyka('1x', 'cs')).toBe('1x');
  });
});
