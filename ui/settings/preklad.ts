// The translation tab without the DOM: model sizes, the pairs on offer and the always-translate list.

/** Megabytes: one decimal below 10 MB, none from there on, decimal comma. Decided on the exact value. */
export function velikostModelu(bajty: number): string {
  const mb = Math.max(0, Number(bajty) || 0) / 1_048_576;
  return `${(mb < 10 ? mb.toFixed(1) : mb.toFixed(0)).replace('.', ',')} MB`;
}

export interface StazenyPar {
  klic: string;
  z: string;
  do: string;
  bajtu: number;
  uplny: boolean;
  pouzitoKdy?: string;
}

/** Source languages that translate into `jazyk` and are not downloaded yet (a broken pair too). */
export function nabizeneZdroje(smery: readonly string[], jazyk: string, stazene: readonly StazenyPar[]): string[] {
  const mame = new Set(stazene.map((p) => p.klic));
  return smery.filter((s) => s.length === 4 && s.slice(2) === jazyk && !mame.has(s)).map((s) => s.slice(0, 2));
}

/**
 * The pairs that can be downloaded: the built-in translator's, when the engine lists it; the
 * local model server's pairs need no download and are not offered as such.
 */
export function smeryKeStazeni(smery: readonly string[], pohony: readonly { klic: string; smery?: string[] }[] | undefined): string[] {
  const vestaveny = pohony?.find((p) => p.klic === 'bergamot');
  return vestaveny ? (vestaveny.smery ?? []) : [...smery];
}

export const maSmerDo = (smery: readonly string[], jazyk: string) => smery.some((s) => s.length === 4 && s.slice(2) === jazyk);

export const bezOsoby = (seznam: readonly string[], adresa: string) => seznam.filter((a) => a !== adresa);
