import { describe, it, expect } from 'vitest';
import { KLIC_ZOOMU, ZoomZpravy, dostupneKroky, prectiUlozenyZoom } from './zoom_zpravy.svelte';

function uloziste(pocatek?: string) {
  const data = new Map<string, string>(pocatek === undefined ? [] : [[KLIC_ZOOMU, pocatek]]);
  return { data, getItem: (k: string) => data.get(k) ?? null, setItem: (k: string, v: string) => void data.set(k, v) };
}

describe('message zoom', () => {
  it.each([
    ['300', 100],
    ['abc', 100],
    ['', 100],
    [null, 100],
    ['124.6', 125],
    ['80', 80],
    ['79', 100],
  ])('a stored %j reads as %i', (hodnota, zoom) => {
    expect(prectiUlozenyZoom(hodnota)).toBe(zoom);
  });

  it.each([
    [100, 1, 110],
    [100, -1, 90],
    [250, 1, 250],
    [80, -1, 80],
    [175, 0, 100],
  ])('from %i a step of %i goes to %i', (od, smer, na) => {
    const z = new ZoomZpravy(uloziste(String(od)));
    z.krokZoomu(smer);
    expect(z.aktualni).toBe(na);
  });

  it('a message that fits only at 55 % steps down to 55 without storing it; the next message opens at the stored zoom', () => {
    const u = uloziste('90');
    const z = new ZoomZpravy(u);
    z.novaSirka(55.7);
    expect(dostupneKroky(55.7)[0]).toBe(55);
    z.krokZoomu(-1);
    expect(z.aktualni).toBe(80);
    z.krokZoomu(-1);
    expect(z.aktualni).toBe(55);
    expect(z.lzeZmensit).toBe(false);
    expect(u.data.get(KLIC_ZOOMU)).toBe('80');
    z.krokZoomu(1);
    expect(z.aktualni).toBe(80);
    z.nastavZoom(55);
    z.jinaZprava();
    expect(z.aktualni).toBe(80);
  });

  it('a pane that widens drops a temporary zoom it no longer needs, and raises one below the new floor', () => {
    const z = new ZoomZpravy(uloziste('110'));
    z.novaSirka(40);
    z.nastavZoom(40);
    expect(z.aktualni).toBe(40);
    z.novaSirka(55);
    expect(z.aktualni).toBe(55);
    z.novaSirka(85);
    expect(z.aktualni).toBe(110);
  });

  it.each([NaN, -5, 0, Infinity])('a fit of %s counts as 100', (f) => {
    const z = new ZoomZpravy(uloziste());
    z.novaSirka(f);
    expect(z.naSirku).toBe(100);
  });

  it('a storage that refuses writes keeps the zoom for this run', () => {
    const z = new ZoomZpravy({ getItem: () => null, setItem: () => { throw new Error('full'); } });
    z.nastavZoom(150);
    expect(z.aktualni).toBe(150);
  });
});
