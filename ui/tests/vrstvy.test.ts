// The front end's folders and the one way their imports run: the frame imports the areas, the
// areas import look and core, look imports core. An area never imports another area; what one area
// needs of another reaches it from the frame (props, callbacks, or a context the frame sets, typed
// in core). No two modules reach each other, however long the way round.
// Every relative path in the code counts: imports, type imports, import(), vi.mock, new URL and
// import.meta.glob, because each of them ties one file to another.
import { describe, it, expect } from 'vitest';
import { readdirSync, readFileSync, statSync, existsSync } from 'node:fs';
import { dirname, join, normalize, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const UI = normalize(join(dirname(fileURLToPath(import.meta.url)), '..'));

/** Top first. A folder imports only folders of a lower row (and itself); folders of one row are peers. */
export const VRSTVY = [
  ['app'],
  ['mail', 'reading', 'writing', 'contacts', 'calendar', 'databoxes', 'outbox', 'settings'],
  ['look'],
  ['core'],
] as const;

const SLOZKY: readonly string[] = VRSTVY.flat();

// Folders beside the layers: the entry (main.ts at the top), test helpers, benchmarks, static files.
const MIMO = new Set(['tests', 'bench', 'config', 'public', 'node_modules', 'dist']);
const KOD = /\.(ts|svelte|js|mjs)$/;
const CESTA = /(['"`])(\.{1,2}\/[^'"`\n$]*)\1/g;

function soubory(slozka: string): string[] {
  return readdirSync(slozka, { withFileTypes: true }).flatMap((z) => {
    const cesta = join(slozka, z.name);
    if (z.isDirectory()) return z.name === 'node_modules' ? [] : soubory(cesta);
    return KOD.test(z.name) ? [cesta] : [];
  });
}

function najdi(odkud: string, cesta: string): string | null {
  const bez = cesta.split('?')[0];
  if (bez.includes('*')) {
    // a glob names the folder in front of its first wildcard
    return normalize(join(odkud, bez.slice(0, bez.indexOf('*')).replace(/[^/]*$/, '')));
  }
  const zaklad = normalize(join(odkud, bez));
  for (const pripona of ['', '.ts', '.js', '.svelte.ts', '/index.ts']) {
    const p = zaklad + pripona;
    if (existsSync(p) && statSync(p).isFile()) return p;
  }
  return existsSync(zaklad) ? zaklad : null;
}

/** The layer a path under ui/ lies in: its top folder, 'main' for the entry, null outside the layers. */
function vrstva(cesta: string): string | null {
  const r = relative(UI, cesta);
  if (r.startsWith('..')) return null;
  const prvni = r.split(sep)[0];
  if (prvni === r) return r === 'main.ts' ? 'main' : null;
  return MIMO.has(prvni) ? null : prvni;
}

const rada = (v: string) => (v === 'main' ? -1 : VRSTVY.findIndex((r) => (r as readonly string[]).includes(v)));

interface Hrana {
  z: string;
  na: string;
}

function hrany(): Hrana[] {
  const kod = [join(UI, 'main.ts'), ...SLOZKY.filter((v) => existsSync(join(UI, v))).flatMap((v) => soubory(join(UI, v)))];
  return kod.flatMap((z) =>
    [...readFileSync(z, 'utf8').matchAll(CESTA)]
      .map((m) => najdi(dirname(z), m[2]))
      .filter((na): na is string => na !== null && na !== z)
      .map((na) => ({ z, na })),
  );
}

const jeTest = (p: string) => /\.test\.ts$/.test(p);
const ukaz = (p: string) => relative(UI, p);

/** Groups of modules that reach each other (Tarjan's strongly connected components). */
function kruhy(h: Hrana[]): string[][] {
  const sousede = new Map<string, string[]>();
  for (const { z, na } of h) {
    if (jeTest(z) || !KOD.test(na)) continue;
    sousede.set(z, [...(sousede.get(z) ?? []), na]);
  }
  let citac = 0;
  const index = new Map<string, number>();
  const nizky = new Map<string, number>();
  const zasobnik: string[] = [];
  const na_zasobniku = new Set<string>();
  const vysledek: string[][] = [];
  const navstiv = (v: string) => {
    index.set(v, citac);
    nizky.set(v, citac++);
    zasobnik.push(v);
    na_zasobniku.add(v);
    for (const w of sousede.get(v) ?? []) {
      if (!index.has(w)) {
        navstiv(w);
        nizky.set(v, Math.min(nizky.get(v)!, nizky.get(w)!));
      } else if (na_zasobniku.has(w)) nizky.set(v, Math.min(nizky.get(v)!, index.get(w)!));
    }
    if (nizky.get(v) === index.get(v)) {
      const skupina: string[] = [];
      let w: string;
      do {
        w = zasobnik.pop()!;
        na_zasobniku.delete(w);
        skupina.push(ukaz(w));
      } while (w !== v);
      if (skupina.length > 1) vysledek.push(skupina.sort());
    }
  };
  for (const v of sousede.keys()) if (!index.has(v)) navstiv(v);
  return vysledek;
}

describe('front-end folders', () => {
  const h = hrany();

  it('every area folder exists and holds code; no code folder stands outside the layers', () => {
    const chybi = SLOZKY.filter((v) => !existsSync(join(UI, v)) || soubory(join(UI, v)).length === 0);
    expect(chybi).toEqual([]);
    const navic = readdirSync(UI, { withFileTypes: true })
      .filter((z) => z.isDirectory() && !z.name.startsWith('.'))
      .map((z) => z.name)
      .filter((n) => !MIMO.has(n) && !SLOZKY.includes(n));
    expect(navic).toEqual([]);
  });

  it('no file imports a folder above its own or a peer beside it', () => {
    const spatne = h
      .filter(({ z, na }) => {
        const a = vrstva(z);
        const b = vrstva(na);
        return a !== null && b !== null && b !== 'main' && a !== b && rada(b) <= rada(a);
      })
      .map(({ z, na }) => `${ukaz(z)} -> ${ukaz(na)}`);
    expect([...new Set(spatne)]).toEqual([]);
  });

  it('no two modules import each other, directly or round a circle', () => {
    expect(kruhy(h)).toEqual([]);
  });

  it('the check sees the imports it judges, static and loaded on use', () => {
    // a check that finds no edges would pass on anything
    const vidi = (z: string, na: string) => h.some((e) => ukaz(e.z) === z && ukaz(e.na) === na);
    expect(vidi('main.ts', join('app', 'okno.ts'))).toBe(true);
    expect(vidi(join('app', 'okno.ts'), join('app', 'HlavniPlocha.svelte'))).toBe(true);
    expect(vidi(join('app', 'odlozene.ts'), join('settings', 'Nastaveni.svelte'))).toBe(true);
  });
});
