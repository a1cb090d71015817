// Loading list pages and the refresh of the open place, shared by the timers, pushes, the refresh
// button and paging.
import type { CitacGeneraci } from '../core/spojeni_motoru';
import type { SouhrnZpravy, Slozka } from '../core/klient/typy';

export interface MistoSeznamu {
  account: string | null;
  folder: string | null;
  unified: boolean;
}

export interface Razeni {
  by: string;
  dir: string;
}

export interface StrankaSeznamu {
  messages: SouhrnZpravy[];
  total: number;
  pending?: { account: string; folder: string }[];
}

export interface KlientSeznamu {
  messages: (account: string, folder: string, limit: number, offset: number, sort: string, dir: string, label?: string) => Promise<{ messages: SouhrnZpravy[]; total: number }>;
  unified: (limit: number, offset: number, sort: string, dir: string, label?: string) => Promise<{ messages: SouhrnZpravy[]; total: number; pending?: unknown }>;
  folders: (account: string, odkud?: string) => Promise<Slozka[]>;
}

export const STRANKA = 50;

/** The ascending date order asks for the newest first and turns each page around. */
export const jeVzestupneDatum = (r: Razeni) => r.by === 'date' && r.dir === 'asc';

export async function nactiStranku(k: KlientSeznamu, m: MistoSeznamu, limit: number, offset: number, r: Razeni, stitek: string | null): Promise<StrankaSeznamu | null> {
  const otocit = jeVzestupneDatum(r);
  const dir = otocit ? 'desc' : r.dir;
  const label = stitek ?? undefined;
  let s: StrankaSeznamu;
  if (m.unified) {
    const a = await k.unified(limit, offset, r.by, dir, label);
    s = { messages: a.messages, total: a.total, pending: Array.isArray(a.pending) ? (a.pending as StrankaSeznamu['pending']) : [] };
  } else if (m.account && m.folder) {
    s = await k.messages(m.account, m.folder, limit, offset, r.by, dir, label);
  } else return null;
  return otocit ? { ...s, messages: [...s.messages].reverse() } : s;
}

export interface StavObnovy {
  account: string | null;
  folder: string | null;
  unified: boolean;
  hledani: string;
  obnovuje: boolean;
  pocetRadku: number;
  razeni: Razeni;
  stitek: string | null;
}

export interface ObnovaDeps {
  stav: () => StavObnovy;
  klient: KlientSeznamu;
  citacSlozek: CitacGeneraci;
  citacSeznamu: CitacGeneraci;
  nastavObnovuje: (b: boolean) => void;
  nastavNacitaSeznam: (b: boolean) => void;
  ulozSlozky: (s: Slozka[]) => void;
  ulozSeznam: (s: StrankaSeznamu, misto: MistoSeznamu) => void;
  nactiSouhrn: () => void;
  /** The tree look loads every other account's folders (at most once a minute each). */
  nactiJineUcty: () => void;
  ukazChybu: (e: unknown) => void;
}

/** The refresh of the selected account's folders and the open list (`obnovPostu`). */
export function vytvorObnovu(d: ObnovaDeps) {
  return async function obnovPostu(tiche = false, duvod: string = tiche ? 'obnova-ticha' : 'obnova'): Promise<void> {
    const s = d.stav();
    if (!s.account || s.hledani || s.obnovuje) return;
    if (!tiche) d.nastavObnovuje(true);
    const misto: MistoSeznamu = { account: s.account, folder: s.folder, unified: s.unified };
    const gSeznamu = s.unified || s.folder ? d.citacSeznamu.zacni() : null;
    try {
      const gSlozek = d.citacSlozek.zacni();
      const slozky = await d.klient.folders(s.account, duvod);
      if (d.citacSlozek.jeAktualni(gSlozek)) d.ulozSlozky(slozky);
      d.nactiSouhrn();
      d.nactiJineUcty();
      if (gSeznamu != null) {
        const stranka = await nactiStranku(d.klient, misto, Math.max(STRANKA, s.pocetRadku), 0, s.razeni, s.stitek);
        if (stranka && d.citacSeznamu.jeAktualni(gSeznamu)) d.ulozSeznam(stranka, misto);
      }
    } catch (e) {
      if (!tiche) d.ukazChybu(e);
    } finally {
      if (!tiche) d.nastavObnovuje(false);
      if (gSeznamu != null && d.citacSeznamu.jeAktualni(gSeznamu)) d.nastavNacitaSeznam(false);
    }
  };
}
