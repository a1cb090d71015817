// Version check, update policy and the install sequence. The version file comes straight from
// our web site; the package itself is fetched, verified and installed by the framework's updater.

export const BEZICI_VERZE = '1.7.1';
export const ADRESA_VERZE = 'https://lumeka.cz/korvelin/verze.json';

export type Rezim = 'oznamit' | 'zeptat' | 'samo';
export type Interval = 'manual' | 'daily' | 'weekly' | 'monthly';
export type Druh = 'vlastni' | 'spravovana';
export type Tvar = 'nsis' | 'msi' | 'deb' | 'appimage' | 'rpm' | 'neznamy';
export type Rozhodnuti = 'nic' | 'oznamit' | 'zeptat' | 'instalovat';

/** What the shell says about this installation: who manages it, its package form, and whether we may. */
export interface Instalace {
  druh: Druh;
  tvar: Tvar;
  prava: boolean;
}

export interface ZaznamVerze {
  version: string;
  released: string;
  download: string;
  downloadMsi: string;
  downloadDeb: string;
  downloadAppImage: string;
  notes: string;
  newer: boolean;
}

export type Prubeh =
  | { stav: 'stahuji'; staženo: number; celkem: number }
  | { stav: 'instaluji' }
  | { stav: 'hotovo' }
  | { stav: 'chyba'; chyba: string };

function kusy(v: string): number[] {
  let s = v.trim();
  if (s.startsWith('v') || s.startsWith('V')) s = s.slice(1);
  return s.split(/[.\-+]/).map((k) => (/^\d+$/.test(k) ? Number(k) : 0));
}

/** Piece by piece; a missing or non-numeric piece counts as 0. */
export function jeNovejsi(a: string, b: string): boolean {
  const x = kusy(a);
  const y = kusy(b);
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    const p = x[i] ?? 0;
    const q = y[i] ?? 0;
    if (p !== q) return p > q;
  }
  return false;
}

const POLE: Record<Exclude<keyof ZaznamVerze, 'newer'>, string[]> = {
  version: ['version', 'verze'],
  released: ['released', 'vydano', 'vydáno'],
  download: ['download', 'ke-stazeni', 'keStazeni'],
  downloadMsi: ['download_msi', 'downloadMsi'],
  downloadDeb: ['download_deb', 'downloadDeb'],
  downloadAppImage: ['download_appimage', 'downloadAppImage'],
  notes: ['notes', 'poznamka', 'poznámka'],
};

/** The record, or null without a version. */
export function ctiZaznamVerze(data: unknown, bezici: string): ZaznamVerze | null {
  if (!data || typeof data !== 'object') return null;
  const o = data as Record<string, unknown>;
  const prvni = (jmena: string[]) => {
    for (const j of jmena) {
      const v = o[j];
      if (typeof v === 'string' && v.trim()) return v.trim();
    }
    return '';
  };
  const z = Object.fromEntries(Object.entries(POLE).map(([k, jmena]) => [k, prvni(jmena)])) as Omit<ZaznamVerze, 'newer'>;
  if (!z.version) return null;
  return { ...z, newer: jeNovejsi(z.version, bezici) };
}

export interface ZavislostiKontroly {
  fetch: typeof fetch;
  idInstalace: () => Promise<string>;
  ulozCasKontroly: (ms: number) => void;
  ted: () => number;
}

export async function zjistiVerzi(bezici: string, z: ZavislostiKontroly): Promise<ZaznamVerze> {
  const adresa = new URL(ADRESA_VERZE);
  adresa.searchParams.set('t', String(z.ted()));
  adresa.searchParams.set('v', bezici);
  adresa.searchParams.set('id', await z.idInstalace());
  const odpoved = await z.fetch(adresa.href, { cache: 'no-store' });
  if (!odpoved.ok) throw new Error(`HTTP ${odpoved.status}`);
  let data: unknown = null;
  try {
    data = await odpoved.json();
  } catch {
    /* not JSON: the same as a file without a version */
  }
  const zaznam = ctiZaznamVerze(data, bezici);
  if (!zaznam) throw new Error('neznámý formát');
  z.ulozCasKontroly(z.ted());
  return zaznam;
}

const DEN = 86_400_000;
const INTERVALY: Record<Exclude<Interval, 'manual'>, number> = { daily: DEN, weekly: 7 * DEN, monthly: 30 * DEN };

export function jeCasKontroly(ted: number, every: Interval, lastCheck: number): boolean {
  if (every === 'manual') return false;
  return ted - lastCheck >= INTERVALY[every];
}

