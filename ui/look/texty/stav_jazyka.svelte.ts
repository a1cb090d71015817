// The language choice and the effective language, as reactive state: every component that
// shows a text through `t` redraws when the language changes.

import { KLIC_JAZYKA, LOKALY, jeJazyk, urciJazyk, type Jazyk, type VolbaJazyka } from '../../core/jazyky';
import { preloz, type Hodnoty } from './preloz';
import type { KlicTextu } from './katalog';
import { jeNacten, nactiJazyk } from './nacitani';
import { ulozenaVolba, type TextyJazyku, type ZdrojeJazyka } from './zdroje_jazyka';

export { ZDROJE_STRANKY, type TextyJazyku, type UlozisteJazyka, type ZdrojeJazyka } from './zdroje_jazyka';

const TEXTY_STRANKY: TextyJazyku = { jeNacten, nacti: nactiJazyk };

export interface StavJazyka {
  readonly jazyk: Jazyk;
  readonly volba: VolbaJazyka;
  readonly lokal: string;
  /** Settles once the texts of the starting language have loaded (or failed to). */
  readonly pripraveno: Promise<void>;
  nastavVolbu(volba: VolbaJazyka): void;
  t(klic: KlicTextu, hodnoty?: Hodnoty): string;
  /** For keys built at run time or sent by the engine; an unknown key comes back as itself. */
  tVolne(klic: string, hodnoty?: Hodnoty): string;
}

export function vytvorStavJazyka(zdroje: ZdrojeJazyka): StavJazyka {
  const texty = zdroje.texty ?? TEXTY_STRANKY;
  const ulozena = ulozenaVolba(zdroje);
  const stav = $state<{ volba: VolbaJazyka; jazyk: Jazyk; nactene: number }>({
    volba: jeJazyk(ulozena) ? ulozena : 'system',
    jazyk: urciJazyk(ulozena, zdroje.jazykProhlizece()),
    nactene: 0,
  });
  // Texts drawn before their table arrived are drawn again when it does.
  const pripraveno = texty.jeNacten(stav.jazyk)
    ? Promise.resolve()
    : texty.nacti(stav.jazyk).then(
        () => void stav.nactene++,
        () => {},
      );

  // The shown language changes only once its texts are there, so a switch never flashes keys;
  // of switches that overlap, the last one wins.
  let chtena: Jazyk = stav.jazyk;
  function prepni(jazyk: Jazyk): void {
    chtena = jazyk;
    if (texty.jeNacten(jazyk)) {
      stav.jazyk = jazyk;
      return;
    }
    texty.nacti(jazyk).then(
      () => {
        if (chtena === jazyk) stav.jazyk = jazyk;
      },
      () => {
        // the texts shown so far stay
      },
    );
  }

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
    pripraveno,
    nastavVolbu(volba) {
      stav.volba = volba;
      if (volba === 'system') {
        try {
          zdroje.uloziste()?.removeItem(KLIC_JAZYKA);
        } catch {
          // the choice still applies for this run
        }
        prepni(urciJazyk(null, zdroje.jazykProhlizece()));
        return;
      }
      prepni(volba);
      try {
        zdroje.uloziste()?.setItem(KLIC_JAZYKA, volba);
      } catch {
        // the choice still applies for this run
      }
    },
    t(klic, hodnoty) {
      void stav.nactene;
      return preloz(stav.jazyk, klic, hodnoty);
    },
    tVolne(klic, hodnoty) {
      void stav.nactene;
      return preloz(stav.jazyk, klic, hodnoty);
    },
  };
}

/** Keeps the element's `lang` on the shown language (read by screen readers, hyphenation and
 *  the spelling of editable text); returns the stop. */
export function sledujJazykDokumentu(stav: StavJazyka, koren: { lang: string }): () => void {
  return $effect.root(() => {
    $effect(() => {
      koren.lang = stav.jazyk;
    });
  });
}
