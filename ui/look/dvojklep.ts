// Two taps of a finger or pen within 350 ms and 30 px make a double tap; a double click counts the
// same. Once one is recognised anywhere on the page, further ones are ignored for 600 ms, so the
// double click that a browser adds after a double tap does not act a second time, not even on the
// view that the first one just brought up.

export const DVOJKLEP_MS = 350;
export const DVOJKLEP_PX = 30;
export const PO_DVOJKLEPU_MS = 600;

/** When the page last recognised a double tap or double click. */
export interface PametDvojklepu {
  posledni: number;
}
const STRANKA: PametDvojklepu = { posledni: -Infinity };

export class Dvojklep {
  #zdvih: { t: number; x: number; y: number } | null = null;
  readonly #ted: () => number;
  readonly #pamet: PametDvojklepu;

  constructor(ted: () => number = () => Date.now(), pamet: PametDvojklepu = STRANKA) {
    this.#ted = ted;
    this.#pamet = pamet;
  }

  /** A plain tap's lift: true when it completes a double tap that counts. */
  zdvih(x: number, y: number): boolean {
    const ted = this.#ted();
    const p = this.#zdvih;
    if (p && ted - p.t <= DVOJKLEP_MS && Math.hypot(x - p.x, y - p.y) <= DVOJKLEP_PX) {
      this.#zdvih = null;
      return this.#uznej(ted);
    }
    this.#zdvih = { t: ted, x, y };
    return false;
  }

  /** A double click (or one reported from elsewhere): true when it counts. */
  dvojklik(): boolean {
    return this.#uznej(this.#ted());
  }

  /** A tap that cannot start a double tap (on a control, in selection mode). */
  zapomen(): void {
    this.#zdvih = null;
  }

  #uznej(ted: number): boolean {
    if (ted - this.#pamet.posledni <= PO_DVOJKLEPU_MS) return false;
    this.#pamet.posledni = ted;
    return true;
  }
}
