// Turning a key into the text shown: table lookup with English fallback, then placeholders.

import { KLICE, type KlicTextu } from './katalog';
import type { Jazyk } from '../../core/jazyky';
import { tabulka } from './nacitani';
import { TVARY_ZNACKY } from './znacka';

export type Hodnoty = Readonly<Record<string, unknown>>;

const ZASTUPCE_ZNACKY = /\{(brand(?:Gen|Dat|Akuz|Lok|Instr)?)\}/g;
const ZASTUPCE = /\{([A-Za-z0-9_]+)\}/g;
const vsechnyKlice: ReadonlySet<string> = new Set(KLICE);

export function jeKlicTextu(klic: string): klic is KlicTextu {
  return vsechnyKlice.has(klic);
}

/** The raw text of a key in a language, before any placeholder is filled; English, and then the
 * key itself, stand in while the language's table has not loaded. */
export function surovyText(jazyk: Jazyk, klic: string): string {
  if (!jeKlicTextu(klic)) return klic;
  return tabulka(jazyk)?.[klic] || tabulka('en')?.[klic] || klic;
}

// Product-name forms go in first and the named values in one pass over the text, so neither a
// value holding "{brand}" nor one holding another "{name}" is ever filled in itself.
export function preloz(jazyk: Jazyk, klic: string, hodnoty?: Hodnoty): string {
  const tvary = TVARY_ZNACKY[jazyk];
  const text = surovyText(jazyk, klic).replace(ZASTUPCE_ZNACKY, (_, jmeno: keyof typeof tvary) => tvary[jmeno]);
  if (!hodnoty) return text;
  return text.replace(ZASTUPCE, (cele, jmeno: string) =>
    Object.prototype.hasOwnProperty.call(hodnoty, jmeno) ? String(hodnoty[jmeno]) : cele,
  );
}
