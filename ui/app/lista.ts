// The narrow layout's navigation bar: which places it shows, what the More menu offers, and how
// often a place is opened from there (three times earns an offer to put it on the bar).

import type { KlicTextu } from '../look/texty';

export type Misto = 'dnes' | 'posta' | 'kalendar' | 'adresar' | 'datovky';
export type PolozkaListy = Misto | 'psat' | 'vice';

export const MISTA: readonly Misto[] = ['dnes', 'posta', 'kalendar', 'adresar', 'datovky'];
export const VYCHOZI_LISTA: readonly Misto[] = ['dnes', 'posta', 'kalendar'];
export const NEJVIC_NA_LISTE = 3;
/** How many openings from the More menu earn the offer, exactly once. */
export const CASTO_Z_VICE = 3;

export const IKONY: Readonly<Record<PolozkaListy, string>> = {
  dnes: 'home',
  posta: 'mail',
  kalendar: 'calendar',
  adresar: 'book',
  datovky: 'dataBox',
  psat: 'pencil',
  vice: 'tecky',
};

export const POPISKY: Readonly<Record<PolozkaListy, KlicTextu>> = {
  dnes: 'mobil.dnes',
  posta: 'mobil.posta',
  kalendar: 'cal.open',
  adresar: 'mobil.adresar',
  datovky: 'mobil.datovky',
  psat: 'mobil.psat',
  vice: 'mobil.vice',
};

const jeMisto = (x: unknown): x is Misto => typeof x === 'string' && (MISTA as readonly string[]).includes(x);

/** The places that may be chosen now. */
export function povolenaMista(smiDatovky: boolean): Misto[] {
  return MISTA.filter((m) => smiDatovky || m !== 'datovky');
}

/** The stored bar: known, allowed places, each once, at most three; the default when none is left. */
export function ctiListu(ulozene: readonly unknown[] | null | undefined, smiDatovky: boolean): Misto[] {
  const vysledek: Misto[] = [];
  for (const x of ulozene ?? []) {
    if (vysledek.length === NEJVIC_NA_LISTE) break;
    if (!jeMisto(x) || (x === 'datovky' && !smiDatovky) || vysledek.includes(x)) continue;
    vysledek.push(x);
  }
  return vysledek.length > 0 ? vysledek : [...VYCHOZI_LISTA];
}

/** The bottom bar: the places with Write in the third slot (or earlier) and More at the end. */
export function polozkyListy(mista: readonly Misto[]): PolozkaListy[] {
  const p: PolozkaListy[] = [...mista];
  p.splice(Math.min(2, mista.length), 0, 'psat');
  p.push('vice');
  return p;
}

/** The side rail's places: the bar's first, then every other allowed one. */
export function mistaRailu(mista: readonly Misto[], smiDatovky: boolean): Misto[] {
  return [...mista, ...povolenaMista(smiDatovky).filter((m) => !mista.includes(m))];
}

/** The places the More menu offers: the allowed ones not on the bar. */
export function mistaVice(mista: readonly Misto[], smiDatovky: boolean): Misto[] {
  return povolenaMista(smiDatovky).filter((m) => !mista.includes(m));
}

/** The editor's toggle: out when chosen, else in at the end while there is room. */
export function prepniMisto(mista: readonly Misto[], m: Misto): Misto[] {
  if (mista.includes(m)) return mista.filter((x) => x !== m);
  return mista.length < NEJVIC_NA_LISTE ? [...mista, m] : [...mista];
}

/** One more opening from the More menu; `nabidni` when it just reached the offer's count. */
export function zapoctiVice(pocty: Readonly<Record<string, number>>, m: Misto): { pocty: Record<string, number>; nabidni: boolean } {
  const n = (pocty[m] ?? 0) + 1;
  return { pocty: { ...pocty, [m]: n }, nabidni: n === CASTO_Z_VICE };
}

export type ObrazovkaUzka = 'kalendar' | 'adresar' | 'datovky' | 'jine' | 'zprava' | 'dnes' | 'seznam';

/** The bar's current place for a screen; none for the outbox, scheduled and support pages. */
export function aktualniMisto(o: ObrazovkaUzka): Misto | null {
  if (o === 'jine') return null;
  if (o === 'seznam' || o === 'zprava') return 'posta';
  return o;
}

/** The narrow layout's one screen, first that applies. */
export function obrazovkaUzka(oblast: string, zpravaVidet: boolean, domov: boolean): ObrazovkaUzka {
  if (oblast === 'kalendar' || oblast === 'adresar') return oblast;
  if (oblast === 'datovka') return 'datovky';
  if (oblast !== 'posta') return 'jine';
  if (zpravaVidet) return 'zprava';
  return domov ? 'dnes' : 'seznam';
}
