// Where the page's language comes from: the stored choice and the browser's language. Kept apart
// from the reactive state so that the entry script can tell the language before the rest loads.

import { KLIC_JAZYKA, urciJazyk, type Jazyk } from '../../core/jazyky';

export interface UlozisteJazyka {
  getItem(klic: string): string | null;
  setItem(klic: string, hodnota: string): void;
  removeItem(klic: string): void;
}

export interface TextyJazyku {
  jeNacten(jazyk: Jazyk): boolean;
  nacti(jazyk: Jazyk): Promise<void>;
}

export interface ZdrojeJazyka {
  /** Local storage, or null where it cannot be reached. */
  uloziste: () => UlozisteJazyka | null;
  /** The browser's language tag (such as "cs-CZ"). */
  jazykProhlizece: () => string | undefined;
  /** The language tables; the page's own loader unless given. */
  texty?: TextyJazyku;
}

/** The page's own sources: its local storage and the browser language. */
export const ZDROJE_STRANKY: ZdrojeJazyka = {
  uloziste: () => (typeof localStorage === 'undefined' ? null : localStorage),
  jazykProhlizece: () => (typeof navigator === 'undefined' ? undefined : navigator.language),
};

/** The stored choice, or null when there is none or the storage cannot be read. */
export function ulozenaVolba(zdroje: ZdrojeJazyka): string | null {
  try {
    return zdroje.uloziste()?.getItem(KLIC_JAZYKA) ?? null;
  } catch {
    return null;
  }
}

/** The language a page starts in. */
export function jazykStartu(zdroje: ZdrojeJazyka): Jazyk {
  return urciJazyk(ulozenaVolba(zdroje), zdroje.jazykProhlizece());
}
