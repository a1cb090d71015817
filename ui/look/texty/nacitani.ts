// The text tables as the page loads them: each language is a chunk of its own, fetched when it is
// first needed, so a window carries only the texts of its own language (about a sixth of them).

import type { Jazyk } from '../../core/jazyky';
import type { TabulkaTextu } from './tabulky';

const NACITACE: Record<Jazyk, () => Promise<TabulkaTextu>> = {
  en: () => import('./en').then((m) => m.en),
  cs: () => import('./cs').then((m) => m.cs),
  es: () => import('./es').then((m) => m.es),
  uk: () => import('./uk').then((m) => m.uk),
  de: () => import('./de').then((m) => m.de),
  sk: () => import('./sk').then((m) => m.sk),
};

const nactene: Partial<Record<Jazyk, TabulkaTextu>> = {};
const rozjete: Partial<Record<Jazyk, Promise<void>>> = {};

/** The table of a language once it has loaded, else undefined. */
export function tabulka(jazyk: Jazyk): TabulkaTextu | undefined {
  return nactene[jazyk];
}

export function jeNacten(jazyk: Jazyk): boolean {
  return nactene[jazyk] !== undefined;
}

/** Loads a language's table once; a failed load may be tried again. */
export function nactiJazyk(jazyk: Jazyk): Promise<void> {
  if (nactene[jazyk]) return Promise.resolve();
  rozjete[jazyk] ??= NACITACE[jazyk]().then(
    (t) => {
      nactene[jazyk] = t;
    },
    (e: unknown) => {
      delete rozjete[jazyk];
      throw e;
    },
  );
  return rozjete[jazyk];
}
