import { describe, it, expect } from 'vitest';
import {
  automatickaSirkaSeznamu,
  konecnaSirkaStredni,
  omezVelikost,
  pantZeSegmentu,
  predely,
  sirkaSeznamuCss,
  stylKorene,
  tridaSirky,
  type DruhVelikosti,
  type Segment,
} from './rozvrzeni';
import { cteniVyctu, volby } from './volby.svelte';

const seg = (left: number, width: number, top = 0, height = 800): Segment => ({ left, top, width, height });

describe('width class', () => {
  const pripady: [string, number, number, Segment[] | null, { sirka: string; nizka: boolean; pant: number | null }][] = [
    ['590 wide is narrow', 590, 900, null, { sirka: 'uzka', nizka: false, pant: null }],
    ['599 wide is still narrow', 599, 900, null, { sirka: 'uzka', nizka: false, pant: null }],
    ['600 wide is middle', 600, 900, null, { sirka: 'stredni', nizka: false, pant: null }],
    ['820 wide is middle', 820, 900, null, { sirka: 'stredni', nizka: false, pant: null }],
    ['840 wide is wide', 840, 900, null, { sirka: 'siroka', nizka: false, pant: null }],
    ['1000×480 is middle and low', 1000, 480, null, { sirka: 'stredni', nizka: true, pant: null }],
    ['a height of 0 is not low', 1000, 0, null, { sirka: 'siroka', nizka: false, pant: null }],
    ['a low narrow window stays narrow', 500, 400, null, { sirka: 'uzka', nizka: true, pant: null }],
    ['two 600 px segments: middle with the hinge at 600', 1200, 800, [seg(0, 600), seg(600, 600)], { sirka: 'stredni', nizka: false, pant: 600 }],
    ['a hinge is dropped on a narrow window', 580, 800, [seg(0, 290), seg(290, 290)], { sirka: 'uzka', nizka: false, pant: null }],
    ['segments at different heights are no hinge', 1200, 800, [seg(0, 600), seg(600, 600, 5)], { sirka: 'siroka', nizka: false, pant: null }],
    ['overlapping segments are no hinge', 1200, 800, [seg(0, 600), seg(590, 610)], { sirka: 'siroka', nizka: false, pant: null }],
    ['three segments are no hinge', 1200, 800, [seg(0, 400), seg(400, 400), seg(800, 400)], { sirka: 'siroka', nizka: false, pant: null }],
  ];
  it.each(pripady)('%s', (_, sirka, vyska, segmenty, cekam) => {
    expect(tridaSirky({ sirka, vyska, dotyk: false, segmenty })).toEqual({ ...cekam, dotyk: false });
  });

  it('rounds the hinge and tolerates a pixel of rounding between the segments', () => {
    expect(pantZeSegmentu([seg(0, 600.4), seg(599.6, 600)])).toBe(600);
    expect(pantZeSegmentu([seg(0, 600), seg(600, 0)])).toBeNull();
  });
});

describe('pane clamps', () => {
  const pripady: [DruhVelikosti, number, number, number][] = [
    // kind, wanted size, reference length, expected
    ['folders', 240 + 500, 1200, 460],
    ['folders', 100, 1200, 160],
    ['list', 900, 1200, 800],
    ['list', 900, 600, 280],
    ['list', 100, 1200, 240],
    ['bottomList', 900, 800, 680],
    ['bottomList', 900, 200, 160],
    ['bottomList', 50, 800, 120],
    ['vertFolders', 900, 800, 520],
    ['vertFolders', 900, 300, 120],
    ['vertFolders', 10, 800, 80],
    ['vertList', 900, 800, 520],
    ['vertList', 10, 800, 120],
    ['stredniList', 900, 1000, 720],
    ['stredniList', 900, 400, 240],
    ['stredniList', 100, 1000, 220],
  ];
  it.each(pripady)('%s asked for %i px in %i px ends at %i px', (druh, hodnota, delka, cekam) => {
    expect(omezVelikost(druh, hodnota, delka, 180)).toBe(cekam);
  });

  it('the stacked list leaves room for the stacked folders', () => {
    expect(omezVelikost('vertList', 900, 800, 300)).toBe(400);
  });
});

describe('middle-width list', () => {
  it('snaps back to automatic within 24 px of the automatic width', () => {
    const auto = automatickaSirkaSeznamu(1000, null);
    expect(auto).toBe(394);
    expect(konecnaSirkaStredni(auto + 24, auto)).toBe(0);
    expect(konecnaSirkaStredni(auto - 20, auto)).toBe(0);
    expect(konecnaSirkaStredni(auto + 25, auto)).toBe(auto + 25);
    expect(automatickaSirkaSeznamu(700, null)).toBe(260);
    expect(automatickaSirkaSeznamu(1200, 600)).toBe(544);
  });

  it('gives the CSS width and the root style', () => {
    expect(sirkaSeznamuCss(300, null)).toBe('clamp(220px, 300px, calc(100vw - 336px))');
    expect(sirkaSeznamuCss(0, null)).toBe('max(260px, calc(45vw - 56px))');
    expect(sirkaSeznamuCss(0, 280)).toBe('260px');
    expect(stylKorene({ sirka: 'siroka', nizka: false, dotyk: false, pant: null }, 0)).toBe('--kx-toast-top: 6px');
    expect(stylKorene({ sirka: 'stredni', nizka: false, dotyk: false, pant: 600 }, 0)).toBe(
      '--kx-toast-top: 6px; --kx-rail-w: 56px; --kx-seznam-w: 544px; --kx-panel-x: calc(56px + 544px)',
    );
  });
});

describe('gutters', () => {
  const v = { folders: 240, list: 340, bottomList: 320, vertFolders: 180, vertList: 320, stredniList: 0 };
  it.each([
    ['side', [['folders', 240], ['list', 580]]],
    ['bottom', [['folders', 240], ['bottomList', 320]]],
    ['vertical', [['vertFolders', 180], ['vertList', 500]]],
  ] as const)('%s', (rozvrzeni, cekam) => {
    expect(predely(rozvrzeni, v).map((p) => [p.druh, p.poloha])).toEqual(cekam);
  });
});

describe('stored layout and sizes', () => {
  // The same readers the preferences use, on the stored texts.
  const layout = cteniVyctu(['side', 'bottom', 'vertical'] as const, 'side');
  it.each([
    ['top', 'side'],
    [null, 'side'],
    ['bottom', 'bottom'],
  ])('layout %s reads as %s', (ulozeno, cekam) => {
    expect(layout(ulozeno)).toBe(cekam);
  });
  it('a size stored as text keeps its default, a number replaces it', () => {
    localStorage.setItem('korvelin.paneSizes', JSON.stringify({ folders: '300', list: 400 }));
    volby.paneSizes.nactiZnovu();
    expect(volby.paneSizes.hodnota).toMatchObject({ folders: 240, list: 400, bottomList: 320 });
    localStorage.setItem('korvelin.paneSizes', 'not json');
    volby.paneSizes.nactiZnovu();
    expect(volby.paneSizes.hodnota.list).toBe(340);
    localStorage.removeItem('korvelin.paneSizes');
  });
});
