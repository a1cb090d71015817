import { describe, expect, it } from 'vitest';
import { nabizeneZdroje, smeryKeStazeni, velikostModelu } from './preklad';
import { nazevJazyka } from '../core/jazyky';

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

  it('offers for download only the pairs of the built-in translator, not the local model server\'s', () => {
    const pohony = [
      { klic: 'bergamot', smery: [] },
      { klic: 'ollama', smery: ['encs', 'decs'] },
    ];
    expect(nabizeneZdroje(smeryKeStazeni(['encs', 'decs'], pohony), 'cs', [])).toEqual([]);
    expect(smeryKeStazeni(['encs'], [{ klic: 'bergamot', smery: ['frcs'] }])).toEqual(['frcs']);
    expect(smeryKeStazeni(['encs'], undefined)).toEqual(['encs']);
  });

  it('names languages in the interface language and falls back to the code', () => {
    expect(nazevJazyka('de', 'cs')).toBe('němčina');
    expect(nazevJazyka('1x', 'cs')).toBe('1x');
  });
});
