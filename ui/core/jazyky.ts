// The six interface languages, their own names and locale tags, and how the effective
// language follows from the stored choice and the browser.

export const JAZYKY = ['en', 'cs', 'es', 'uk', 'de', 'sk'] as const;
export type Jazyk = (typeof JAZYKY)[number];
export type VolbaJazyka = Jazyk | 'system';

/** Own-name labels, in the order of the language buttons. */
export const NAZVY_JAZYKU: Record<Jazyk, string> = {
  en: 'English',
  cs: 'Čeština',
  es: 'Español',
  uk: 'Українська',
  de: 'Deutsch',
  sk: 'Slovenčina',
};

/** Locale tags for dates, times and numbers. */
export const LOKALY: Record<Jazyk, string> = {
  en: 'en-GB',
  cs: 'cs-CZ',
  es: 'es-ES',
  uk: 'uk-UA',
  de: 'de-DE',
  sk: 'sk-SK',
};

/** Local-storage key of the choice: the braces are part of the key, never filled in. */
export const KLIC_JAZYKA = '{brand}.locale';

export function jeJazyk(x: unknown): x is Jazyk {
  return typeof x === 'string' && (JAZYKY as readonly string[]).includes(x);
}

/** Stored choice first, then the browser language up to its first '-', else English. */
export function urciJazyk(ulozena: string | null | undefined, prohlizec: string | null | undefined): Jazyk {
  if (jeJazyk(ulozena)) return ulozena;
  const zakladni = (prohlizec ?? '').toLowerCase().split('-')[0];
  return jeJazyk(zakladni) ? zakladni : 'en';
}

// Languages whose users live with the Czech and Slovak state systems.
const JAZYKY_DATOVEK: readonly Jazyk[] = ['cs', 'uk', 'sk'];
const JAZYKY_KONTAKTU_Z_ICO: readonly Jazyk[] = ['cs', 'uk', 'sk'];

/** Data boxes are on by default in these languages (unless the user set the preference). */
export function datovkyPodleJazyka(jazyk: Jazyk): boolean {
  return JAZYKY_DATOVEK.includes(jazyk);
}

/** The new-contact button offers creation from a company ID number in these languages. */
export function kontaktZIcoPodleJazyka(jazyk: Jazyk): boolean {
  return JAZYKY_KONTAKTU_Z_ICO.includes(jazyk);
}

/** The language's name in the interface language, else the code. */
export function nazevJazyka(kod: string, jazyk: string): string {
  try {
    return new Intl.DisplayNames([jazyk], { type: 'language' }).of(kod) ?? kod;
  } catch {
    return kod;
  }
}
