import { poslouchej, vysli } from './most';

// Events between the program's windows (each window runs its own copy of the page).

export const ZNOVU_OTEVRIT = 'korvelin://reopen-inapp';
export const ZNOVU_OTEVRIT_PSANI = 'korvelin://reopen-compose-inapp';
export const OHLASENI_Z_OKNA = 'korvelin://ohlaseni-z-okna';
/** The shell asks a window whether it may close. */
export const UDALOST_ZAVRENI = 'korvelin://close-requested';

export interface MistoZpravy {
  account: string;
  folder: string;
  uid: number;
}

export interface VraceniStitku {
  account: string;
  folder: string;
  polozky: unknown;
}

export interface HlaskaZOkna {
  text: string;
  /** default `success` */
  druh?: 'success' | 'error' | 'info';
  /** default 4000 */
  ms?: number;
  /** undo data of labels a move stripped */
  vratit?: VraceniStitku[];
}

export interface OhlaseniZOkna {
  hlasky: HlaskaZOkna[];
  /** a rule suggestion, with its `account` */
  navrh?: { account: string } & Record<string, unknown>;
}

export const vysliZnovuOtevrit = (m: MistoZpravy) => vysli(ZNOVU_OTEVRIT, m);
export const vysliZnovuOtevritPsani = (m: MistoZpravy) => vysli(ZNOVU_OTEVRIT_PSANI, m);
export const vysliOhlaseni = (o: OhlaseniZOkna) => vysli(OHLASENI_Z_OKNA, o);

export const poslouchejZnovuOtevrit = (f: (m: MistoZpravy) => void) => poslouchej<MistoZpravy>(ZNOVU_OTEVRIT, f);
export const poslouchejZnovuOtevritPsani = (f: (m: MistoZpravy) => void) => poslouchej<MistoZpravy>(ZNOVU_OTEVRIT_PSANI, f);
export const poslouchejOhlaseni = (f: (o: OhlaseniZOkna) => void) => poslouchej<OhlaseniZOkna>(OHLASENI_Z_OKNA, f);
