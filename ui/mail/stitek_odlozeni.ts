// The label that marks snoozed messages: found by its stored key, else by the keys and names it
// has had, and kept in its one name and colour. Without it, messages are snoozed unlabelled.
import type { Stitek } from '../core/klient/typy';
import { SNOOZE_KLIC } from '../core/stitky.svelte';

export const BARVA_ODLOZENI = '#3b82f6';

export function najdiStitekOdlozeni(seznam: readonly Stitek[], ulozenyKlic: string | null): Stitek | null {
  const podleKlice = (k: string) => seznam.find((s) => s.key === k);
  return (
    (ulozenyKlic ? podleKlice(ulozenyKlic) : undefined) ??
    podleKlice(SNOOZE_KLIC) ??
    podleKlice('kx_pozdeji') ??
    podleKlice('kx_later') ??
    seznam.find((s) => ['později', 'later'].includes(String(s.name ?? '').trim().toLowerCase())) ??
    null
  );
}

export interface KlientStitkuOdlozeni {
  updateLabel(key: string, name: string, color: string): Promise<unknown>;
  addLabel(name: string, color: string, key: string): Promise<Stitek>;
}

/** The key of the snooze label, made or renamed when needed; null when that fails. */
export async function pripravStitekOdlozeni(
  klient: KlientStitkuOdlozeni,
  seznam: readonly Stitek[],
  ulozenyKlic: string | null,
  nazev: string,
  vytvorit = true,
): Promise<string | null> {
  try {
    const s = najdiStitekOdlozeni(seznam, ulozenyKlic);
    if (s) {
      if (s.name !== nazev || s.color !== BARVA_ODLOZENI) await klient.updateLabel(s.key, nazev, BARVA_ODLOZENI);
      return s.key;
    }
    if (!vytvorit) return null;
    return (await klient.addLabel(nazev, BARVA_ODLOZENI, SNOOZE_KLIC))?.key ?? SNOOZE_KLIC;
  } catch {
    return null;
  }
}

export interface KontrolaOdlozeni {
  klient: KlientStitkuOdlozeni;
  /** The labels store, loaded first. */
  stitky: () => Promise<readonly Stitek[]>;
  ulozenyKlic: () => string | null;
  ulozKlic: (klic: string) => void;
  nazev: string;
}

/** The check at the start: the snooze label is found and kept in shape, never made; its key is stored. */
export async function zkontrolujStitekOdlozeni(k: KontrolaOdlozeni): Promise<void> {
  let seznam: readonly Stitek[];
  try {
    seznam = await k.stitky();
  } catch {
    return;
  }
  const klic = await pripravStitekOdlozeni(k.klient, seznam, k.ulozenyKlic(), k.nazev, false);
  if (klic) k.ulozKlic(klic);
}
