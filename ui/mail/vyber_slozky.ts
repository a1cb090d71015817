// The folder picker's lists: recent targets, the filtered list and the visible part of the tree;
// and the recent targets the main view keeps per account.
import type { Slozka } from '../core/klient/typy';
import { t } from '../look/texty';
import { volby } from '../core/volby.svelte';

export const ODDELOVAC_UCTU = '\u0001';
export const NEJVIC_NEDAVNYCH = 8;

export interface CiziUcet {
  id: string;
  nazev: string;
  styl: string;
  slozky: Slozka[] | null;
}

export interface RadekVyberu {
  slozka: Slozka;
  /** null for the current account */
  ucet: CiziUcet | null;
  uroven: number;
  maDeti: boolean;
}

const ZVLASTNI: Record<string, string> = {
  sent: 'folders.sent',
  drafts: 'folders.drafts',
  junk: 'folders.junk',
  trash: 'folders.trash',
  archive: 'folders.archive',
};

export function druhSlozky(s: Slozka): string | null {
  if (s.path.toUpperCase() === 'INBOX') return 'inbox';
  const u = String(s.specialUse ?? '').replace(/^\\/, '').toLowerCase();
  return u in ZVLASTNI ? u : null;
}

export function nazevSlozky(s: Slozka): string {
  const druh = druhSlozky(s);
  if (druh === 'inbox') return t('folders.inbox');
  if (druh) return t(ZVLASTNI[druh] as 'folders.sent');
  return s.name || s.path;
}

export const klicCile = (ucet: string | null, cesta: string) => (ucet === null ? cesta : `${ODDELOVAC_UCTU}${ucet}${ODDELOVAC_UCTU}${cesta}`);

export function rozeberCil(klic: string): { ucet: string | null; cesta: string } | null {
  if (!klic.startsWith(ODDELOVAC_UCTU)) return klic ? { ucet: null, cesta: klic } : null;
  const i = klic.indexOf(ODDELOVAC_UCTU, 1);
  if (i < 2 || i === klic.length - 1) return null;
  return { ucet: klic.slice(1, i), cesta: klic.slice(i + 1) };
}

const rodic = (s: Slozka) => (s.delimiter && s.path.includes(s.delimiter) ? s.path.slice(0, s.path.lastIndexOf(s.delimiter)) : null);
const uroven = (s: Slozka) => (s.delimiter ? s.path.split(s.delimiter).length - 1 : 0);

/** The recent section: the fresh folder first, then up to five others; the excluded and unknown ones skipped. */
export function nedavneCile(recent: readonly string[], fresh: string | null, folders: readonly Slozka[], exclude: string | null, ucty: readonly CiziUcet[]): RadekVyberu[] {
  const klice = fresh && !recent.includes(fresh) ? [fresh, ...recent] : [...recent];
  const radky: RadekVyberu[] = [];
  let ostatnich = 0;
  for (const k of klice) {
    const c = rozeberCil(k);
    if (!c) continue;
    if (c.ucet === null && c.cesta === exclude) continue;
    const ucet = c.ucet === null ? null : ucty.find((u) => u.id === c.ucet) ?? null;
    if (c.ucet !== null && !ucet) continue;
    const slozka = (ucet ? ucet.slozky ?? [] : folders).find((s) => s.path === c.cesta);
    if (!slozka) continue;
    const jeFresh = c.ucet === null && c.cesta === fresh;
    if (!jeFresh) {
      if (ostatnich >= 5) continue;
      ostatnich++;
    }
    const radek = { slozka, ucet, uroven: 0, maDeti: false };
    if (jeFresh) radky.unshift(radek);
    else radky.push(radek);
  }
  return radky;
}

/** Flat matches of the filter by display name or path, own folders first, then each loaded account's. */
export function filtruj(filtr: string, folders: readonly Slozka[], ucty: readonly CiziUcet[]): RadekVyberu[] {
  const f = filtr.trim().toLowerCase();
  const sedi = (s: Slozka) => nazevSlozky(s).toLowerCase().includes(f) || s.path.toLowerCase().includes(f);
  const radky: RadekVyberu[] = folders.filter(sedi).map((slozka) => ({ slozka, ucet: null, uroven: 0, maDeti: false }));
  for (const u of ucty) for (const slozka of (u.slozky ?? []).filter(sedi)) radky.push({ slozka, ucet: u, uroven: 0, maDeti: false });
  return radky;
}

