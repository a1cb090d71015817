// The toasts that report a move: the count and target, the labels the move took off (with their
// undo), and each sender or domain the move took out of the block list.
import { t } from './texty';
import { ukazHlasku, type DruhHlasky } from '../core/hlasky.svelte';
import { hromadne } from '../core/klient/zpravy';

export interface VraceniStitku {
  account: string;
  folder: string;
  polozky: unknown;
}

export interface ZaznamPresunu {
  text: string;
  kind?: DruhHlasky;
  ms?: number;
  vratit?: VraceniStitku[];
}

export interface VysledekPresunuProHlasky {
  pocet: number;
  kam: string;
  sundane?: readonly string[];
  vratit?: readonly VraceniStitku[];
  odblokovani?: readonly string[];
}

export function hlaskyPresunu(v: VysledekPresunuProHlasky, nazevStitku: (klic: string) => string | undefined): ZaznamPresunu[] {
  const zaklad = t('move.done', { folder: v.kam, n: v.pocet });
  const zaznamy: ZaznamPresunu[] = [];
  if (v.sundane?.length) {
    const names = v.sundane.map((k) => nazevStitku(k) ?? k).join(', ');
    zaznamy.push({ text: t('labels.movedAndStripped', { move: zaklad, names }), ms: 8000, ...(v.vratit?.length ? { vratit: [...v.vratit] } : {}) });
  } else {
    zaznamy.push({ text: zaklad });
  }
  for (const kdo of v.odblokovani ?? []) zaznamy.push({ text: t(kdo.includes('@') ? 'spam.unblocked' : 'spam.unblockedDomain', { kdo }) });
  return zaznamy;
}

async function vratStitky(data: readonly VraceniStitku[]): Promise<void> {
  try {
    for (const v of data) await hromadne.vratStitky(v.account, v.folder, v.polozky);
    ukazHlasku(t('labels.stripUndone'), 'success');
  } catch (e) {
    ukazHlasku(e instanceof Error ? e.message : String(e), 'error');
  }
}

export function ukazZaznamPresunu(z: ZaznamPresunu, vratit?: () => void, ukaz: typeof ukazHlasku = ukazHlasku): void {
  const akce = z.vratit?.length ? { label: t('labels.undoStrip'), run: vratit ?? (() => void vratStitky(z.vratit!)) } : undefined;
  ukaz(z.text, z.kind ?? 'success', z.ms ?? 4000, akce);
}
