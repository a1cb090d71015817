// Snippets ("the drawer"): placeholders in double braces, filling them in, and snippets read from files.
import { escapujHtml, textDoBloku } from '../core/html_pomocnici';
import { ocistiHtml } from '../core/ocisteni_html';

export interface Zasoba {
  id: string;
  nazev: string;
  predmet: string;
  telo: string;
  kabatek: string | null;
  zmeneno: number;
}

/** What the compose form and the drawer hand each other. */
export interface VlozenaZasoba {
  predmet: string;
  telo: string;
  kabatek: string | null;
}

export const NAZEV_ZASOBY = 80;
export const PREDMET_ZASOBY = 300;

function nahodne(pocet: number): string {
  const bajty = crypto.getRandomValues(new Uint8Array(pocet));
  return [...bajty].map((b) => (b % 36).toString(36)).join('');
}

/** A fresh record id: prefix, creation time in base 36, eight random base-36 characters. */
export function novyId(predpona: 's' | 'k', ted = Date.now()): string {
  return `${predpona}-${ted.toString(36)}-${nahodne(8)}`;
}

const ZASTUPCE = /\{\{\s*([a-z0-9_]{1,40})\s*\}\}/gi;

/** Distinct placeholder names (lower case) in order of first appearance, subject first. */
export function zastupce(predmet: string, telo: string): string[] {
  const videne = new Set<string>();
  for (const m of `${predmet} ${telo}`.matchAll(ZASTUPCE)) videne.add(m[1].toLowerCase());
  return [...videne];
}

export const popisZastupce = (nazev: string) => nazev.replaceAll('_', ' ');

/** The snippet with its placeholders replaced; values are plain text typed by the user. */
export function vyplnZasobu(z: Pick<Zasoba, 'predmet' | 'telo'>, hodnoty: Record<string, string>): { predmet: string; telo: string } {
  const hodnota = (nazev: string) => hodnoty[nazev.toLowerCase()] ?? '';
  return {
    predmet: z.predmet.replace(ZASTUPCE, (_, n: string) => hodnota(n).replace(/[\r\n]+/g, ' ')),
    telo: z.telo.replace(ZASTUPCE, (_, n: string) => escapujHtml(hodnota(n)).replace(/\r\n|\r|\n/g, '<br>')),
  };
}

export interface NalezenaZasoba {
  nazev: string;
  predmet: string;
  telo: string;
}

const SKRYTO = /display\s*:\s*none/i;
const VYSKA_PRUHU = /(?:^|;)\s*height\s*:\s*([1-8])px/i;
const HORNI_OKRAJ = /border-top\s*:/i;

/** A snippet from an imported file: plain text as a block, HTML reduced to its main cell. */
export function zasobaZeSouboru(nazevSouboru: string, obsah: string): NalezenaZasoba | null {
  const nazev = nazevSouboru.replace(/\.[^.]*$/, '');
  if (!/\.html?$/i.test(nazevSouboru)) {
    return obsah.trim() ? { nazev: nazev.slice(0, NAZEV_ZASOBY), predmet: '', telo: textDoBloku(obsah.trim()) } : null;
  }
  const doc = new DOMParser().parseFromString(obsah, 'text/html');
  for (const p of [...doc.querySelectorAll<HTMLElement>('[style]')]) if (SKRYTO.test(p.getAttribute('style') ?? '')) p.remove();
  const titulek = (doc.title ?? '').replace(/\s+/g, ' ').trim();
  const bunky = [...doc.querySelectorAll('td, th')];
  const pruh = bunky.find((b) => VYSKA_PRUHU.test(b.getAttribute('style') ?? '')) ?? null;
  const tabulka = pruh?.closest('table') ?? doc.querySelector('table');
  let hlavni: Element | null = null;
  if (tabulka) {
    const radky = [...tabulka.rows];
    const kandidati = radky
      .map((r) => r.cells[0])
      .filter((b): b is HTMLTableCellElement => !!b && b !== pruh && !b.querySelector('img'))
      .filter((b) => !HORNI_OKRAJ.test(b.getAttribute('style') ?? '') && ![...b.querySelectorAll('[style]')].some((p) => HORNI_OKRAJ.test(p.getAttribute('style') ?? '')));
    for (const b of kandidati) if (!hlavni || (b.textContent ?? '').trim().length > (hlavni.textContent ?? '').trim().length) hlavni = b;
  }
  const telo = ocistiHtml((hlavni ?? doc.body)?.innerHTML ?? '');
  const text = new DOMParser().parseFromString(telo, 'text/html').body.textContent ?? '';
  if (!text.trim()) return null;
  return { nazev: (titulek || nazev).slice(0, NAZEV_ZASOBY), predmet: titulek, telo };
}
