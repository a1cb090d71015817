import { STAV_BEZ_MOTORU, type StavMotoru } from '../core/klient/stav';

// The connection indicator's memory: which change of state deserves a toast.

export type Zmena = 'vypadek' | 'navrat' | null;

export class HlidacSpojeni {
  #stav: StavMotoru['state'] | null = null;
  #bylOnline = false;

  get stav(): StavMotoru['state'] | null {
    return this.#stav;
  }

  /** Records an answer; the first only records, later ones report a loss or a return. */
  prijmi(s: StavMotoru | null | undefined): Zmena {
    const novy = (s ?? STAV_BEZ_MOTORU).state;
    const predchozi = this.#stav;
    this.#stav = novy;
    let zmena: Zmena = null;
    if (predchozi !== null && novy !== predchozi) {
      if (novy === 'offline' && this.#bylOnline) zmena = 'vypadek';
      else if (predchozi === 'offline') zmena = 'navrat';
    }
    if (novy === 'online') this.#bylOnline = true;
    return zmena;
  }
}

/** How long ago, as the tooltip says it: "45 s", "3 min", "2 h". */
export function dobaOd(ms: number): string {
  const s = ms / 1000;
  if (s < 60) return `${Math.round(s)} s`;
  if (s < 3600) return `${Math.round(s / 60)} min`;
  return `${Math.round(s / 3600)} h`;
}

export interface OdznakUctu {
  titulek: 'conn.authTitle' | 'conn.connTitle';
  text: string;
  napoveda: 'conn.authHint' | 'conn.connHint' | null;
  pretizeni: string | null;
}

/** The account-problem badge before the dot, if the answer carries one. */
export function odznakUctu(s: StavMotoru | null): OdznakUctu | null {
  if (!s) return null;
  const text = (v: unknown) => (typeof v === 'string' ? v : v ? String(v) : '');
  if (s.authError) return { titulek: 'conn.authTitle', text: text(s.authError), napoveda: 'conn.authHint', pretizeni: null };
  if (s.pretizeniUcet) return { titulek: 'conn.connTitle', text: '', napoveda: null, pretizeni: s.pretizeniUcet };
  if (s.connError) return { titulek: 'conn.connTitle', text: text(s.connError), napoveda: 'conn.connHint', pretizeni: null };
  return null;
}
