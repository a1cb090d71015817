// A long press of a finger or pen on a bar button: after 550 ms it acts, moving more than 10 px
// first cancels it, and the click that ends a press that acted is swallowed.

export const DELKA_STISKU = 550;
export const TOLERANCE_POHYBU = 10;

type Bod = { pointerType: string; clientX: number; clientY: number };

export class DlouhyStisk {
  #casovac: ReturnType<typeof setTimeout> | null = null;
  #start: { x: number; y: number } | null = null;
  #spolkni = false;
  readonly #akce: () => void;

  constructor(akce: () => void) {
    this.#akce = akce;
  }

  dolu(e: Bod): void {
    this.zrus();
    this.#spolkni = false;
    if (e.pointerType !== 'touch' && e.pointerType !== 'pen') return;
    this.#start = { x: e.clientX, y: e.clientY };
    this.#casovac = setTimeout(() => {
      this.#casovac = null;
      this.#spolkni = true;
      this.#akce();
    }, DELKA_STISKU);
  }

  pohyb(e: Bod): void {
    if (!this.#start) return;
    if (Math.hypot(e.clientX - this.#start.x, e.clientY - this.#start.y) > TOLERANCE_POHYBU) this.zrus();
  }

  zrus(): void {
    if (this.#casovac !== null) clearTimeout(this.#casovac);
    this.#casovac = null;
    this.#start = null;
  }

  /** The click that follows: false when it ended a long press and must do nothing. */
  klik(): boolean {
    this.zrus();
    const spolknout = this.#spolkni;
    this.#spolkni = false;
    return !spolknout;
  }
}
