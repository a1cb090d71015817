// Translating the text being written: which targets the local model offers, and how the
// translation is joined with the untranslated wording.
import { nazevJazyka } from '../core/jazyky';

export interface PohonPrekladu {
  klic: string;
  pripraven?: boolean;
  prekladac?: boolean;
  smery?: string[];
}

export interface StavPrekladu {
  kDispozici?: boolean;
  zapnuto?: boolean;
  pohony?: PohonPrekladu[];
}

/** The local model's engine when it can translate now; the built-in one is not for outgoing mail. */
export function pohonPsani(stav: StavPrekladu | null): PohonPrekladu | null {
  const p = stav?.pohony?.find((x) => x.klic === 'ollama');
  return p && p.pripraven && p.prekladac ? p : null;
}

/** The compose form offers translating only when the engine could do it now. */
export function prekladNabidnut(stav: StavPrekladu | null): boolean {
  return !!stav && stav.kDispozici === true && stav.zapnuto !== false && pohonPsani(stav) !== null;
}

/** Target languages from the source, sorted by their names in the interface language. */
export function ciloveJazyky(smery: readonly string[], zdroj: string, jazyk: string): string[] {
  const cile = new Set(smery.filter((s) => s.length === 4 && s.slice(0, 2) === zdroj).map((s) => s.slice(2)));
  return [...cile].sort((a, b) => nazevJazyka(a, jazyk).localeCompare(nazevJazyka(b, jazyk), jazyk));
}

/** The new text and the quoted rest (from the quote marker on). */
export function rozdelNaNoveACitaci(text: string, znacka: string): { nove: string; zbytek: string } {
  const i = znacka ? text.indexOf(znacka) : -1;
  return i < 0 ? { nove: text, zbytek: '' } : { nove: text.slice(0, i), zbytek: text.slice(i) };
}

/** The translated subject with the original in brackets when that still fits 78 characters. */
export function predmetSPuvodnim(preklad: string, puvodni: string): string {
  const [p, o] = [preklad.trim(), puvodni.trim()];
  if (!p) return o;
  if (!o) return p;
  if (p.toLowerCase() === o.toLowerCase()) return p;
  const oba = `${p} [${o}]`;
  return oba.length <= 78 ? oba : p;
}

/** The translation, and with `priloz` the untranslated wording below it. */
export function textSPuvodnim(preklad: string, puvodni: string, priloz: boolean, nadpis: string): string {
  const p = preklad.replace(/\s+$/, '');
  if (!priloz || !puvodni.trim()) return p;
  return `${p}\n\n--\n${nadpis}\n\n${puvodni.trim()}`;
}

/** The form's new text after applying: the returned text before the unchanged quoted rest. */
export function sZbytkem(novy: string, zbytek: string): string {
  return zbytek ? `${novy}\n\n${zbytek}` : novy;
}
