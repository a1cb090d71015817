import { adresaUdalosti } from './spojeni_motoru';

// The engine's push events for the selected account. The event-stream client reconnects by
// itself after a dropped connection; a stream it has given up on (closed after an error, as
// some engines do while the engine restarts) is opened anew after a pause.

export interface UpozorneniNaPostu {
  account?: string;
  from?: string;
  subject?: string;
}
export interface UpozorneniNaReakci {
  account?: string;
  emoji?: string;
  from?: string;
  subject?: string;
  folder?: string;
  uid?: number;
}

export interface ObsluhyUdalosti {
  novaPosta?: () => void;
  upozorneni?: (d: UpozorneniNaPostu) => void;
  reakce?: (d: UpozorneniNaReakci) => void;
  /** The stream is open (true) or lost (false); for the connection display. */
  spojeni?: (otevreno: boolean) => void;
}

export type VytvorProud = (url: string) => EventSource;

export const OBNOVA_PO = 3000;

function parsuj<T>(data: unknown): T | undefined {
  if (typeof data !== 'string') return undefined;
  try {
    const v: unknown = JSON.parse(data);
    return v !== null && typeof v === 'object' && !Array.isArray(v) ? (v as T) : undefined;
  } catch {
    return undefined;
  }
}

export class ProudUdalosti {
  #obsluhy: ObsluhyUdalosti;
  #vytvor: VytvorProud;
  #obnovaPo: number;
  #proud: EventSource | null = null;
  #ucet: string | null = null;
  #slozka = 'INBOX';
  #obnova: ReturnType<typeof setTimeout> | null = null;

  constructor(obsluhy: ObsluhyUdalosti, volby: { vytvor?: VytvorProud; obnovaPo?: number } = {}) {
    this.#obsluhy = obsluhy;
    this.#vytvor = volby.vytvor ?? ((url) => new EventSource(url));
    this.#obnovaPo = volby.obnovaPo ?? OBNOVA_PO;
  }

  get ucet(): string | null {
    return this.#ucet;
  }

  /** Follows the account; a folder change alone keeps the open stream. */
  otevri(ucet: string, slozka: string | null = null): void {
    this.#slozka = slozka || 'INBOX';
    if (ucet === this.#ucet && (this.#proud || this.#obnova)) return;
    this.zavri();
    this.#ucet = ucet;
    this.#pripoj();
  }

  zavri(): void {
    if (this.#obnova !== null) clearTimeout(this.#obnova);
    this.#obnova = null;
    this.#proud?.close();
    this.#proud = null;
    this.#ucet = null;
  }

  #pripoj(): void {
    const ucet = this.#ucet;
    if (ucet === null) return;
    let proud: EventSource;
    try {
      proud = this.#vytvor(adresaUdalosti(ucet, this.#slozka));
    } catch {
      // the page stays without push
      return;
    }
    this.#proud = proud;
    proud.addEventListener('open', () => this.#obsluhy.spojeni?.(true));
    proud.addEventListener('error', () => {
      if (this.#proud !== proud) return;
      this.#obsluhy.spojeni?.(false);
      if (proud.readyState !== 2 /* CLOSED */) return;
      proud.close();
      this.#proud = null;
      this.#obnova = setTimeout(() => {
        this.#obnova = null;
        this.#pripoj();
      }, this.#obnovaPo);
    });
    proud.addEventListener('new-mail', () => this.#obsluhy.novaPosta?.());
    proud.addEventListener('mail-notice', (e) => {
      const d = parsuj<UpozorneniNaPostu>((e as MessageEvent).data);
      if (d) this.#obsluhy.upozorneni?.(d);
    });
    proud.addEventListener('reaction-notice', (e) => {
      const d = parsuj<UpozorneniNaReakci>((e as MessageEvent).data);
      if (d) this.#obsluhy.reakce?.(d);
    });
  }
}
