// A signature that the conversation already carries further down is not added again and again:
// the form notices it and offers to leave the signature out of that thread for good.
import { htmlNaText } from '../core/html_na_text';

const NEJKRATSI = 12;

/** The thread a reply belongs to: the first id of References, else In-Reply-To; null for none. */
export function idVlakna(references: string | null, inReplyTo: string | null): string | null {
  const prvni = /<[^>]*>/.exec(references ?? '');
  const id = (prvni ? prvni[0] : (inReplyTo ?? '')).trim();
  return id || null;
}

const normalizuj = (s: string) => s.replace(/\u00a0/g, ' ').replace(/\s+/g, ' ').trim().toLowerCase();

/** Whether the body (quoted lines included) already holds the signature or its longest line. */
export function podpisVeVlakne(podpisHtml: string, teloText: string): boolean {
  const podpis = normalizuj(htmlNaText(podpisHtml));
  const telo = normalizuj(
    teloText
      .split('\n')
      .map((r) => r.replace(/^(?:\s*>)+/, ''))
      .join('\n'),
  );
  if (podpis.length < NEJKRATSI || !telo) return false;
  if (telo.includes(podpis)) return true;
  const radky = podpisHtml
    .split(/<br\s*\/?>|\r?\n/i)
    .map((r) => normalizuj(htmlNaText(r)))
    .filter((r) => r.length >= NEJKRATSI)
    .sort((a, b) => b.length - a.length);
  return radky.length > 0 && telo.includes(radky[0]);
}

/** The no-signature list with the thread added last; the oldest go beyond 200. */
export function pridejVlakno(seznam: readonly string[], id: string): string[] {
  return [...seznam.filter((x) => x !== id), id].slice(-200);
}
