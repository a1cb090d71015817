// Other accounts' folder lists for the tree look and the move picker: the saved copy first, then
// the server's list, at most once a minute per account however often the pane redraws.
import type { SlozkaStromu } from './strom_slozek';

export const PLATNOST_MS = 60_000;

export interface ZdrojSlozek {
  folders: (account: string, odkud: string) => Promise<SlozkaStromu[]>;
  slozkyUlozene: (account: string) => Promise<SlozkaStromu[]>;
}

export class SlozkyJinychUctu {
  private seznamy = $state<Record<string, SlozkaStromu[]>>({});
  private nacteno = new Map<string, number>();
  private bezi = new Set<string>();

  constructor(
    private zdroj: ZdrojSlozek,
    private ted: () => number = Date.now,
  ) {}

  slozky(ucet: string): SlozkaStromu[] | undefined {
    return this.seznamy[ucet];
  }

  /** The selected account's own list, whenever it changes, without a request. */
  zapis(ucet: string, slozky: SlozkaStromu[]): void {
    this.seznamy[ucet] = slozky;
  }

  async nacti(ucet: string): Promise<void> {
    const posledni = this.nacteno.get(ucet);
    if (this.bezi.has(ucet) || (posledni != null && this.ted() - posledni < PLATNOST_MS)) return;
    this.bezi.add(ucet);
    try {
      if (!this.seznamy[ucet]) {
        const ulozene = await this.zdroj.slozkyUlozene(ucet).catch(() => []);
        if (ulozene.length && !this.seznamy[ucet]) this.seznamy[ucet] = ulozene;
      }
      const slozky = await this.zdroj.folders(ucet, 'jiny-ucet');
      this.seznamy[ucet] = slozky;
      this.nacteno.set(ucet, this.ted());
    } catch {
      // Another account's list is a convenience: the tree keeps what it had.
    } finally {
      this.bezi.delete(ucet);
    }
  }

  nactiVse(ucty: readonly string[], krome: string | null): Promise<void> {
    return Promise.all(ucty.filter((u) => u !== krome).map((u) => this.nacti(u))).then(() => {});
  }
}
