// Where a floating menu and its submenus go so they stay inside the window.

const OKRAJ = 8;

export function polohaNabidky(x: number, y: number, sirka: number, vyska: number, okno: { width: number; height: number }) {
  const left = Math.max(OKRAJ, Math.min(x, okno.width - sirka - OKRAJ));
  const top = y + vyska + OKRAJ > okno.height ? Math.max(OKRAJ, Math.min(y - vyska, okno.height - vyska - OKRAJ)) : y;
  return { left, top };
}

/** A submenu opens on the right, or on the left when it would leave the window. */
export function stranaPodnabidky(leva: number, sirka: number, sirkaPodnabidky: number | null, sirkaOkna: number): 'vpravo' | 'vlevo' {
  return leva + sirka + (sirkaPodnabidky ?? 220) + OKRAJ > sirkaOkna ? 'vlevo' : 'vpravo';
}

/** The submenu's top follows its row, kept inside the window. */
export function hornaPodnabidky(horniRadku: number, vyska: number, vyskaOkna: number): number {
  return Math.max(OKRAJ, Math.min(horniRadku, vyskaOkna - vyska - OKRAJ));
}

export interface Bod {
  x: number;
  y: number;
}

/** Whether p lies inside the triangle a, b, c (edges included). */
export function vTrojuhelniku(p: Bod, a: Bod, b: Bod, c: Bod): boolean {
  const s = (p1: Bod, p2: Bod, p3: Bod) => (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
  const d1 = s(p, a, b);
  const d2 = s(p, b, c);
  const d3 = s(p, c, a);
  const zaporne = d1 < 0 || d2 < 0 || d3 < 0;
  const kladne = d1 > 0 || d2 > 0 || d3 > 0;
  return !(zaporne && kladne);
}

/**
 * The area in which the pointer is still on its way to an open submenu: from a point 6 px
 * behind where it left the submenu's row to the submenu's near edge, top to bottom.
 */
export function oblastMireni(odchod: Bod, podnabidka: { left: number; right: number; top: number; bottom: number }, strana: 'vpravo' | 'vlevo') {
  const hrana = strana === 'vpravo' ? podnabidka.left : podnabidka.right;
  const vrchol = { x: odchod.x + (strana === 'vpravo' ? -6 : 6), y: odchod.y };
  return (p: Bod) => vTrojuhelniku(p, vrchol, { x: hrana, y: podnabidka.top }, { x: hrana, y: podnabidka.bottom });
}
