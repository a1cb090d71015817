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
