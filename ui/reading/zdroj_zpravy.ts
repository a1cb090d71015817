// The raw source as the source view shows it: the header block alone, or everything, and its size.

/** Everything before the first empty line (CR LF or LF line ends); the whole text when there is none. */
export function blokHlavicek(zdroj: string): string {
  const m = /\r?\n\r?\n/.exec(zdroj);
  return m ? zdroj.slice(0, m.index) : zdroj;
}

export function zobrazenyZdroj(zdroj: string, jenHlavicky: boolean): string {
  return jenHlavicky ? blokHlavicek(zdroj) : zdroj;
}

export function velikostZpravy(bajtu: number): string {
  if (bajtu < 1024) return `${bajtu} B`;
  if (bajtu < 1024 * 1024) return `${Math.round(bajtu / 1024)} kB`;
  return `${(bajtu / (1024 * 1024)).toFixed(1)} MB`;
}
