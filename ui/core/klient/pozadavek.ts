import { adresaSKlicem, posliMotoru, zeptejSeMotoru } from '../spojeni_motoru';

// Wire conventions shared by all members: query values percent-encoded, identifiers in paths
// percent-encoded, JSON bodies with `Content-Type` "application/json" unless a member sends a
// JSON text without one.

export type HodnotaDotazu = string | number | boolean | null | undefined;
export type Dotaz = Record<string, HodnotaDotazu>;

/** `?a=1&b=2` in the given order, leaving out undefined and null values. */
export function dotaz(hodnoty: Dotaz = {}): string {
  const casti: string[] = [];
  for (const [k, v] of Object.entries(hodnoty)) {
    if (v === undefined || v === null) continue;
    casti.push(`${k}=${encodeURIComponent(String(v))}`);
  }
  return casti.length ? `?${casti.join('&')}` : '';
}

/** A path segment made of an identifier. */
export const seg = (id: string | number): string => encodeURIComponent(String(id));

export const get = <T>(cesta: string, q?: Dotaz): Promise<T> => zeptejSeMotoru<T>(cesta + dotaz(q));

export const post = <T>(cesta: string, telo: unknown = {}, q?: Dotaz): Promise<T> => posliMotoru<T>(cesta + dotaz(q), telo);

export function pozadavekJson<T>(metoda: string, cesta: string, telo: unknown, volby: RequestInit = {}): Promise<T> {
  const hlavicky = new Headers(volby.headers);
  hlavicky.set('Content-Type', 'application/json');
  return zeptejSeMotoru<T>(cesta, { ...volby, method: metoda, headers: hlavicky, body: JSON.stringify(telo) });
}

export const put = <T>(cesta: string, telo: unknown, q?: Dotaz): Promise<T> => pozadavekJson<T>('PUT', cesta + dotaz(q), telo);

export const smaz = <T>(cesta: string, q?: Dotaz): Promise<T> => zeptejSeMotoru<T>(cesta + dotaz(q), { method: 'DELETE' });

/** POST of a JSON text without a content type: the fetch labels it plain text. */
export const postText = <T>(cesta: string, telo: unknown, q?: Dotaz): Promise<T> =>
  zeptejSeMotoru<T>(cesta + dotaz(q), { method: 'POST', body: JSON.stringify(telo) });

/** An address for an element source or a download, carrying the key. */
export const url = (cesta: string, q?: Dotaz): string => adresaSKlicem(cesta + dotaz(q));

export interface Rozsah {
  od?: number | null;
  do?: number | null;
}

/** The date-range suffix of the search members: only the non-null ends. */
export const rozsah = (r?: Rozsah | null): Dotaz => ({ od: r?.od ?? undefined, do: r?.do ?? undefined });

/** Inner attachment indexes, joined by `.`; left out when there are none. */
export const vnorenaDotaz = (nested?: readonly number[] | null): string | undefined =>
  nested && nested.length ? nested.join('.') : undefined;

/**
 * An attachment address from the list of indexes, outermost message first: the first goes into
 * `index`, the rest into `vnorena`.
 */
export function adresaPrilohy(cesta: readonly number[]): { index: number; nested: number[] } {
  return { index: cesta[0] ?? 0, nested: cesta.slice(1) };
}

/** Whether an attachment is itself a message (opened as an attached-message panel). */
export function jePrilozenaZprava(p: { contentType?: string | null; filename?: string | null }): boolean {
  const typ = (p.contentType ?? '').split(';')[0].trim().toLowerCase();
  return typ === 'message/rfc822' || typ === 'message/global' || /\.eml$/i.test(p.filename ?? '');
}
