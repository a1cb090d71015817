// Touch and pen on a narrow screen's list rows: a long press opens the menu, a sideways swipe
// deletes or snoozes, two quick taps open the message. The gestures are worked out here from plain
// pointer records, so the list only forwards its events and draws the offset it is told.
import { Dvojklep } from '../look/dvojklep';
import { DLOUHY_STISK_MS, konecTahu, posunRadku, rozhodni } from './tah_radku';
/** The click that follows a swipe, and the one that follows a long press, are not clicks. */
export const POLKNI_PO_TAHU_MS = 60;
export const POLKNI_PO_STISKU_MS = 400;
export const MENU_PO_STISKU_MS = 1000;

/** What the list hears of one pointer event. */
export interface Ukazatel {
  pointerId: number;
  pointerType: string;
  button: number;
  clientX: number;
  clientY: number;
  /** The press or lift was on one of the row's own controls (dot, star, label, reaction). */
  naOvladaci?: boolean;
}

export interface ObsluhyDotyku {
  /** Whether the swipe to the right (delete) and to the left (snooze) are offered now. */
  tahVpravo: () => boolean;
  tahVlevo: () => boolean;
  rezimVyberu: () => boolean;
  dlouhyStisk: (key: string, x: number, y: number) => void;
  smazat: (key: string) => void;
  odlozit: (key: string) => void;
  dvojklepnuti: (key: string) => void;
  /** The row's offset: it follows the finger while `tahne`, and 0 after the lift springs it back. */
  posun: (key: string, px: number, tahne: boolean) => void;
}

export interface Hodiny {
  ted: () => number;
  cekej: (fn: () => void, ms: number) => () => void;
}

const SKUTECNE_HODINY: Hodiny = {
  ted: () => Date.now(),
  cekej: (fn, ms) => {
    const id = setTimeout(fn, ms);
    return () => clearTimeout(id);
  },
};

const dotykovy = (e: Ukazatel) => e.pointerType === 'touch' || e.pointerType === 'pen';

export class GestaRadku {
  readonly #o: ObsluhyDotyku;
  readonly #h: Hodiny;
  #stisk: { key: string; id: number; x: number; y: number } | null = null;
  #stav: 'ceka' | 'tah' | 'posun' = 'ceka';
  #posun = 0;
  #zrusCasovac: (() => void) | null = null;
  readonly #dvojklep: Dvojklep;
  #klikDo = 0;
  #menuDo = 0;

  constructor(o: ObsluhyDotyku, hodiny: Hodiny = SKUTECNE_HODINY) {
    this.#o = o;
    this.#h = hodiny;
    this.#dvojklep = new Dvojklep(hodiny.ted, hodiny === SKUTECNE_HODINY ? undefined : { posledni: -Infinity });
  }

  #zastavCasovac(): void {
    this.#zrusCasovac?.();
    this.#zrusCasovac = null;
  }

  dolu(key: string, e: Ukazatel): void {
    if (!dotykovy(e) || e.button !== 0) return;
    this.#zastavCasovac();
    this.#stisk = { key, id: e.pointerId, x: e.clientX, y: e.clientY };
    this.#stav = 'ceka';
    this.#posun = 0;
    this.#zrusCasovac = this.#h.cekej(() => {
      this.#zrusCasovac = null;
      const s = this.#stisk;
      if (this.#stav !== 'ceka' || !s) return;
      this.#stav = 'posun';
      const ted = this.#h.ted();
      this.#klikDo = ted + POLKNI_PO_STISKU_MS;
      this.#menuDo = ted + MENU_PO_STISKU_MS;
      this.#o.dlouhyStisk(s.key, s.x, s.y);
    }, DLOUHY_STISK_MS);
  }

  /** Answers true when the swipe has just begun: the row should capture the pointer. */
  pohyb(e: Ukazatel): boolean {
    const s = this.#stisk;
    if (!s || e.pointerId !== s.id) return false;
    const dx = e.clientX - s.x;
    let zacal = false;
    if (this.#stav === 'ceka') {
      const vpravo = this.#o.tahVpravo();
      const vlevo = this.#o.tahVlevo();
      this.#stav = rozhodni(dx, e.clientY - s.y, !this.#o.rezimVyberu() && (vpravo || vlevo));
      if (this.#stav === 'ceka') return false;
      this.#zastavCasovac();
      zacal = this.#stav === 'tah';
    }
    if (this.#stav === 'tah') {
      const px = posunRadku(dx, this.#o.tahVpravo(), this.#o.tahVlevo());
      if (px !== this.#posun || zacal) {
        this.#posun = px;
        this.#o.posun(s.key, px, true);
      }
    }
    return zacal;
  }

  nahoru(e: Ukazatel): void {
    const s = this.#stisk;
    if (!s || e.pointerId !== s.id) return;
    this.#zastavCasovac();
    this.#stisk = null;
    if (this.#stav === 'tah') {
      const konec = konecTahu(this.#posun);
      this.#posun = 0;
      this.#o.posun(s.key, 0, false);
      if (konec) {
        this.#klikDo = this.#h.ted() + POLKNI_PO_TAHU_MS;
        if (konec === 'smazat') this.#o.smazat(s.key);
        else this.#o.odlozit(s.key);
      }
    } else if (this.#stav === 'ceka') {
      this.#zdvih(s.key, e);
    }
    this.#stav = 'ceka';
  }

  /** The browser took the pointer over (scrolling, a system gesture): the row goes back. */
  zrus(e?: Ukazatel): void {
    const s = this.#stisk;
    if (!s || (e && e.pointerId !== s.id)) return;
    this.#zastavCasovac();
    this.#stisk = null;
    if (this.#stav === 'tah') this.#o.posun(s.key, 0, false);
    this.#stav = 'ceka';
    this.#posun = 0;
  }

  // A plain tap's lift; controls and selection mode start no double tap.
  #zdvih(key: string, e: Ukazatel): void {
    if (this.#o.rezimVyberu() || e.naOvladaci) this.#dvojklep.zapomen();
    else if (this.#dvojklep.zdvih(e.clientX, e.clientY)) this.#o.dvojklepnuti(key);
  }

  /** A double click on a narrow screen counts like a double tap, but not as a second one. */
  dvojklik(key: string, naOvladaci: boolean): void {
    if (this.#o.rezimVyberu() || naOvladaci) return;
    if (this.#dvojklep.dvojklik()) this.#o.dvojklepnuti(key);
  }

  /** Whether a click now is the user's, not the tail of a swipe or a long press. */
  klikPlati(): boolean {
    return this.#h.ted() >= this.#klikDo;
  }

  /** Whether a context menu event now is the user's, not the tail of a long press. */
  menuPlati(): boolean {
    return this.#h.ted() >= this.#menuDo;
  }
}
