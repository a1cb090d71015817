// The strip under the folders: All mail still catching up, or the open folder being indexed.
import { t } from '../look/texty';

export interface StavIndexu {
  indexed: number;
  bodies: number;
  syncing: boolean;
  pending?: unknown[] | number | null;
}

export interface ObsahPrubehu {
  text: string;
  /** Percent, or null for an indeterminate bar. */
  procent: number | null;
}

// The engine names every folder of the account still to catch up; the strip is about the open one.
const cekaOtevrena = (p: StavIndexu['pending'], slozka: string | null) =>
  Array.isArray(p) ? p.some((x) => (x as { folder?: string })?.folder === slozka) : typeof p === 'number' && p > 0;

export function obsahPrubehu(o: {
  unified: boolean;
  pending: readonly { account: string; folder: string }[];
  ucty: readonly { id: string; label?: string }[];
  stav: StavIndexu | null;
  nazevSlozky: string | null;
  /** The open folder's path. */
  slozka?: string | null;
  hleda: boolean;
}): ObsahPrubehu | null {
  if (o.unified && o.pending.length) {
    const jmena: string[] = [];
    for (const p of o.pending) {
      const label = o.ucty.find((u) => u.id === p.account)?.label;
      const jmeno = label || p.folder;
      if (!jmena.includes(jmeno)) jmena.push(jmeno);
    }
    return { text: t('unified.catchingUp', { folders: jmena.join(', ') }), procent: null };
  }
  const s = o.stav;
  if (o.unified || o.hleda || !s || !o.nazevSlozky || s.indexed <= 0 || !(s.syncing || cekaOtevrena(s.pending, o.slozka ?? null))) return null;
  const text = `${t('index.indexing', { done: s.bodies, total: s.indexed })} · ${o.nazevSlozky}`;
  return { text, procent: s.indexed ? Math.min(100, Math.round((s.bodies / s.indexed) * 100)) : null };
}
