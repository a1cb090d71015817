// Touch gestures on a list row: a press becomes a swipe, a long press, or gives way to scrolling.

export const DLOUHY_STISK_MS = 500;
export const PRAH_POHYBU = 8;
export const NEJDAL = 140;
export const PRAH_TAHU = 72;

export type Rozhodnuti = 'ceka' | 'tah' | 'posun';

/** A movement of 8 px decides: mostly sideways swipes (when allowed), anything else scrolls. */
export function rozhodni(dx: number, dy: number, tahPovolen: boolean): Rozhodnuti {
  if (Math.max(Math.abs(dx), Math.abs(dy)) < PRAH_POHYBU) return 'ceka';
  return tahPovolen && Math.abs(dx) > Math.abs(dy) ? 'tah' : 'posun';
}

/** How far the row follows the finger; a direction without its handler does not move it. */
export function posunRadku(dx: number, vpravo: boolean, vlevo: boolean): number {
  if (dx > 0) return vpravo ? Math.min(dx, NEJDAL) : 0;
  return vlevo ? Math.max(dx, -NEJDAL) : 0;
}

/** What lifting the finger after a swipe does. */
export function konecTahu(posun: number): 'smazat' | 'odlozit' | null {
  if (posun >= PRAH_TAHU) return 'smazat';
  if (posun <= -PRAH_TAHU) return 'odlozit';
  return null;
}
