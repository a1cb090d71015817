// The small toolbar over text selected by touch, and the touch-and-hold that opens it without a
// selection: where it stands, and when the hold counts.

export interface Obdelnik {
  x: number;
  y: number;
  w: number;
  h: number;
}

export const SIRKA_LISTY = 240;
export const VYSKA_LISTY = 44;
export const DRZENI_MS = 250;
// a finger that wanders further is scrolling or selecting, not holding
export const TOLERANCE_DRZENI = 10;

const NAD_VYBEREM = 10;
const POD_VYBEREM = 34;
const OD_HORNIHO_OKRAJE = 64;
const OD_OKRAJE = 8;

/** The toolbar's top left corner for a selection (or a touch point, a rectangle of no size). */
export function polohaListy(
  vyber: Obdelnik,
  lista: { w: number; h: number } = { w: SIRKA_LISTY, h: VYSKA_LISTY },
  okno: { w: number; h: number } = { w: window.innerWidth, h: window.innerHeight },
): { left: number; top: number } {
  const nad = vyber.y - NAD_VYBEREM - lista.h;
  // below, the selection's handles need room; the bottom edge still wins
  const top = nad >= OD_HORNIHO_OKRAJE ? nad : Math.min(vyber.y + vyber.h + POD_VYBEREM, okno.h - OD_OKRAJE - lista.h);
  const stred = vyber.x + vyber.w / 2 - lista.w / 2;
  const left = Math.max(OD_OKRAJE, Math.min(stred, okno.w - OD_OKRAJE - lista.w));
  return { left, top };
}

export interface StisknutiDotyku {
  x: number;
  y: number;
  /** the finger is on a picture, whose own menu a hold must not hide */
  naObrazku: boolean;
}

/**
 * A finger held still for 250 ms on the text, with nothing selected, asks for the menu at that
 * point; lifting or moving the finger, or a selection toolbar shown meanwhile, gives it up.
 */
export class DrzeniDotyku {
  #casovac: ReturnType<typeof setTimeout> | null = null;
  #start: { x: number; y: number } | null = null;
  readonly #otevri: (x: number, y: number) => void;

  constructor(otevri: (x: number, y: number) => void) {
    this.#otevri = otevri;
  }

  dolu(s: StisknutiDotyku, sVyberem: boolean): void {
    this.zrus();
    if (s.naObrazku || sVyberem) return;
    const start = { x: s.x, y: s.y };
    this.#start = start;
    this.#casovac = setTimeout(() => {
      this.#casovac = null;
      this.#start = null;
      this.#otevri(start.x, start.y);
    }, DRZENI_MS);
  }

  pohyb(x: number, y: number): void {
    if (this.#start && Math.hypot(x - this.#start.x, y - this.#start.y) > TOLERANCE_DRZENI) this.zrus();
  }

  /** The finger lifted, the view scrolled, or a selection toolbar appeared. */
  zrus(): void {
    if (this.#casovac !== null) clearTimeout(this.#casovac);
    this.#casovac = null;
    this.#start = null;
  }

  get ceka(): boolean {
    return this.#casovac !== null;
  }
}
