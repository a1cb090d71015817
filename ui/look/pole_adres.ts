import type { NavrhSkupiny } from '../core/kontakty';

// What the recipient field decides without a DOM: its suggestion items, the highlight, and
// which character the pointer is over.

export type PolozkaNavrhu = { druh: 'skupina'; skupina: NavrhSkupiny } | { druh: 'adresa'; text: string };

export function polozkyNavrhu(skupiny: NavrhSkupiny[], adresy: string[]): PolozkaNavrhu[] {
  return [...skupiny.map((skupina) => ({ druh: 'skupina' as const, skupina })), ...adresy.map((text) => ({ druh: 'adresa' as const, text }))];
}

/** The next highlighted item, wrapping around at both ends. */
export function posunZvyrazneni(aktualni: number, pocet: number, smer: 1 | -1): number {
  if (pocet <= 0) return 0;
  return (((aktualni + smer) % pocet) + pocet) % pocet;
}

/**
 * The offset of the character under a point `x` pixels into the text: the length of the longest
 * prefix narrower than `x`, found by halving.
 */
export function znakPodUkazatelem(text: string, x: number, sirka: (s: string) => number): number {
  let dole = 0;
  let nahore = text.length;
  while (dole < nahore) {
    const stred = Math.ceil((dole + nahore) / 2);
    if (sirka(text.slice(0, stred)) < x) dole = stred;
    else nahore = stred - 1;
  }
  return dole;
}
