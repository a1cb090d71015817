// Toasts: one visible at a time and a short queue. The result of the user's own action always
// shows at once; a notice about something that happened by itself waits behind such a result.

export type DruhHlasky = 'success' | 'error' | 'info';
export type DuvodHlasky = 'akce' | 'udalost';

export interface Hlaska {
  id: number;
  message: string;
  kind: DruhHlasky;
  action?: { label: string; run: () => void };
  duvod: DuvodHlasky;
  ms: number;
}

const NEJVYSE_VE_FRONTE = 3;

let posledniId = 0;
const fronta: Hlaska[] = [];

/** The visible toasts (at most one), read by the toast widget. */
export const hlasky = $state<{ viditelne: Hlaska[] }>({ viditelne: [] });

function ukaz(h: Hlaska): void {
  hlasky.viditelne = [h];
  if (h.ms > 0) setTimeout(() => zavriHlasku(h.id), h.ms);
}

export function ukazHlasku(
  message: string,
  kind: DruhHlasky = 'success',
  ms = 4000,
  action?: Hlaska['action'],
  duvod: DuvodHlasky = 'akce',
): number {
  const h: Hlaska = { id: ++posledniId, message, kind, duvod, ms, ...(action ? { action } : {}) };
  const viditelna = hlasky.viditelne[0];
  if (viditelna && viditelna.duvod === 'akce' && duvod !== 'akce') {
    fronta.push(h);
    fronta.splice(0, Math.max(0, fronta.length - NEJVYSE_VE_FRONTE));
  } else {
    ukaz(h);
  }
  return h.id;
}

export function zavriHlasku(id: number): void {
  const bylaViditelna = hlasky.viditelne.some((h) => h.id === id);
  hlasky.viditelne = hlasky.viditelne.filter((h) => h.id !== id);
  const i = fronta.findIndex((h) => h.id === id);
  if (i >= 0) fronta.splice(i, 1);
  if (bylaViditelna && hlasky.viditelne.length === 0 && fronta.length > 0) ukaz(fronta.shift()!);
}

/** Toasts waiting behind the visible one (for tests and the widget's count). */
export function cekajiciHlasky(): readonly Hlaska[] {
  return fronta;
}
