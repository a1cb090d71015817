// The language choice and the effective language, as reactive state: every component that
// shows a text through `t` redraws when the language changes.

import { KLIC_JAZYKA, LOKALY, jeJazyk, urciJazyk, type Jazyk, type VolbaJazyka } from './jazyky';
import { preloz, type Hodnoty } from './preloz';
import type { KlicTextu } from './katalog';

export interface UlozisteJazyka {
  getItem(klic: string): string | null;
  setItem(klic: string, hodnota: string): void;
  removeItem(klic: string): void;
}

export interface ZdrojeJazyka {
  /** Local storage, or null where it cannot be reached. */
  uloziste: () => UlozisteJazyka | null;
  /** The browser's language tag (such as "cs-CZ"). */
  jazykProhlizece: () => string | undefined;
}

export interface StavJazyka {
  readonly jazyk: Jazyk;
  readonly volba: VolbaJazyka;
  readonly lokal: string;
  nastavVolbu(volba: VolbaJazyka): void;
  t(klic: KlicTextu, hodnoty?: Hodnoty): string;
  /** For keys built at run time or sent by the engine; an unknown key comes back as itself. */
  tVolne(klic: string, hodnoty?: Hodnoty): string;
}

function nactiUlozenou(zdroje: ZdrojeJazyka): string | null {
  try {
    return zdroje.uloziste()?.getItem(KLIC_JAZYKA) ?? null;
  } catch {
    return null;
  }
}

export function vytvorStavJazyka(zdroje: ZdrojeJazyka): StavJazyka {
  const ulozena = nactiUlozenou(zdroje);
  const stav = $state<{ volba: VolbaJazyka; jazyk: Jazyk }>({
    volba: jeJazyk(ulozena) ? ulozena : 'system',
    jazyk: urciJazyk(ulozena, zdroje.jazykProhlizece()),
  });

  return {
    get jazyk() {
      return stav.jazyk;
    },
    get volba() {
      return stav.volba;
    },
    get lokal() {
      return LOKALY[stav.jazyk];
    },
    nastavVolbu(volba) {
      stav.volba = volba;
      if (volba === 'system') {
        try {
          zdroje.uloziste()?.removeItem(KLIC_JAZYKA);
        } catch {
          // the choice still applies for this run
        }
        stav.jazyk = urciJazyk(null, zdroje.jazykProhlizece());
        return;
      }
      stav.jazyk = volba;
      try {
        zdroje.uloziste()?.setItem(KLIC_JAZYKA, volba);
      } catch {
        // the choice still applies for this run
      }
    },
    t(klic, hodnoty) {
      return preloz(stav.jazyk, klic, hodnoty);
    },
    tVolne(klic, hodnoty) {
      return preloz(stav.jazyk, klic, hodnoty);
    },
  };
}

/** The page's own sources: its local storage and the browser language. */
export const ZDROJE_STRANKY: ZdrojeJazyka = {
  uloziste: () => (typeof localStorage === 'undefined' ? null : localStorage),
  jazykProhlizece: () => (typeof navigator === 'undefined' ? undefined : navigator.language),
};
