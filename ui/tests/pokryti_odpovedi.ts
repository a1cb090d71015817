// Which optional fields of an answer's description the engine was seen to send. A required field
// that is missing already fails the schema; an optional one the engine never sends would pass
// every check while the page reads nothing but `undefined` from it.
import type { z } from 'zod';

type Def = {
  type: string;
  shape?: Record<string, z.ZodType>;
  innerType?: z.ZodType;
  element?: z.ZodType;
  options?: z.ZodType[];
  valueType?: z.ZodType;
  left?: z.ZodType;
  right?: z.ZodType;
  in?: z.ZodType;
  out?: z.ZodType;
  getter?: () => z.ZodType;
};

const def = (s: z.ZodType): Def => (s as unknown as { _zod: { def: Def } })._zod.def;

/** The schema inside optional, nullable, default and similar wrappers. */
function jadro(s: z.ZodType): z.ZodType {
  let d = def(s);
  while (d.innerType) {
    s = d.innerType;
    d = def(s);
  }
  if (d.type === 'lazy' && d.getter) return jadro(d.getter());
  if (d.type === 'pipe' && d.in) return jadro(d.in);
  return s;
}

const jeVolitelne = (s: z.ZodType) => {
  for (let d = def(s); ; d = def(d.innerType!)) {
    if (d.type === 'optional') return true;
    if (!d.innerType) return false;
  }
};

/** Records `clen:path` of every described field present in `hodnota` (array items as `[]`). */
export function zaznamenejPole(clen: string, schema: z.ZodType, hodnota: unknown, videno: Set<string>, cesta = ''): void {
  if (hodnota === undefined || hodnota === null) return;
  const s = jadro(schema);
  const d = def(s);
  if (d.type === 'object' && d.shape && typeof hodnota === 'object') {
    for (const [klic, pole] of Object.entries(d.shape)) {
      const v = (hodnota as Record<string, unknown>)[klic];
      if (v === undefined) continue;
      const p = `${cesta}.${klic}`;
      videno.add(`${clen}:${p}`);
      zaznamenejPole(clen, pole, v, videno, p);
    }
  } else if (d.type === 'array' && d.element && Array.isArray(hodnota)) {
    for (const polozka of hodnota) zaznamenejPole(clen, d.element, polozka, videno, `${cesta}[]`);
  } else if (d.type === 'record' && d.valueType && typeof hodnota === 'object') {
    for (const v of Object.values(hodnota)) zaznamenejPole(clen, d.valueType, v, videno, `${cesta}{}`);
  } else if (d.type === 'union' && d.options) {
    for (const moznost of d.options) if (moznost.safeParse(hodnota).success) zaznamenejPole(clen, moznost, hodnota, videno, cesta);
  } else if (d.type === 'intersection' && d.left && d.right) {
    zaznamenejPole(clen, d.left, hodnota, videno, cesta);
    zaznamenejPole(clen, d.right, hodnota, videno, cesta);
  }
}

/** Every optional field of the description, as `clen:path`. */
export function volitelnaPole(clen: string, schema: z.ZodType, cesta = '', vysledek: string[] = [], hloubka = 0): string[] {
  if (hloubka > 8) return vysledek;
  const s = jadro(schema);
  const d = def(s);
  if (d.type === 'object' && d.shape) {
    for (const [klic, pole] of Object.entries(d.shape)) {
      const p = `${cesta}.${klic}`;
      if (jeVolitelne(pole)) vysledek.push(`${clen}:${p}`);
      volitelnaPole(clen, pole, p, vysledek, hloubka + 1);
    }
  } else if (d.type === 'array' && d.element) volitelnaPole(clen, d.element, `${cesta}[]`, vysledek, hloubka + 1);
  else if (d.type === 'record' && d.valueType) volitelnaPole(clen, d.valueType, `${cesta}{}`, vysledek, hloubka + 1);
  else if (d.type === 'union' && d.options) for (const m of d.options) volitelnaPole(clen, m, cesta, vysledek, hloubka + 1);
  else if (d.type === 'intersection' && d.left && d.right) {
    volitelnaPole(clen, d.left, cesta, vysledek, hloubka + 1);
    volitelnaPole(clen, d.right, cesta, vysledek, hloubka + 1);
  }
  return vysledek;
}

/** Optional fields of the given members' descriptions that no recorded answer carried. */
export function nevidenaPole(popisy: Record<string, z.ZodType>, clenove: Iterable<string>, videno: Set<string>): string[] {
  const vysledek: string[] = [];
  for (const clen of clenove) for (const p of volitelnaPole(clen, popisy[clen])) if (!videno.has(p)) vysledek.push(p);
  return [...new Set(vysledek)].sort();
}
