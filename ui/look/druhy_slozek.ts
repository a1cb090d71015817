// Folder kinds, display names, path helpers, the folder filter and size texts, used wherever the
// interface shows a folder.
import { t } from './texty';

export type DruhSlozky = 'inbox' | 'sent' | 'drafts' | 'junk' | 'trash' | 'archive' | 'snoozed' | 'normal';

export interface SlozkaProDruh {
  path: string;
  name: string;
  specialUse?: string | null;
  odkladaci?: boolean;
  delimiter?: string | null;
}

const PODLE_UZITI: Record<string, DruhSlozky> = {
  '\\sent': 'sent',
  '\\drafts': 'drafts',
  '\\junk': 'junk',
  '\\trash': 'trash',
  '\\archive': 'archive',
};

const PODLE_JMENA: Record<string, DruhSlozky> = {
  sent: 'sent',
  'sent items': 'sent',
  drafts: 'drafts',
  junk: 'junk',
  trash: 'trash',
  archive: 'archive',
  archives: 'archive',
};

const JMENA_ODKLADANI = new Set(['snoozed', 'odlozene', 'odložené']);

export function jeJmenoOdkladani(nazev: string): boolean {
  return JMENA_ODKLADANI.has(nazev.trim().toLowerCase().normalize('NFC'));
}

export function druhSlozky(s: SlozkaProDruh): DruhSlozky {
  const uziti = (s.specialUse ?? '').toLowerCase();
  if (s.path.toUpperCase() === 'INBOX' || uziti === '\\inbox') return 'inbox';
  if (PODLE_UZITI[uziti]) return PODLE_UZITI[uziti];
  const jmeno = (s.name ?? '').trim().toLowerCase();
  if (jeJmenoOdkladani(jmeno)) return s.odkladaci === false ? 'normal' : 'snoozed';
  return PODLE_JMENA[jmeno] ?? 'normal';
}

export function nazevSlozky(s: SlozkaProDruh): string {
  const druh = druhSlozky(s);
  return druh === 'normal' ? s.name : t(`folders.${druh}`);
}

const oddelovac = (s: { delimiter?: string | null }) => s.delimiter || '.';

/** The parent path, or null for a top-level folder. */
export function rodic(s: { path: string; delimiter?: string | null }): string | null {
  const i = s.path.lastIndexOf(oddelovac(s));
  return i >= 1 ? s.path.slice(0, i) : null;
}

/** Every ancestor path, nearest first. */
export function predkove(s: { path: string; delimiter?: string | null }): string[] {
  const vysledek: string[] = [];
  let r = rodic(s);
  while (r) {
    vysledek.push(r);
    r = rodic({ path: r, delimiter: s.delimiter });
  }
  return vysledek;
}

/** Display names of the ancestors present in the list, outermost first, at most `n`. */
export function drobecky(s: SlozkaProDruh, vsechny: readonly SlozkaProDruh[], n = Infinity): string {
  const podleCesty = new Map(vsechny.map((x) => [x.path, x]));
  const jmena: string[] = [];
  for (const cesta of predkove(s)) {
    const x = podleCesty.get(cesta);
    if (!x || jmena.length >= n) break;
    jmena.unshift(nazevSlozky(x));
  }
  return jmena.join(' › ');
}

export function plnyNazev(s: SlozkaProDruh, vsechny: readonly SlozkaProDruh[]): string {
  const cesta = drobecky(s, vsechny);
  return cesta ? `${cesta} › ${nazevSlozky(s)}` : nazevSlozky(s);
}

/** Whether folder A may be moved under folder B. */
export function lzePresunout(a: SlozkaProDruh | null | undefined, b: SlozkaProDruh | null | undefined): boolean {
  if (!a || !b || a.path === b.path) return false;
  if (b.path.startsWith(a.path + oddelovac(a))) return false;
  return rodic(a) !== b.path;
}

export function novaCestaPod(a: SlozkaProDruh, b: SlozkaProDruh): string {
  const d = oddelovac(a);
  const posledni = a.path.slice(a.path.lastIndexOf(d) + 1);
  return b.path + oddelovac(b) + posledni;
}

const slozeny = (text: string) => text.toLowerCase().normalize('NFD').replace(/\p{M}/gu, '');

/** The folders whose display name or path contains the text, diacritics ignored; null = no filter. */
export function filtrujSlozky<T extends SlozkaProDruh>(slozky: readonly T[], text: string): T[] | null {
  const hledam = slozeny(text.trim());
  if (!hledam) return null;
  return slozky.filter((s) => slozeny(nazevSlozky(s)).includes(hledam) || slozeny(s.path).includes(hledam));
}

/** The filter field shows only for long lists. */
export const FILTR_OD = 21;

const MB = 1_048_576;

/** The space a folder takes, as shown beside it. */
export function velikostText(bytes: number, lokal = 'en'): string {
  const jedno = new Intl.NumberFormat(lokal, { minimumFractionDigits: 1, maximumFractionDigits: 1 });
  const cele = new Intl.NumberFormat(lokal, { maximumFractionDigits: 0 });
  if (bytes >= 1024 * MB) return `${jedno.format(bytes / (1024 * MB))} GB`;
  if (bytes >= 10 * MB) return `${cele.format(Math.round(bytes / MB))} MB`;
  if (bytes >= MB) return `${jedno.format(bytes / MB)} MB`;
  return `${cele.format(Math.max(1, Math.round(bytes / 1024)))} kB`;
}
