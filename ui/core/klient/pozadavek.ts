import { zeptejSeMotoru } from '../spojeni_motoru';

/** PUT, DELETE or POST with a JSON body and `Content-Type` "application/json". */
export function pozadavekJson<T>(metoda: string, cesta: string, telo: unknown, volby: RequestInit = {}): Promise<T> {
  const hlavicky = new Headers(volby.headers);
  hlavicky.set('Content-Type', 'application/json');
  return zeptejSeMotoru<T>(cesta, { ...volby, method: metoda, headers: hlavicky, body: JSON.stringify(telo) });
}

/** POST of a JSON text without a content type (the fetch labels it plain text). */
export function posliText<T>(cesta: string, telo: unknown): Promise<T> {
  return zeptejSeMotoru<T>(cesta, { method: 'POST', body: JSON.stringify(telo) });
}

/** Builds `?a=1&b=2` from the given values, leaving out undefined and null ones. */
export function dotaz(hodnoty: Record<string, string | number | boolean | null | undefined>): string {
  const casti: string[] = [];
  for (const [k, v] of Object.entries(hodnoty)) {
    if (v === undefined || v === null) continue;
    casti.push(`${k}=${encodeURIComponent(String(v))}`);
  }
  return casti.length ? `?${casti.join('&')}` : '';
}
