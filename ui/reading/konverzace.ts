// The conversation of the shown message as its strip lists it: where the shown message stands and
// what each row says about the others.
import type { SouhrnZpravy } from '../core/klient/typy';
import { nazevSlozky } from '../look/druhy_slozek';
import { jmenoOdesilatele } from './pohled_zpravy';

export type ZpravaKonverzace = Pick<SouhrnZpravy, 'uid' | 'folder' | 'from' | 'date' | 'seen'> & { fromAddress?: string };

export interface RadekKonverzace {
  folder: string;
  uid: number;
  kdo: string;
  /** the folder's display name when the message lies elsewhere than the shown one */
  slozka: string | null;
  kdy: string;
  aktualni: boolean;
  neprectena: boolean;
}

export interface Konverzace {
  radky: RadekKonverzace[];
  /** index of the shown message in `radky`, -1 when the answer does not hold it */
  poloha: number;
}

/** The last part of a folder path, by the separator the path uses. */
function posledniCast(cesta: string): string {
  const i = Math.max(cesta.lastIndexOf('/'), cesta.lastIndexOf('.'));
  return i >= 0 && i < cesta.length - 1 ? cesta.slice(i + 1) : cesta;
}

/**
 * The rows of an engine answer, in its order (oldest first). Null when there is nothing to show:
 * a conversation of the shown message alone is no conversation.
 */
export function konverzace(
  zpravy: readonly ZpravaKonverzace[] | null | undefined,
  folder: string,
  uid: number,
  format: (d: Date) => string,
): Konverzace | null {
  if (!Array.isArray(zpravy) || zpravy.length < 2) return null;
  const radky = zpravy.map((z) => {
    const d = new Date(z.date);
    return {
      folder: z.folder,
      uid: z.uid,
      kdo: jmenoOdesilatele(z.from, z.fromAddress),
      slozka: z.folder === folder ? null : nazevSlozky({ path: z.folder, name: posledniCast(z.folder) }),
      kdy: Number.isNaN(d.getTime()) ? '' : format(d),
      aktualni: z.folder === folder && z.uid === uid,
      neprectena: !z.seen,
    };
  });
  return { radky, poloha: radky.findIndex((r) => r.aktualni) };
}
