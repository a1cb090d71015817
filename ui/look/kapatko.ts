// One run of the screen eyedropper: the shell's `kapatko` (streaming the colour under the pointer)
// or the browser's EyeDropper. Cancelling and failures both give null.
import { poslouchej } from '../core/most';
import { veShellu } from '../core/platforma';
import { kapatko } from '../core/prikazy';
import { hexZVstupu } from './barvy_uctu';

interface EyeDropperVysledek {
  sRGBHex: string;
}
type EyeDropperTrida = new () => { open: () => Promise<EyeDropperVysledek> };

export async function naberBarvu(naNahled: (hex: string) => void): Promise<string | null> {
  let odpoved: unknown = null;
  try {
    if (veShellu()) {
      // listen first: the first preview may come before the command answers
      const odhlas = poslouchej<unknown>('kapatko-nahled', (b) => {
        if (typeof b === 'string') naNahled(b);
      });
      try {
        odpoved = await kapatko();
      } finally {
        odhlas();
      }
    } else {
      const Trida = (window as unknown as { EyeDropper?: EyeDropperTrida }).EyeDropper;
      if (!Trida) return null;
      odpoved = (await new Trida().open()).sRGBHex;
    }
  } catch {
    return null;
  }
  return typeof odpoved === 'string' ? hexZVstupu(odpoved) : null;
}