/** Folders whose ancestors are all expanded: top level open unless collapsed, deeper closed unless opened. */
export function viditelnyStrom(folders: readonly Slozka[], ucet: CiziUcet | null, rozbalene: ReadonlySet<string>, sbalene: ReadonlySet<string>): RadekVyberu[] {
  const cesty = new Set(folders.map((s) => s.path));
  const predpona = ucet ? klicCile(ucet.id, '') : '';
  const otevrena = (cesta: string, u: number) => (u === 0 ? !sbalene.has(predpona + cesta) : rozbalene.has(predpona + cesta));
  const slozkaPodle = new Map(folders.map((s) => [s.path, s]));
  const radky: RadekVyberu[] = [];
  for (const s of folders) {
    let r = rodic(s);
    let videt = true;
    while (r !== null && cesty.has(r)) {
      const rs = slozkaPodle.get(r)!;
      if (!otevrena(r, uroven(rs))) {
        videt = false;
        break;
      }
      r = rodic(rs);
    }
    if (!videt) continue;
    const maDeti = folders.some((x) => x !== s && rodic(x) === s.path);
    radky.push({ slozka: s, ucet, uroven: uroven(s), maDeti });
  }
  return radky;
}

export function jeOtevrena(radek: RadekVyberu, rozbalene: ReadonlySet<string>, sbalene: ReadonlySet<string>): boolean {
  const k = klicCile(radek.ucet?.id ?? null, radek.slozka.path);
  return radek.uroven === 0 ? !sbalene.has(k) : rozbalene.has(k);
}

/** A used target heads the account's list (an equal key further back goes) and the list keeps eight. */
export function zaznamenejCil(seznam: readonly string[], klic: string): string[] {
  return [klic, ...seznam.filter((k) => k !== klic)].slice(0, NEJVIC_NEDAVNYCH);
}

/** Stored JSON of account → list; anything unreadable counts as empty. */
export function prectiNedavne(text: string | null): Record<string, string[]> {
  try {
    const v = JSON.parse(text ?? '');
    if (!v || typeof v !== 'object' || Array.isArray(v)) return {};
    const vysledek: Record<string, string[]> = {};
    for (const [k, s] of Object.entries(v)) if (Array.isArray(s)) vysledek[k] = s.filter((x): x is string => typeof x === 'string').slice(0, NEJVIC_NEDAVNYCH);
    return vysledek;
  } catch {
    return {};
  }
}

/**
 * A folder of `ucet` now lives at `na`: its own list and the other accounts' keys naming it follow,
 * so the picker neither drops the entry nor offers a path that is gone.
 */
export function prejmenujCil(vse: Readonly<Record<string, readonly string[]>>, ucet: string, z: string, na: string): Record<string, string[]> {
  const vysledek: Record<string, string[]> = {};
  for (const [u, seznam] of Object.entries(vse)) {
    const stary = u === ucet ? z : klicCile(ucet, z);
    const novy = u === ucet ? na : klicCile(ucet, na);
    if (!seznam.includes(stary)) {
      vysledek[u] = [...seznam];
      continue;
    }
    const nahrazeno = seznam.map((k) => (k === stary ? novy : k));
    vysledek[u] = nahrazeno.filter((k, i) => nahrazeno.indexOf(k) === i);
  }
  return vysledek;
}

/** A folder just created leads the picker of its account until it is used once. */
export function zapisCerstvou(ucet: string, cesta: string): void {
  volby.freshFolder.hodnota = { ...volby.freshFolder.hodnota, [ucet]: cesta };
}

/** The stored recent and fresh folders follow a renamed or moved folder. */
export function prejmenujVNedavnych(ucet: string, z: string, na: string): void {
  volby.recentMoves.hodnota = prejmenujCil(prectiNedavne(JSON.stringify(volby.recentMoves.hodnota)), ucet, z, na);
  if (volby.freshFolder.hodnota[ucet] === z) zapisCerstvou(ucet, na);
}
