// Which rows of a long list are drawn, and when the user's paging asks for more. Rows have one
// fixed height per density, so the visible window is arithmetic and never measures the DOM.

export const VYSKA_RADKU = { pohodlny: 58, jednoradkovy: 32 } as const;
export type Hustota = keyof typeof VYSKA_RADKU;

/** Rows drawn beyond each edge of the view, so a quick scroll never shows a gap. */
export const REZERVA = 8;

export interface OknoRadku {
  od: number;
  do: number;
}

export function oknoRadku(scrollTop: number, vyskaPohledu: number, vyskaRadku: number, pocet: number, rezerva = REZERVA): OknoRadku {
  if (pocet <= 0 || vyskaRadku <= 0) return { od: 0, do: 0 };
  const prvni = Math.floor(Math.max(0, scrollTop) / vyskaRadku);
  const viditelnych = Math.ceil(Math.max(0, vyskaPohledu) / vyskaRadku) + 1;
  return { od: Math.max(0, prvni - rezerva), do: Math.min(pocet, prvni + viditelnych + rezerva) };
}

/** The scroll position that brings row i into view at the nearest edge; null when it is in view. */
export function posunNaRadek(i: number, scrollTop: number, vyskaPohledu: number, vyskaRadku: number, nahore = 0): number | null {
  const horni = nahore + i * vyskaRadku;
  const dolni = horni + vyskaRadku;
  if (horni < scrollTop) return horni;
  if (dolni > scrollTop + vyskaPohledu) return dolni - vyskaPohledu;
  return null;
}

/** Two arrow presses at the last row with the caret not moving ask for more. */
export class SipkaNaKonci {
  private pocet = 0;
  /** Answers true when more should load. */
  stisk(naKonci: boolean, caretSePohnul: boolean): boolean {
    if (!naKonci || caretSePohnul) {
      this.pocet = 0;
      return false;
    }
    this.pocet++;
    if (this.pocet >= 2) {
      this.pocet = 0;
      return true;
    }
    return false;
  }
  reset(): void {
    this.pocet = 0;
  }
}

export const OKRAJ_KOLECKA = 4;
export const LHUTA_KOLECKA = 1500;

/**
 * Two wheel turns toward the end of the list, within 1.5 s, while it already stands at that end,
 * ask for more. The end is the bottom, or the top in the ascending date order.
 */
export class KoleckoNaKonci {
  private posledni: number | null = null;
  otoceni(deltaY: number, vzdalenostOdKonce: number, vzestupne: boolean, ted: number): boolean {
    const kKonci = vzestupne ? deltaY < 0 : deltaY > 0;
    if (!kKonci || vzdalenostOdKonce > OKRAJ_KOLECKA) {
      this.posledni = null;
      return false;
    }
    if (this.posledni != null && ted - this.posledni <= LHUTA_KOLECKA) {
      this.posledni = null;
      return true;
    }
    this.posledni = ted;
    return false;
  }
}
