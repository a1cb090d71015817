// The rows of the folder pane: which folders show under collapsed parents and while filtering,
// how far each is indented, and where dragged folders and messages may drop.
import { druhSlozky, filtrujSlozky, lzePresunout, nazevSlozky, predkove, rodic, type SlozkaProDruh } from '../look/druhy_slozek';

export interface SlozkaStromu extends SlozkaProDruh {
  level?: number;
  messages?: number | null;
  unseen?: number | null;
  bytes?: number | null;
  noinferiors?: boolean;
}

export interface RadekSlozky<T extends SlozkaStromu = SlozkaStromu> {
  slozka: T;
  odsazeni: number;
  maDeti: boolean;
  /** While filtering: the nearest parent's display name. */
  rodicJmeno: string | null;
}

/** The rows of one account's folders; `filtr` null shows the tree with its collapsed parts hidden. */
export function radkySlozek<T extends SlozkaStromu>(slozky: readonly T[], sbalene: ReadonlySet<string>, filtr: string, veStromu: boolean): RadekSlozky<T>[] {
  const posun = veStromu ? 1 : 0;
  const rodice = new Set<string>();
  for (const s of slozky) {
    const r = rodic(s);
    if (r) rodice.add(r);
  }
  const nalezene = filtrujSlozky(slozky, filtr);
  if (nalezene) {
    const podleCesty = new Map(slozky.map((s) => [s.path, s]));
    return nalezene.map((s) => {
      const r = rodic(s);
      const rs = r ? podleCesty.get(r) : undefined;
      return { slozka: s, odsazeni: posun * 14 + 6, maDeti: false, rodicJmeno: rs ? nazevSlozky(rs) : null };
    });
  }
  return slozky
    .filter((s) => !predkove(s).some((p) => sbalene.has(p)))
    .map((s) => ({ slozka: s, odsazeni: 6 + ((s.level ?? 0) + posun) * 14, maDeti: rodice.has(s.path), rodicJmeno: null }));
}

/** A folder may be dragged: moving is offered, it is a normal folder of the selected account. */
export function lzeTahnout(s: SlozkaStromu, zVybranehoUctu: boolean, presunyNabizeny = true): boolean {
  return presunyNabizeny && zVybranehoUctu && druhSlozky(s) === 'normal';
}

export type Tazene = { druh: 'slozka'; slozka: SlozkaStromu } | { druh: 'zprava' } | null;

/** Whether a dragged folder or message may drop on a folder row. */
export function lzePustit(tazene: Tazene, cil: SlozkaStromu, cilZVybranehoUctu: boolean, otevrena: string | null): boolean {
  if (!tazene) return false;
  if (tazene.druh === 'zprava') return !(cilZVybranehoUctu && cil.path === otevrena);
  return cilZVybranehoUctu && !cil.noinferiors && lzePresunout(tazene.slozka, cil);
}

/** Dragged message keys: lines of the plain text, empty ones dropped. */
export const klicePretazenych = (text: string): string[] => text.split(/\r?\n/).map((k) => k.trim()).filter(Boolean);

export const klicUctuVeStromu = (ucet: string) => `ucet:${ucet}`;
export const klicSlozkyVeStromu = (ucet: string, cesta: string) => `${ucet}|${cesta}`;
