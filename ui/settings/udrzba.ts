// The maintenance tab without the DOM: sizes, periods and the day choices of the clean-up.

export const VOLBY_DNI = [0, 30, 90, 180, 365] as const;
export const NEJVICE_DNI = 9999;

/** B, whole kB, MB with one decimal (decimal point). */
export function velikostUdrzby(b: number): string {
  const n = Math.max(0, Number(b) || 0);
  if (n < 1024) return `${n} B`;
  if (n < 1_048_576) return `${Math.round(n / 1024)} kB`;
  return `${(n / 1_048_576).toFixed(1)} MB`;
}

export function lhuta(d: number): { klic: 'uklid.lhuta1' | 'uklid.lhuta'; hodnoty?: { d: number } } {
  return d === 1 ? { klic: 'uklid.lhuta1' } : { klic: 'uklid.lhuta', hodnoty: { d } };
}

/** What the select shows for a number of days. */
export function volbaSelectu(d: number): string {
  return (VOLBY_DNI as readonly number[]).includes(d) ? String(d) : 'vlastni';
}

/** A typed number of days, or null when it is not one. */
export function ctiDny(text: string): number | null {
  if (!/^\s*\d+\s*$/.test(text)) return null;
  const n = Number(text);
  return n >= 0 && n <= NEJVICE_DNI ? n : null;
}
