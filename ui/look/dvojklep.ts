// Two taps of a finger or pen within 350 ms and 30 px make a double tap; a double click counts the
// same. Once one is recognised, further ones are ignored for 600 ms, so the double click that a
// browser may add after a double tap does not act twice.

export const DVOJKLEP_MS = 350;
export const DVOJKLEP_PX = 30;
export const PO_DVOJKLEPU_MS = 600;

export class Dvojklep {
  #zdvih: { t: number; x: number; y: number } | null = null;
  #posledni = -Infinity;
  readonly #ted: () => number;

  constructor(ted: () => number = () => Date.now()) {
    this.#ted = ted;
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
    if (ted - this.#posledni <= PO_DVOJKLEPU_MS) return false;
    this.#posledni = ted;
    return true;
  }
}
