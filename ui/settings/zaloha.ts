// Backup progress and the settings file: what the backup tab shows and when it may send.

export const NEJKRATSI_HESLO = 10;

/** B, whole kB, MB with one decimal, numbers written the interface language's way. */
export function velikostText(bajty: number, jazyk = 'cs'): string {
  const cislo = (n: number, desetin: number) =>
    new Intl.NumberFormat(jazyk, { minimumFractionDigits: desetin, maximumFractionDigits: desetin }).format(n);
  if (bajty < 1024) return `${cislo(bajty, 0)} B`;
  if (bajty < 1_048_576) return `${cislo(bajty / 1024, 0)} kB`;
  return `${cislo(bajty / 1_048_576, 1)} MB`;
}

/** "korvelin-nastaveni-" and the UTC date. */
export function nazevSouboruNastaveni(ted: Date): string {
  return `korvelin-nastaveni-${ted.toISOString().slice(0, 10)}.kvln`;
}

export const FILTRY_ULOZENI = [{ name: 'korvelino', extensions: ['kvln'] }];
export const FILTRY_OTEVRENI = [{ name: 'korvelino', extensions: ['kvln', 'json'] }];

/** Why the export may not be sent yet (a text key), or null. */
export function chybaHeslaExportu(heslo: string): 'prenos.passwordMissing' | 'prenos.passwordShort' | null {
  if (!heslo) return 'prenos.passwordMissing';
  if ([...heslo].length < NEJKRATSI_HESLO) return 'prenos.passwordShort';
  return null;
}

const SLOVA_CHYB: Record<string, string> = {
  cizi: 'prenos.foreign',
  novejsi: 'prenos.newer',
  prazdny: 'prenos.empty',
  nelzeCist: 'prenos.unreadable',
  pozmeneny: 'prenos.tampered',
  spatneHeslo: 'prenos.wrongPassword',
  chybiHeslo: 'prenos.needPassword',
};

/** The text key of a known error word, else the word itself to be shown as it is. */
export function chybaPrenosu(slovo: string): { klic: string } | { text: string } {
  return slovo in SLOVA_CHYB ? { klic: SLOVA_CHYB[slovo]! } : { text: slovo };
}

export interface StavZalohy {
  bezi?: boolean;
  balim?: boolean;
  hotovo?: number;
  celkem?: number;
  slozka?: string;
  ucetPopis?: string;
  konec?: unknown;
  zastaveno?: boolean;
  ulozeno?: number;
  slozkaZalohy?: string;
  cil?: string;
  archivy?: string[];
  archiv?: string;
  chyba?: string | null;
  chyby?: string[];
}

/** The running line: a text key with its values. */
export function textBehu(s: StavZalohy): { klic: string; hodnoty: Record<string, string | number> } {
  const n = s.hotovo ?? 0;
  const z = s.celkem ?? 0;
  if (s.balim) return { klic: 'backup.zipping', hodnoty: { n, z } };
  if (!z) return { klic: 'backup.counting', hodnoty: {} };
  return { klic: 'backup.running', hodnoty: { n, z, folder: s.slozka ?? '' } };
}

export function procentoZalohy(s: StavZalohy): number {
  const z = s.celkem ?? 0;
  return z > 0 ? Math.min(100, ((s.hotovo ?? 0) / z) * 100) : 0;
}

export const jmenoSouboru = (cesta: string) => cesta.split(/[\\/]/).pop() ?? cesta;

export interface NahledPrenosu {
  chyba?: string | null;
  shrnuti?: Partial<Record<'ucty' | 'pravidla' | 'stitky' | 'volby' | 'datovky' | 'kalendar' | 'kontakty' | 'kabatky' | 'suplik', number>> & {
    hesla?: boolean;
  };
  plan?: { adresa: string; server?: string; jeTu?: boolean; dosavadniServer?: string }[];
}

/** The lines of the import's result, each a text key with values; the zero ones are left out. */
export function textVysledkuPrenosu(v: Record<string, unknown>): [string, Record<string, unknown>][] {
  const n = (k: string) => Number(v[k]) || 0;
  const radky: [string, Record<string, unknown>][] = [
    ['prenos.done', { pridane: n('uctyPridane'), pravidla: n('pravidla'), stitky: n('stitky') }],
  ];
  const volitelne: [string, string, string][] = [
    ['prenos.doneBoxes', 'datovkyPridane', 'datovky'],
    ['prenos.doneEvents', 'udalostiPridane', 'udalosti'],
    ['prenos.doneContacts', 'kontaktyPridane', 'kontakty'],
    ['prenos.updated', 'uctyAktualizovane', 'n'],
    ['prenos.skipped', 'uctyPreskocene', 'n'],
    ['prenos.notCreated', 'uctyNezalozene', 'n'],
    ['prenos.signingNotMoved', 'podpisyNeprenesene', 'n'],
  ];
  for (const [klic, pole, jmeno] of volitelne.slice(0, 3)) if (n(pole)) radky.push([klic, { [jmeno]: n(pole) }]);
  if (n('kabatky') || n('suplik')) radky.push(['prenos.doneDress', {}]);
  for (const [klic, pole, jmeno] of volitelne.slice(3)) if (n(pole)) radky.push([klic, { [jmeno]: n(pole) }]);
  radky.push(['prenos.restart', {}]);
  return radky;
}
