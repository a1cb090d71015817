import { describe, it, expect } from 'vitest';
import { hlavniObrazek, obrazekProduktu } from './obrazky';

const MAPA = {
  './obrazky/logo.png': '/assets/logo-a.png',
  './obrazky/hero.jpg': '/assets/hero-a.jpg',
  './obrazky/ikona-vanoce-korvelin-96.png': '/assets/ikona-vanoce-korvelin-96-a.png',
  './obrazky/korvelin-hlavni-vanoce.webp': '/assets/korvelin-hlavni-vanoce-a.webp',
};

describe('seasonal pictures', () => {
  it.each([
    [null, '/assets/logo-a.png', '/assets/hero-a.jpg'],
    ['vanoce', '/assets/ikona-vanoce-korvelin-96-a.png', '/assets/korvelin-hlavni-vanoce-a.webp'],
    ['mikulas', '/assets/logo-a.png', '/assets/hero-a.jpg'],
  ] as const)('%s', (o, produkt, hlavni) => {
    expect(obrazekProduktu(o, MAPA)).toBe(produkt);
    expect(hlavniObrazek(o, MAPA)).toBe(hlavni);
  });

  it('without any artwork the page icon stands in', () => {
    expect(obrazekProduktu('vanoce', {})).toBe('/favicon.png');
    expect(hlavniObrazek(null, {})).toBeNull();
  });
});
