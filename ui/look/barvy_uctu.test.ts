import { describe, expect, it } from 'vitest';
import {
  PORADI_PALETY, cisloPalety, ctiBarvu, efektivniBarva, hexNaHsv, hexZVstupu, hsvNaHex, polozkaPalety, posunOdstin, vlastnostiBarvy,
} from './barvy_uctu';

describe('account colour values', () => {
  it.each([
    ['p:1', 1], ['p:64', 64], ['p:65', null], ['p:0', null], ['p:007', 7], ['p:1000', null], ['#aabbcc', null], ['', null], [undefined, null],
  ])('%s names palette entry %s', (hodnota, n) => expect(cisloPalety(hodnota)).toBe(n));

  it('numbers past the palette wrap and 0 counts as 1', () => {
    expect([polozkaPalety(0), polozkaPalety(1), polozkaPalety(64), polozkaPalety(65), polozkaPalety(129)]).toEqual([1, 1, 64, 1, 1]);
  });

  it.each([['p:65'], ['p:0'], ['nonsense'], ['']])('%s paints as the automatic entry', (hodnota) => {
    expect(vlastnostiBarvy(hodnota, 3)).toBe('--uc-sv:#7a9c38;--uc-tm:#476800');
    expect(efektivniBarva(hodnota, 3)).toBe('#7a9c38');
  });

  it('a custom colour paints in lower case with the better readable text colour', () => {
    expect(vlastnostiBarvy('#FFFFFF', 1)).toContain('--uc-sv:#ffffff;--uc-tm:#ffffff;--uc-pismo:#000000');
    expect(vlastnostiBarvy('#000080', 1)).toContain('--uc-pismo:#ffffff');
    expect(efektivniBarva('#ABCDEF', 1)).toBe('#abcdef');
  });

  it('the dark-surface tint gets weaker as the colour gets brighter', () => {
    const mix = (h: string) => Number(/--uc-mix-tm:(\d+)%/.exec(vlastnostiBarvy(h, 1))![1]);
    expect(mix('#000000')).toBe(45);
    expect(mix('#ffffff')).toBeLessThan(45);
    expect(mix('#ffffff')).toBeGreaterThanOrEqual(10);
  });
});

describe('colour texts', () => {
  it.each([
    ['#abc', { r: 170, g: 187, b: 204, a: 1 }],
    ['#A0B0C0', { r: 160, g: 176, b: 192, a: 1 }],
    ['transparent', { r: 0, g: 0, b: 0, a: 0 }],
    ['rgb(1, 2, 3)', { r: 1, g: 2, b: 3, a: 1 }],
    ['rgba(1,2,3,0.5)', { r: 1, g: 2, b: 3, a: 0.5 }],
    ['rgba(1 2 3 / 40%)', { r: 1, g: 2, b: 3, a: 0.4 }],
    ['rgba(1,2,3,7)', { r: 1, g: 2, b: 3, a: 1 }],
    ['#abcd', null],
    ['red', null],
  ])('%s', (text, barva) => expect(ctiBarvu(text)).toEqual(barva));

  it.each([
    ['abc', '#aabbcc'], ['#abc', '#aabbcc'], ['A1B2C3', '#a1b2c3'], ['#12', null], ['#', null], ['abcd', null], ['ggg', null],
  ])('hex input %s', (text, hex) => expect(hexZVstupu(text)).toBe(hex));
});

describe('hue, saturation and brightness', () => {
  it.each(['#ff0000', '#00ff00', '#0000ff', '#123456', '#fedcba', '#808080', '#000000', '#ffffff'])('%s survives the round trip', (hex) => {
    expect(hsvNaHex(hexNaHsv(hex))).toBe(hex);
  });

  it('the hue wraps: up from 0 gives 359, down from 359 gives 0', () => {
    expect(posunOdstin(0, -1)).toBe(359);
    expect(posunOdstin(359, 1)).toBe(0);
    expect(posunOdstin(5, -10)).toBe(355);
  });

  it('the palette is ordered by hue, every entry once', () => {
    expect([...PORADI_PALETY].sort((a, b) => a - b)).toEqual(Array.from({ length: 64 }, (_, i) => i + 1));
    const odstiny = PORADI_PALETY.map((n) => hexNaHsv(efektivniBarva(`p:${n}`, 1)).h);
    expect(odstiny).toEqual([...odstiny].sort((a, b) => a - b));
  });
});
