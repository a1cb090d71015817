import type { VelikostiPanelu } from './volby.svelte';

// The pure rules of the pane layout: which width class a window falls in, how far each pane may
// be dragged, and the style values the main view hands to the style sheet.

export type Sirka = 'uzka' | 'stredni' | 'siroka';

export interface SirkaOkna {
  sirka: Sirka;
  nizka: boolean;
  dotyk: boolean;
  /** The hinge's x in px on a folded screen of middle width; null otherwise. */
  pant: number | null;
}

export interface Segment {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface RozmeryOkna {
  sirka: number;
  vyska: number;
  dotyk: boolean;
  segmenty?: readonly Segment[] | null;
}

/** The right edge of the first of exactly two side-by-side viewport segments; null otherwise. */
export function pantZeSegmentu(segmenty: readonly Segment[] | null | undefined): number | null {
  if (!segmenty || segmenty.length !== 2) return null;
  const [a, b] = segmenty;
  if (!(a.width > 0 && b.width > 0)) return null;
  if (Math.abs(a.top - b.top) > 1) return null;
  const konecPrvniho = a.left + a.width;
  if (b.left < konecPrvniho - 1) return null;
  return Math.round(konecPrvniho);
}

export function tridaSirky(r: RozmeryOkna): SirkaOkna {
  let sirka: Sirka = r.sirka < 600 ? 'uzka' : r.sirka < 840 ? 'stredni' : 'siroka';
  const nizka = r.vyska > 0 && r.vyska < 500;
  const pant = pantZeSegmentu(r.segmenty);
  if (sirka === 'siroka' && (nizka || pant !== null)) sirka = 'stredni';
  return { sirka, nizka, dotyk: r.dotyk, pant: sirka === 'stredni' ? pant : null };
}

export const stejnaSirka = (a: SirkaOkna, b: SirkaOkna): boolean =>
  a.sirka === b.sirka && a.nizka === b.nizka && a.dotyk === b.dotyk && a.pant === b.pant;

export type DruhVelikosti = keyof VelikostiPanelu;

/** Row kinds are dragged vertically and measured against the layout's height. */
export const jeRadkovy = (d: DruhVelikosti): boolean => d === 'bottomList' || d === 'vertFolders' || d === 'vertList';

/**
 * The allowed range of a size: `delka` is the layout element's height for row kinds and its
 * width for the others; `vertFolders` is the current stacked folder height.
 */
export function mezeVelikosti(druh: DruhVelikosti, delka: number, vertFolders: number): [number, number] {
  switch (druh) {
    case 'folders':
      return [160, 460];
    case 'list':
      return [240, Math.max(280, delka - 400)];
    case 'bottomList':
      return [120, Math.max(160, delka - 120)];
    case 'vertFolders':
      return [80, Math.max(120, delka - 280)];
    case 'vertList':
      return [120, Math.max(160, delka - vertFolders - 100)];
    case 'stredniList':
      return [220, Math.max(240, delka - 280)];
  }
}

export function omezVelikost(druh: DruhVelikosti, hodnota: number, delka: number, vertFolders: number): number {
  const [min, max] = mezeVelikosti(druh, delka, vertFolders);
  return Math.min(max, Math.max(min, hodnota));
}

/** The list's automatic width on a middle-width screen, in px. */
export function automatickaSirkaSeznamu(sirkaOkna: number, pant: number | null): number {
  return pant === null ? Math.max(260, sirkaOkna * 0.45 - 56) : Math.max(260, pant - 56);
}

/** A middle-width list dropped within 24 px of its automatic width goes back to automatic (0). */
export function konecnaSirkaStredni(hodnota: number, automaticka: number): number {
  return Math.abs(hodnota - automaticka) <= 24 ? 0 : hodnota;
}

/** The CSS width of the list on middle-width screens. */
export function sirkaSeznamuCss(stredniList: number, pant: number | null): string {
  if (stredniList > 0) return `clamp(220px, ${stredniList}px, calc(100vw - 336px))`;
  return pant === null ? 'max(260px, calc(45vw - 56px))' : `${Math.max(260, pant - 56)}px`;
}

/** The root element's style: the toast offset, and on middle-width screens the rail and list widths. */
export function stylKorene(trida: SirkaOkna, stredniList: number): string {
  let styl = '--kx-toast-top: 6px';
  if (trida.sirka === 'stredni') {
    const seznam = sirkaSeznamuCss(stredniList, trida.pant);
    styl += `; --kx-rail-w: 56px; --kx-seznam-w: ${seznam}; --kx-panel-x: calc(56px + ${seznam})`;
  }
  return styl;
}

export type Rozvrzeni = 'side' | 'bottom' | 'vertical';

export interface Predel {
  druh: DruhVelikosti;
  smer: 'sloupec' | 'radek';
  /** px from the left (columns) or from the top (rows). */
  poloha: number;
  /** Where a row gutter starts from the left (the bottom layout's leaves the folder pane free). */
  odLeva?: number;
}

/** The wide-mode drag handles of a layout. */
export function predely(rozvrzeni: Rozvrzeni, v: VelikostiPanelu): Predel[] {
  switch (rozvrzeni) {
    case 'side':
      return [
        { druh: 'folders', smer: 'sloupec', poloha: v.folders },
        { druh: 'list', smer: 'sloupec', poloha: v.folders + v.list },
      ];
    case 'bottom':
      return [
        { druh: 'folders', smer: 'sloupec', poloha: v.folders },
        { druh: 'bottomList', smer: 'radek', poloha: v.bottomList, odLeva: v.folders },
      ];
    case 'vertical':
      return [
        { druh: 'vertFolders', smer: 'radek', poloha: v.vertFolders },
        { druh: 'vertList', smer: 'radek', poloha: v.vertFolders + v.vertList },
      ];
  }
}
