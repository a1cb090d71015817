// Local storage access that never throws: a missing or full storage reads as nothing and
// drops writes (the value then lives only in the page's state until it reloads).

// Captured before the mirror wraps the storage operations, so a write through these is never
// sent back to the engine.
const puvodniSet = typeof Storage !== 'undefined' ? Storage.prototype.setItem : undefined;
const puvodniRemove = typeof Storage !== 'undefined' ? Storage.prototype.removeItem : undefined;

export const PREDPONA = 'korvelin.';
/** The interface language: the literal text with braces, never filled in. */
export const KLIC_JAZYKA = '{brand}.locale';

function uloziste(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function ctiText(klic: string): string | null {
  try {
    return uloziste()?.getItem(klic) ?? null;
  } catch {
    return null;
  }
}

/** An ordinary write (seen by the mirror); `null` removes the key. */
export function zapisText(klic: string, text: string | null): void {
  try {
    const u = uloziste();
    if (!u) return;
    if (text === null) u.removeItem(klic);
    else u.setItem(klic, text);
  } catch {
    // full or unavailable
  }
}

/** A write the mirror does not see: used to apply the engine's own values. */
export function zapisTextTise(klic: string, text: string | null): void {
  try {
    const u = uloziste();
    if (!u || !puvodniSet || !puvodniRemove) return;
    if (text === null) puvodniRemove.call(u, klic);
    else puvodniSet.call(u, klic, text);
  } catch {
    // full or unavailable
  }
}

export function vsechnyKlice(): string[] {
  try {
    const u = uloziste();
    if (!u) return [];
    const klice: string[] = [];
    for (let i = 0; i < u.length; i++) {
      const k = u.key(i);
      if (k !== null) klice.push(k);
    }
    return klice;
  } catch {
    return [];
  }
}