export function coDelat(newer: boolean, rezim: Rezim, druh: Druh, prava: boolean): Rozhodnuti {
  if (!newer) return 'nic';
  if (druh === 'spravovana') return !prava || rezim === 'oznamit' ? 'oznamit' : 'zeptat';
  return rezim === 'oznamit' ? 'oznamit' : rezim === 'samo' ? 'instalovat' : 'zeptat';
}

export function nabizeneRezimy(druh: Druh, prava: boolean): Rezim[] {
  if (druh === 'vlastni') return ['oznamit', 'zeptat', 'samo'];
  return prava ? ['oznamit', 'zeptat'] : [];
}

export function ucinnyRezim(rezim: Rezim, druh: Druh): Rezim {
  return rezim === 'samo' && druh === 'spravovana' ? 'zeptat' : rezim;
}

/** A copy from the system's package manager is updated with the system, never by itself. */
export function odSpravceBalicku(tvar: Tvar): boolean {
  return tvar === 'deb' || tvar === 'rpm';
}

export function muzeInstalovat(druh: Druh, prava: boolean, tvar: Tvar): boolean {
  return !odSpravceBalicku(tvar) && (druh === 'vlastni' || prava);
}

export function odkazKeStazeni(z: ZaznamVerze, tvar: Tvar): string {
  switch (tvar) {
    case 'deb':
      return z.downloadDeb;
    case 'appimage':
      return z.downloadAppImage;
    case 'rpm':
      return '';
    case 'msi':
      return z.downloadMsi;
    default:
      return z.download;
  }
}

export function tvarZOdpovedi(v: unknown): Tvar {
  const znane: Tvar[] = ['nsis', 'msi', 'deb', 'appimage', 'rpm'];
  return znane.includes(v as Tvar) ? (v as Tvar) : 'neznamy';
}

const MIB = 1_048_576;
const mb = (b: number) => (b / MIB).toFixed(1);

/** The progress line: a text key with its values, or the error itself. */
export function textPrubehu(p: Prubeh): { klic: string; hodnoty?: Record<string, string> } | { chyba: string } {
  switch (p.stav) {
    case 'instaluji':
      return { klic: 'about.installing' };
    case 'hotovo':
      return { klic: 'about.installed' };
    case 'chyba':
      return { chyba: p.chyba };
    default:
      return p.celkem > 0
        ? { klic: 'about.downloading', hodnoty: { a: mb(p.staženo), b: mb(p.celkem) } }
        : { klic: 'about.downloadingNoSize' };
  }
}

export function lzeSpustitInstalaci(p: Prubeh | null): boolean {
  return p === null || p.stav === 'chyba';
}

export interface UdalostUpdateru {
  event: 'Started' | 'Progress' | 'Finished';
  data?: { contentLength?: number; chunkLength?: number };
}

export interface ZavislostiInstalace {
  veShellu: boolean;
  prikaz: <T>(nazev: string, args?: Record<string, unknown>) => Promise<T>;
  poslouchej: (udalost: string, obsluha: (u: UdalostUpdateru) => void) => () => void;
  zastavMotor: () => Promise<unknown>;
  spustMotorZnovu: () => Promise<unknown>;
  restartuj: () => Promise<unknown>;
}

/**
 * Download (verified by the updater before anything is written), stop the engine, install; the
 * engine is started again when installing fails, and the program restarts when it succeeded.
 */
export async function nainstalujAktualizaci(naPrubeh: (p: Prubeh) => void, z: ZavislostiInstalace): Promise<void> {
  if (!z.veShellu) throw new Error('aktualizace jde jen z nainstalované appky');
  const nalezeno = await z.prikaz<{ version: string } | null>('plugin:updater|check');
  if (!nalezeno) throw new Error('žádná novější verze');
  let celkem = 0;
  let stazeno = 0;
  const odhlas = z.poslouchej('updater://progress', (u) => {
    if (u.event === 'Started') {
      celkem = Number(u.data?.contentLength) || 0;
      stazeno = 0;
      naPrubeh({ stav: 'stahuji', staženo: 0, celkem });
    } else if (u.event === 'Progress') {
      stazeno += Number(u.data?.chunkLength) || 0;
      naPrubeh({ stav: 'stahuji', staženo: stazeno, celkem });
    } else if (u.event === 'Finished') {
      naPrubeh({ stav: 'instaluji' });
    }
  });
  try {
    await z.prikaz('plugin:updater|download');
  } finally {
    odhlas();
  }
  try {
    await z.zastavMotor();
  } catch {
    /* the install goes on; a running engine only delays the swap */
  }
  try {
    await z.prikaz('plugin:updater|install');
  } catch (e) {
    await z.spustMotorZnovu().catch(() => {});
    throw e;
  }
  naPrubeh({ stav: 'hotovo' });
  await z.restartuj();
}
