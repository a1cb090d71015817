import type { Stitek } from '../core/klient/typy';
import { SNOOZE_KLIC } from '../core/stitky.svelte';

// The labels tab: palette, starter labels and how each row is marked.

export const PALETA_STITKU = ['#3b82f6', '#22c55e', '#f59e0b', '#ef4444', '#a855f7', '#ec4899', '#14b8a6', '#64748b'] as const;

export const VYCHOZI_STITKY = [
  { klic: 'labels.def.todo', color: '#ef4444', druh: 'stav', key: '' },
  { klic: 'labels.def.waiting', color: '#f59e0b', druh: 'stav', key: '' },
  { klic: 'labels.def.pay', color: '#22c55e', druh: 'stav', key: '' },
  { klic: 'labels.def.snoozed', color: '#3b82f6', druh: 'tema', key: SNOOZE_KLIC },
] as const;

/** The colour offered for the next label. */
export const dalsiBarva = (pocet: number): string => PALETA_STITKU[pocet % PALETA_STITKU.length];

export const jeChraneny = (s: Pick<Stitek, 'key'>): boolean => s.key === SNOOZE_KLIC;

type Pridej = (name: string, color: string, key: string, druh: string) => Promise<Stitek>;

/**
 * Adds the starter labels one after another. Those made before a failure are kept (the caller
 * adds them to the store) and the failure is handed back.
 */
export async function pridejVychozi(pridej: Pridej, t: (klic: string) => string): Promise<{ pridane: Stitek[]; chyba: unknown }> {
  const pridane: Stitek[] = [];
  for (const v of VYCHOZI_STITKY) {
    try {
      pridane.push(await pridej(t(v.klic), v.color, v.key, v.druh));
    } catch (chyba) {
      return { pridane, chyba };
    }
  }
  return { pridane, chyba: null };
}
