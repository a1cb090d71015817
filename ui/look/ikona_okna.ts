import { okna } from '../core/ramec';
import { naLinuxu } from '../core/platforma';
import type { Obdobi } from './obdobi.svelte';

// The window icon follows the season. Outside a season nothing is changed at start, so the
// window keeps the icons the shell gave it.

export const VELIKOSTI_IKONY = [32, 48, 64, 96] as const;

const souboryIkon = import.meta.glob('../look/obrazky/ikona-*-korvelin-*.png', {
  eager: true,
  query: '?url',
  import: 'default',
}) as Record<string, string>;

export type AdresyIkon = Partial<Record<(typeof VELIKOSTI_IKONY)[number], string>>;

/** The season's icon set when all four sizes exist, else null (the default icon). */
export function sadaIkon(o: Obdobi | null, soubory: Record<string, string> = souboryIkon): AdresyIkon | null {
  if (!o) return null;
  const sada: AdresyIkon = {};
  for (const n of VELIKOSTI_IKONY) {
    const cesta = Object.keys(soubory).find((p) => p.endsWith(`/ikona-${o}-korvelin-${n}.png`));
    if (!cesta) return null;
    sada[n] = soubory[cesta];
  }
  return sada;
}

/** The size that suits the display; Linux always takes 96. */
export function velikostIkony(pomerPixelu: number, linux: boolean): (typeof VELIKOSTI_IKONY)[number] {
  if (linux) return 96;
  const potreba = 32 * (pomerPixelu || 1);
  if (potreba <= 32) return 32;
  if (potreba <= 48) return 48;
  if (potreba <= 64) return 64;
  return 96;
}

export class IkonaOkna {
  #posledni: Obdobi | 'vychozi' = 'vychozi';
  readonly #soubory: Record<string, string>;

  constructor(soubory: Record<string, string> = souboryIkon) {
    this.#soubory = soubory;
  }

  /** Applies the icon for the season when it differs from the one last applied. */
  async pouzij(o: Obdobi | null): Promise<void> {
    const sada = sadaIkon(o, this.#soubory);
    const volba = sada && o ? o : 'vychozi';
    if (volba === this.#posledni) return;
    const predchozi = this.#posledni;
    this.#posledni = volba;
    try {
      if (sada) {
        const adresa = sada[velikostIkony(window.devicePixelRatio, naLinuxu())]!;
        const res = await fetch(adresa);
        if (!res.ok) throw new Error(`HTTP ${res.status}`);
        await okna.nastavIkonu(new Uint8Array(await res.arrayBuffer()));
      } else {
        await okna.nastavIkonu(null);
      }
    } catch (e) {
      this.#posledni = predchozi;
      console.warn('ikona okna:', e);
    }
  }
}
