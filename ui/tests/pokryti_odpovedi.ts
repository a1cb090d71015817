// Which optional and nullable fields of the answers' description the engine was seen to send with a
// value. A required field that is missing already fails the schema; an optional one the engine
// never sends, or a nullable one it always sends as null, would pass every check while the page
// reads nothing from it. Fields are counted per record
// of the description (an account is one record wherever it is answered), named after the first
// member and path that answers it.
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

function jeVolitelne(s: z.ZodType): boolean {
  for (let d = def(s); ; d = def(d.innerType!)) {
    if (d.type === 'optional' || d.type === 'nullable') return true;
    if (!d.innerType) return false;
  }
}

/** Present fields, per object schema of the description. */
export type Videno = Map<z.ZodType, Set<string>>;

/** Records every described field present in `hodnota`. */
export function zaznamenejPole(schema: z.ZodType, hodnota: unknown, videno: Videno): void {
  if (hodnota === undefined || hodnota === null) return;
  const s = jadro(schema);
  const d = def(s);
  if (d.type === 'object' && d.shape && typeof hodnota === 'object') {
    const pole = videno.get(s) ?? new Set<string>();
    videno.set(s, pole);
    for (const [klic, podschema] of Object.entries(d.shape)) {
      const v = (hodnota as Record<string, unknown>)[klic];
      if (v === undefined || v === null) continue;
      pole.add(klic);
      zaznamenejPole(podschema, v, videno);
    }
  } else if (d.type === 'array' && d.element && Array.isArray(hodnota)) {
    for (const polozka of hodnota) zaznamenejPole(d.element, polozka, videno);
  } else if (d.type === 'record' && d.valueType && typeof hodnota === 'object') {
    for (const v of Object.values(hodnota)) zaznamenejPole(d.valueType, v, videno);
  } else if (d.type === 'union' && d.options) {
    for (const moznost of d.options) if (moznost.safeParse(hodnota).success) zaznamenejPole(moznost, hodnota, videno);
  } else if (d.type === 'intersection' && d.left && d.right) {
    zaznamenejPole(d.left, hodnota, videno);
    zaznamenejPole(d.right, hodnota, videno);
  }
}

/** Every object schema under `schema` with its optional fields, named by the first place it is met. */
function objekty(schema: z.ZodType, nazev: string, vysledek: Map<z.ZodType, { nazev: string; volitelna: string[] }>, hloubka = 0): void {
  if (hloubka > 10) return;
  const s = jadro(schema);
  const d = def(s);
  if (d.type === 'object' && d.shape) {
    if (vysledek.has(s)) return;
    const volitelna = Object.entries(d.shape).filter(([, p]) => jeVolitelne(p)).map(([k]) => k);
    vysledek.set(s, { nazev, volitelna });
    for (const [klic, p] of Object.entries(d.shape)) objekty(p, `${nazev}.${klic}`, vysledek, hloubka + 1);
  } else if (d.type === 'array' && d.element) objekty(d.element, `${nazev}[]`, vysledek, hloubka + 1);
  else if (d.type === 'record' && d.valueType) objekty(d.valueType, `${nazev}{}`, vysledek, hloubka + 1);
  else if (d.type === 'union' && d.options) for (const m of d.options) objekty(m, nazev, vysledek, hloubka + 1);
  else if (d.type === 'intersection' && d.left && d.right) {
    objekty(d.left, nazev, vysledek, hloubka + 1);
    objekty(d.right, nazev, vysledek, hloubka + 1);
  }
}

/**
 * Optional or nullable fields of the given members' answers that no recorded answer carried with a
 * value, as `member:path.field`; a record no answer carried at all (an always empty list) as
 * `member:path` alone, since none of its fields was checked.
 */
export function nevidenaPole(popisy: Record<string, z.ZodType>, clenove: Iterable<string>, videno: Videno): string[] {
  const vsechny = new Map<z.ZodType, { nazev: string; volitelna: string[] }>();
  for (const clen of clenove) objekty(popisy[clen], `${clen}:`, vsechny);
  const vysledek: string[] = [];
  for (const [s, { nazev, volitelna }] of vsechny) {
    if (!videno.has(s)) vysledek.push(`${nazev} (never answered)`);
    else for (const pole of volitelna) if (!videno.get(s)!.has(pole)) vysledek.push(`${nazev}.${pole}`);
  }
  return vysledek.sort();
}
