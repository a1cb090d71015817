// The reminder poll: every 30 seconds the engine says which reminders are due; each new one becomes
// a card and a desktop notification, and everything the engine reported is acknowledged.
import type { Upozorneni } from './upozorneni';

export const INTERVAL_PRIPOMINEK = 30_000;

export interface Pripominka {
  id: string | number;
  summary?: string;
  start: number;
  allDay?: boolean;
  location?: string;
  occurrence?: string | number;
}

export interface ZavislostiPripominek {
  dueReminders: () => Promise<Pripominka[]>;
  ackReminders: (ids: (string | number)[]) => Promise<unknown>;
  upozorneni: Pick<Upozorneni, 'systemova' | 'pozornost'>;
  nazev: (p: Pripominka) => string;
  casText: (p: Pripominka) => string;
}

/** "time · place", the place left out when empty. */
export const radekPripominky = (cas: string, misto?: string) => (misto ? `${cas} · ${misto}` : cas);

export class HlidacPripominek {
  zobrazene = $state<Pripominka[]>([]);
  #z: ZavislostiPripominek;
  #bezi = false;
  #casovac: ReturnType<typeof setInterval> | null = null;

  constructor(z: ZavislostiPripominek) {
    this.#z = z;
  }

  spust(): void {
    if (this.#casovac) return;
    this.#casovac = setInterval(() => void this.tik(), INTERVAL_PRIPOMINEK);
    void this.tik();
  }

  zastav(): void {
    if (this.#casovac) clearInterval(this.#casovac);
    this.#casovac = null;
  }

  zavri(id: string | number): void {
    this.zobrazene = this.zobrazene.filter((p) => p.id !== id);
  }

  async tik(): Promise<void> {
    if (this.#bezi) return;
    this.#bezi = true;
    try {
      let due: Pripominka[];
      try {
        due = await this.#z.dueReminders();
      } catch {
        return;
      }
      if (!Array.isArray(due) || due.length === 0) return;
      const ukazane = new Set(this.zobrazene.map((p) => String(p.id)));
      const nove = due.filter((p) => !ukazane.has(String(p.id)));
      this.zobrazene = [...this.zobrazene, ...nove];
      for (const p of nove) {
        await this.#z.upozorneni.systemova(this.#z.nazev(p), radekPripominky(this.#z.casText(p), p.location), `pripominka-${p.id}-${p.start}`, 'jine');
      }
      if (nove.length) await this.#z.upozorneni.pozornost();
      try {
        await this.#z.ackReminders(due.map((p) => p.id));
      } catch {
        // reported again on the next tick, without a second card
      }
    } finally {
      this.#bezi = false;
    }
  }
}
