import type { Ucet } from '../core/klient/typy';

// The account list of the accounts tab: drag order and the line under each account's name.

/** The ids with the dragged one moved to just before the target; null when nothing changes. */
export function presunPred(ids: readonly string[], tazeny: string, cil: string): string[] | null {
  if (tazeny === cil || !ids.includes(tazeny) || !ids.includes(cil)) return null;
  const bez = ids.filter((id) => id !== tazeny);
  bez.splice(bez.indexOf(cil), 0, tazeny);
  return bez.every((id, i) => id === ids[i]) ? null : bez;
}

export function radekUctu(u: Ucet): string {
  return `${u.user} · ${String(u.host ?? '')}:${String(u.port ?? '')}`;
}

export const PALETA = 64;

/** The automatic palette number: position from 1; a new account comes after the last one. */
export function automatickaBarva(ucty: readonly Ucet[], id: string | null): number {
  const i = id === null ? -1 : ucty.findIndex((u) => u.id === id);
  return ((i < 0 ? ucty.length : i) % PALETA) + 1;
}

/** Ids of accounts whose sign-in the engine has stopped after a refused password. */
export function zastavene(ucty: readonly Ucet[]): Set<string> {
  return new Set(ucty.filter((u) => u.hesloZastaveno === true).map((u) => u.id));
}
