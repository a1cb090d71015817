// The core reports some engine errors with display texts. The text module (look/) owns the
// tables and the language; it registers its lookup here at start so core never imports it.

export type Preklad = (klic: string, hodnoty?: Record<string, unknown>) => string;

let preklad: Preklad = (klic) => klic;

export function nastavPreklad(f: Preklad): void {
  preklad = f;
}

export function t(klic: string, hodnoty?: Record<string, unknown>): string {
  return preklad(klic, hodnoty);
}
