// A floating sheet can be dragged by its handle; it stays inside the window and the next one
// opens where the last was left.

export interface Posun {
  x: number;
  y: number;
}

let zapamatovany: Posun | null = null;

/** The offset from the centre limited so the card stays inside: at most half the free space. */
export function omezPosun(p: Posun, panel: { width: number; height: number }, okno: { width: number; height: number }): Posun {
  const mx = Math.max(0, (okno.width - panel.width) / 2);
  const my = Math.max(0, (okno.height - panel.height) / 2);
  return { x: Math.max(-mx, Math.min(mx, p.x)), y: Math.max(-my, Math.min(my, p.y)) };
}

export function zapamatujPosun(p: Posun): void {
  zapamatovany = { ...p };
}

export function zapamatovanyPosun(): Posun | null {
  return zapamatovany ? { ...zapamatovany } : null;
}

/** Released this far down, a bottom sheet closes. */
export const ZAVRIT_PO_TAZENI = 80;
