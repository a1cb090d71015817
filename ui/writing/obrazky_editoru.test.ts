import { describe, expect, it } from 'vitest';
import { polohaListyVelikosti } from './obrazky_editoru';

describe('the size bar of a picture', () => {
  const okno = { sirka: 1000, vyska: 700 };
  it.each<[string, { left: number; top: number; bottom: number }, { left: number; top: number }]>([
    ['under the picture', { left: 100, top: 50, bottom: 250 }, { left: 100, top: 254 }],
    ['above it when it would leave the window', { left: 100, top: 400, bottom: 680 }, { left: 100, top: 360 }],
    ['never above the window either', { left: 100, top: 10, bottom: 690 }, { left: 100, top: 6 }],
    ['moved left so 260 px stay visible', { left: 900, top: 50, bottom: 250 }, { left: 734, top: 254 }],
    ['6 px from the left edge', { left: -40, top: 50, bottom: 250 }, { left: 6, top: 254 }],
  ])('%s', (_, obrazek, poloha) => {
    expect(polohaListyVelikosti(obrazek, 36, okno)).toEqual(poloha);
  });
});
