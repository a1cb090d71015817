// Message zoom: one shared model for the message view, its content frame and the menus. The chosen
// size is stored; a size below the lowest step (to fit a wide message) lasts for that message only.

export const KROKY_ZOOMU = [80, 90, 100, 110, 125, 150, 175, 200, 250] as const;
const NEJVIC = 250;
const NEJMIN = 80;
export const KLIC_ZOOMU = 'korvelin.zoomZpravy';

export function prectiUlozenyZoom(hodnota: string | null | undefined): number {
  const n = hodnota === null || hodnota === undefined || hodnota.trim() === '' ? NaN : Number(hodnota);
  return Number.isFinite(n) && n >= NEJMIN && n <= NEJVIC ? Math.round(n) : 100;
}

const platnaSirka = (f: number) => (Number.isFinite(f) && f > 0 ? f : 100);

/** The lowest zoom for a message that fits the pane at `fit` percent. */
export function podlaha(fit: number): number {
  return Math.min(NEJMIN, Math.max(10, Math.floor(platnaSirka(fit))));
}

export function dostupneKroky(fit: number): number[] {
  const p = podlaha(fit);
  return p < NEJMIN ? [p, ...KROKY_ZOOMU] : [...KROKY_ZOOMU];
}

export function omezZoom(v: number, fit: number): number {
  if (!Number.isFinite(v)) return 100;
  return Math.min(NEJVIC, Math.max(podlaha(fit), Math.round(v)));
}

interface Uloziste {
  getItem(k: string): string | null;
  setItem(k: string, v: string): void;
}

function bezpecneUloziste(): Uloziste | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export class ZoomZpravy {
  ulozeny = $state(100);
  docasny = $state<number | null>(null);
  naSirku = $state(100);

  constructor(private uloziste: Uloziste | null = bezpecneUloziste()) {
    this.ulozeny = prectiUlozenyZoom(uloziste?.getItem(KLIC_ZOOMU));
  }

  get aktualni(): number {
    return this.docasny ?? this.ulozeny;
  }
  get faktor(): number {
    return this.aktualni / 100;
  }
  get lzeZvetsit(): boolean {
    return this.aktualni < NEJVIC;
  }
  get lzeZmensit(): boolean {
    return this.aktualni > podlaha(this.naSirku);
  }

  nastavZoom(v: number): void {
    const z = omezZoom(v, this.naSirku);
    if (z < NEJMIN) {
      this.docasny = z;
      return;
    }
    this.docasny = null;
    this.ulozeny = z;
    try {
      this.uloziste?.setItem(KLIC_ZOOMU, String(z));
    } catch {
      // a full or refused storage keeps the size for this run only
    }
  }

  krokZoomu(smer: number): void {
    if (smer === 0) return this.nastavZoom(100);
    const z = omezZoom(this.aktualni, this.naSirku);
    const kroky = dostupneKroky(this.naSirku);
    const dalsi = smer > 0 ? kroky.find((k) => k > z) : [...kroky].reverse().find((k) => k < z);
    this.nastavZoom(dalsi ?? z);
  }

  /** The frame reported the size at which the message fits the pane. */
  novaSirka(fit: number): void {
    this.naSirku = platnaSirka(fit);
    if (this.docasny === null) return;
    const p = podlaha(this.naSirku);
    if (p >= NEJMIN) this.docasny = null;
    else if (this.docasny < p) this.docasny = p;
  }

  /** Another message: its own fit, and the stored size again. */
  jinaZprava(): void {
    this.docasny = null;
    this.naSirku = 100;
  }
}
