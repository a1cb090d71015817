// Pull to refresh on the narrow list: one finger pulling down from the top of the list moves
// the product picture down with it; let go far enough and the mail is checked.

/** Pull to refresh: how far the picture follows the finger, and whether letting go refreshes. */
export const TAH_NEJVIC = 110;
export const TAH_OBNOVI = 60;
export function vzdalenostTahu(pohybDolu: number): number {
  return Math.min(TAH_NEJVIC, Math.max(0, pohybDolu * 0.6));
}

export const POLOHA_PRI_OBNOVE = 64;
export const ODCHOD_OBRAZKU = 700;

export interface ZavislostiTahu {
  /** Whether a refresh is running already. */
  bezi: () => boolean;
  /** A refresh that is not quiet. */
  obnov: () => Promise<void>;
  /** Whether the banner shows an error after it. */
  chyba: () => boolean;
  hotovo: () => void;
  cekej?: (ms: number) => Promise<void>;
}

export class TahObnovy {
  vzdalenost = $state(0);
  obnovuje = $state(false);
  #odY: number | null = null;
  readonly #z: ZavislostiTahu;

  constructor(z: ZavislostiTahu) {
    this.#z = z;
  }

  zacni(prstu: number, y: number, nahore: boolean): void {
    this.#odY = prstu === 1 && nahore && !this.obnovuje ? y : null;
  }

  /** True while a pull is under way (the page must not scroll then). */
  posun(y: number): boolean {
    if (this.#odY === null) return false;
    this.vzdalenost = vzdalenostTahu(y - this.#odY);
    return this.vzdalenost > 0;
  }

  async pust(): Promise<void> {
    if (this.#odY === null) return;
    this.#odY = null;
    if (this.vzdalenost <= TAH_OBNOVI || this.#z.bezi()) {
      this.vzdalenost = 0;
      return;
    }
    this.obnovuje = true;
    this.vzdalenost = POLOHA_PRI_OBNOVE;
    try {
      await this.#z.obnov();
    } finally {
      await (this.#z.cekej ?? ((ms) => new Promise<void>((r) => setTimeout(r, ms))))(ODCHOD_OBRAZKU);
      this.obnovuje = false;
      this.vzdalenost = 0;
      if (!this.#z.chyba()) this.#z.hotovo();
    }
  }
}
