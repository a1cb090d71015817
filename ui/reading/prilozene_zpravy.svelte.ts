// The stack of attached-message panels of one page: a message attached to another opens above it,
// and one attached to that above again. The last entry is the top panel, the only one taking keys.

export interface PrilozenaZprava {
  account: string;
  folder: string;
  /** the outer message */
  uid: number;
  /** attachment indexes from the outer message down to this one */
  cesta: number[];
  /** the attachment's file name */
  nazev: string;
  id: number;
}

class PanelyPrilozenych {
  seznam = $state<PrilozenaZprava[]>([]);
  #dalsi = 1;

  otevri(z: Omit<PrilozenaZprava, 'id'>): number {
    const id = this.#dalsi++;
    this.seznam = [...this.seznam, { ...z, cesta: [...z.cesta], id }];
    return id;
  }

  zavri(id: number): void {
    this.seznam = this.seznam.filter((p) => p.id !== id);
  }

  get otevrena(): boolean {
    return this.seznam.length > 0;
  }

  jeNahore(id: number): boolean {
    return this.seznam.at(-1)?.id === id;
  }
}

export const prilozene = new PanelyPrilozenych();

export const otevriPrilozenou = (z: Omit<PrilozenaZprava, 'id'>): number => prilozene.otevri(z);
export const zavriPrilozenou = (id: number): void => prilozene.zavri(id);
export const jePrilozenaOtevrena = (): boolean => prilozene.otevrena;
export const jeNahore = (id: number): boolean => prilozene.jeNahore(id);
