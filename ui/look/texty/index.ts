// The text module: one language state per page, the lookup every component calls, and the
// data the rest of the interface reads (language list, locale, product name, the tables).

import { nastavPreklad } from '../../core/preklad';
import { ZDROJE_STRANKY, sledujJazykDokumentu, vytvorStavJazyka } from './stav_jazyka.svelte';
import type { KlicTextu } from './katalog';
import type { Hodnoty } from './preloz';
import type { Jazyk, VolbaJazyka } from '../../core/jazyky';

export { KLICE, type KlicTextu } from './katalog';
export type { TabulkaTextu } from './tabulky';
export { jeKlicTextu, surovyText, type Hodnoty } from './preloz';
export { NAZEV_PRODUKTU, TVARY_ZNACKY } from './znacka';
export {
  JAZYKY,
  NAZVY_JAZYKU,
  LOKALY,
  KLIC_JAZYKA,
  jeJazyk,
  urciJazyk,
  datovkyPodleJazyka,
  kontaktZIcoPodleJazyka,
  type Jazyk,
  type VolbaJazyka,
} from '../../core/jazyky';

export const jazykStranky = vytvorStavJazyka(ZDROJE_STRANKY);
if (typeof document !== 'undefined') sledujJazykDokumentu(jazykStranky, document.documentElement);

export function t(klic: KlicTextu, hodnoty?: Hodnoty): string {
  return jazykStranky.t(klic, hodnoty);
}

export function tVolne(klic: string, hodnoty?: Hodnoty): string {
  return jazykStranky.tVolne(klic, hodnoty);
}

export function jazyk(): Jazyk {
  return jazykStranky.jazyk;
}

export function volbaJazyka(): VolbaJazyka {
  return jazykStranky.volba;
}

export function nastavVolbuJazyka(volba: VolbaJazyka): void {
  jazykStranky.nastavVolbu(volba);
}

export function lokal(): string {
  return jazykStranky.lokal;
}

/** Settles once the page's language has its texts; windows mount after it. */
export function textyPripraveny(): Promise<void> {
  return jazykStranky.pripraveno;
}

// The core shows some engine errors by key without importing the look.
nastavPreklad(tVolne);
