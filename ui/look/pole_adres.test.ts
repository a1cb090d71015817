import { describe, expect, it } from 'vitest';
import { posunZvyrazneni, znakPodUkazatelem } from './pole_adres';

describe('the recipient field', () => {
  it.each([
    [0, 3, 1, 1],
    [2, 3, 1, 0],
    [0, 3, -1, 2],
    [0, 0, 1, 0],
  ] as const)('highlight %i of %i moved %i → %i', (od, pocet, smer, kam) => {
    expect(posunZvyrazneni(od, pocet, smer)).toBe(kam);
  });

  it('finds the character under the pointer in a proportional text', () => {
    // "i" is 2 px wide, every other character 10 px
    const sirka = (s: string) => [...s].reduce((n, z) => n + (z === 'i' ? 2 : 10), 0);
    const text = 'iiiii, Jana <j@x.cz>';
    expect(znakPodUkazatelem(text, 5, sirka)).toBe(2);
    expect(znakPodUkazatelem(text, 31, sirka)).toBe(7);
    expect(znakPodUkazatelem(text, -4, sirka)).toBe(0);
    expect(znakPodUkazatelem(text, 10_000, sirka)).toBe(text.length);
  });
});
