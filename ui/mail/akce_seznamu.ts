// Paging and searching the list: the loads behind the list's load-more button and search form.
import type { CitacGeneraci } from '../core/spojeni_motoru';
import type { Rozsah } from '../core/klient/pozadavek';
import type { SouhrnZpravy } from '../core/klient/typy';
import { STRANKA, nactiStranku, type KlientSeznamu, type MistoSeznamu, type Razeni, type StrankaSeznamu } from './nacitani_seznamu';
import { rozsahObdobi, type Obdobi } from './obdobi_hledani';

export interface StavStrankovani {
  misto: MistoSeznamu;
  hledani: string;
  nacitaDalsi: boolean;
  pocetRadku: number;
  total: number;
  razeni: Razeni;
  stitek: string | null;
}

export interface StrankovaniDeps {
  stav: () => StavStrankovani;
  klient: KlientSeznamu;
  citacSeznamu: CitacGeneraci;
  nastavNacitaDalsi: (b: boolean) => void;
  nastavNacitaSeznam: (b: boolean) => void;
  smazBanner: () => void;
  /** Older rows before the rows in the ascending date order, after them otherwise. */
  pridej: (s: StrankaSeznamu, napred: boolean) => void;
  ukazChybu: (e: unknown) => void;
}

export function vytvorNacitaniDalsich(d: StrankovaniDeps) {
  return async function nactiDalsi(): Promise<void> {
    const s = d.stav();
    const maMisto = s.misto.unified || (s.misto.account && s.misto.folder);
    if (s.hledani || !maMisto || s.nacitaDalsi || s.pocetRadku >= s.total) return;
    d.nastavNacitaDalsi(true);
    d.smazBanner();
    const g = d.citacSeznamu.zacni();
    try {
      const stranka = await nactiStranku(d.klient, s.misto, STRANKA, s.pocetRadku, s.razeni, s.stitek);
      if (stranka && d.citacSeznamu.jeAktualni(g)) d.pridej(stranka, s.razeni.by === 'date' && s.razeni.dir === 'asc');
    } catch (e) {
      d.ukazChybu(e);
    } finally {
      d.nastavNacitaDalsi(false);
      if (d.citacSeznamu.jeAktualni(g)) d.nastavNacitaSeznam(false);
    }
  };
}

export type RozsahHledani = 'folder' | 'account' | 'all';

export interface StavHledani {
  misto: MistoSeznamu;
  rozsah: RozsahHledani;
  ucetHledani: string | null;
  obdobi: Obdobi;
  od: string;
  do: string;
}

export interface KlientHledani {
  search: (account: string, folder: string, q: string, limit: number, r?: Rozsah | null) => Promise<SouhrnZpravy[]>;
  searchAccount: (account: string, q: string, limit: number, r?: Rozsah | null) => Promise<{ messages: SouhrnZpravy[]; slozky: unknown }>;
  searchAll: (q: string, limit: number, r?: Rozsah | null) => Promise<{ messages: SouhrnZpravy[]; slozky: unknown }>;
  unifiedSearch: (q: string, limit: number, r?: Rozsah | null) => Promise<{ messages: SouhrnZpravy[]; pending: unknown }>;
}

export interface VysledekHledani {
  messages: SouhrnZpravy[];
  slozky?: number;
  pending?: { account: string; folder: string }[];
}

export interface HledaniDeps {
  stav: () => StavHledani;
  klient: KlientHledani;
  citacSeznamu: CitacGeneraci;
  /** Query set, searching on, list-loading off, no message open, banner cleared. */
  zacniHledat: (q: string) => void;
  uloz: (v: VysledekHledani) => void;
  dohledano: () => void;
  mimoIndex: () => void;
  ukazChybu: (e: unknown) => void;
  ted?: () => Date;
}

/** The search of the list (`onSearch`); the total stays, so no load-more shows meanwhile. */
export function vytvorHledani(d: HledaniDeps) {
  return async function hledej(text: string): Promise<void> {
    const s = d.stav();
    if (s.rozsah === 'folder' && !s.misto.unified && !(s.misto.account && s.misto.folder)) return;
    const ucet = s.ucetHledani ?? s.misto.account;
    if (s.rozsah === 'account' && !ucet) return;
    d.zacniHledat(text);
    const g = d.citacSeznamu.zacni();
    const r = rozsahObdobi(s.obdobi, s.od || null, s.do || null, d.ted?.() ?? new Date());
    try {
      let v: VysledekHledani;
      if (s.rozsah === 'all') {
        const a = await d.klient.searchAll(text, STRANKA, r);
        v = { messages: a.messages, slozky: Number(a.slozky) || 0 };
      } else if (s.rozsah === 'account') {
        const a = await d.klient.searchAccount(ucet!, text, STRANKA, r);
        v = { messages: a.messages, slozky: Number(a.slozky) || 0 };
      } else if (s.misto.unified) {
        const a = await d.klient.unifiedSearch(text, STRANKA, r);
        v = { messages: a.messages, pending: Array.isArray(a.pending) ? (a.pending as VysledekHledani['pending']) : [] };
      } else {
        v = { messages: await d.klient.search(s.misto.account!, s.misto.folder!, text, STRANKA, r) };
      }
      if (d.citacSeznamu.jeAktualni(g)) d.uloz(v);
    } catch (e) {
      if (!d.citacSeznamu.jeAktualni(g)) return;
      if (String((e as Error)?.message ?? e).includes('obdobi-mimo-index')) {
        d.uloz({ messages: [] });
        d.mimoIndex();
      } else d.ukazChybu(e);
    } finally {
      if (d.citacSeznamu.jeAktualni(g)) d.dohledano();
    }
  };
}
