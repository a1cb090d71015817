// The error codes (`kod`) the engine can answer with, read from its source: the third argument of
// every `new ChybaPozadavku(status, text, kod)` and the fourth of every `posliChybu(res, status,
// text, kod)`. A code handed in through a parameter is followed to the callers of that function
// (in its own file, or in every file when the function is exported). What cannot be followed to
// a literal is listed with its place, so a test can name it.
import ts from 'typescript';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';

export interface KodyMotoru {
  kody: Set<string>;
  /** the codes each file (relative to the engine) writes down */
  podleSouboru: Map<string, Set<string>>;
  /** `file:line` of code arguments that are neither literals nor followable parameters */
  nesledovatelne: string[];
}

function soubory(slozka: string): string[] {
  const vysledek: string[] = [];
  for (const jmeno of readdirSync(slozka)) {
    const cesta = join(slozka, jmeno);
    if (statSync(cesta).isDirectory()) {
      if (jmeno !== 'node_modules' && jmeno !== 'test') vysledek.push(...soubory(cesta));
    } else if (/\.c?js$/.test(jmeno) && !/\.test\.c?js$/.test(jmeno)) vysledek.push(cesta);
  }
  return vysledek;
}

type Funkce = ts.FunctionDeclaration | ts.ArrowFunction | ts.FunctionExpression | ts.MethodDeclaration | ts.ConstructorDeclaration;

const jmenoFunkce = (f: Funkce): string | null => {
  if ((ts.isFunctionDeclaration(f) || ts.isMethodDeclaration(f)) && f.name && ts.isIdentifier(f.name)) return f.name.text;
  if ((ts.isArrowFunction(f) || ts.isFunctionExpression(f)) && ts.isVariableDeclaration(f.parent) && ts.isIdentifier(f.parent.name)) {
    return f.parent.name.text;
  }
  return null;
};

export function kodyMotoru(korenMotoru: string): KodyMotoru {
  const zdroje = [join(korenMotoru, 'server.cjs'), join(korenMotoru, 'mcp.cjs'), ...soubory(join(korenMotoru, 'src'))].map((cesta) => {
    const text = readFileSync(cesta, 'utf8');
    return { cesta, text, uzel: ts.createSourceFile(cesta, text, ts.ScriptTarget.Latest, true, ts.ScriptKind.JS) };
  });
  const kody = new Set<string>();
  const podleSouboru = new Map<string, Set<string>>();
  const nesledovatelne: string[] = [];
  const misto = (u: ts.Node) => {
    const s = u.getSourceFile();
    return `${relative(korenMotoru, s.fileName)}:${s.getLineAndCharacterOfPosition(u.getStart()).line + 1}`;
  };

  function volani(u: ts.Node, navsteva: (v: ts.CallExpression | ts.NewExpression) => void) {
    if (ts.isCallExpression(u) || ts.isNewExpression(u)) navsteva(u);
    ts.forEachChild(u, (d) => volani(d, navsteva));
  }
  const jmenoVolaneho = (v: ts.CallExpression | ts.NewExpression): string | null => {
    const e = v.expression;
    if (ts.isIdentifier(e)) return e.text;
    if (ts.isPropertyAccessExpression(e)) return e.name.text;
    return null;
  };

  const sledovano = new Set<string>();
  function vyres(arg: ts.Expression | undefined, odkud: ts.Node): void {
    if (!arg) return;
    if (ts.isStringLiteralLike(arg)) {
      kody.add(arg.text);
      const soubor = relative(korenMotoru, arg.getSourceFile().fileName);
      if (!podleSouboru.has(soubor)) podleSouboru.set(soubor, new Set());
      podleSouboru.get(soubor)!.add(arg.text);
      return;
    }
    if (ts.isParenthesizedExpression(arg)) return vyres(arg.expression, odkud);
    if (ts.isConditionalExpression(arg)) {
      vyres(arg.whenTrue, odkud);
      vyres(arg.whenFalse, odkud);
      return;
    }
    if (ts.isIdentifier(arg)) {
      // a parameter of the enclosing function: follow it to that function's callers
      let f: ts.Node | undefined = odkud.parent;
      while (f && !(ts.isFunctionDeclaration(f) || ts.isArrowFunction(f) || ts.isFunctionExpression(f) || ts.isMethodDeclaration(f) || ts.isConstructorDeclaration(f))) f = f.parent;
      for (; f; f = f.parent) {
        if (!(ts.isFunctionDeclaration(f) || ts.isArrowFunction(f) || ts.isFunctionExpression(f) || ts.isMethodDeclaration(f) || ts.isConstructorDeclaration(f))) continue;
        const funkce = f as Funkce;
        const poradi = funkce.parameters.findIndex((p) => ts.isIdentifier(p.name) && p.name.text === arg.text);
        if (poradi < 0) continue;
        const jmeno = jmenoFunkce(funkce);
        if (!jmeno) break;
        const soubor = funkce.getSourceFile();
        const klic = `${soubor.fileName}#${jmeno}#${poradi}`;
        if (sledovano.has(klic)) return;
        sledovano.add(klic);
        const exportovana = new RegExp(`module\\.exports[^;]*\\b${jmeno}\\b`, 's').test(soubor.text);
        let nalezeno = 0;
        for (const z of zdroje) {
          if (z.uzel !== soubor && !exportovana) continue;
          volani(z.uzel, (v) => {
            if (jmenoVolaneho(v) !== jmeno || v === odkud) return;
            nalezeno++;
            vyres(v.arguments?.[poradi], v);
          });
        }
        if (nalezeno) return;
        break;
      }
    }
    nesledovatelne.push(misto(arg));
  }

  for (const z of zdroje) {
    volani(z.uzel, (v) => {
      const jmeno = jmenoVolaneho(v);
      if (ts.isNewExpression(v) && jmeno === 'ChybaPozadavku') vyres(v.arguments?.[2], v);
      else if (ts.isCallExpression(v) && jmeno === 'posliChybu' && ts.isIdentifier(v.expression)) vyres(v.arguments[3], v);
    });
  }
  return { kody, podleSouboru, nesledovatelne };
}

const SLOZKY_STRANKY = ['app', 'mail', 'reading', 'writing', 'contacts', 'calendar', 'databoxes', 'outbox', 'settings', 'core', 'look', 'config'];
const TYPY_JS = new Set(['string', 'number', 'object', 'undefined', 'boolean', 'function']);

function souboryStranky(slozka: string): string[] {
  const vysledek: string[] = [];
  for (const jmeno of readdirSync(slozka)) {
    const cesta = join(slozka, jmeno);
    if (statSync(cesta).isDirectory()) vysledek.push(...souboryStranky(cesta));
    else if (/\.(ts|svelte)$/.test(jmeno) && !/\.test\.ts$/.test(jmeno)) vysledek.push(cesta);
  }
  return vysledek;
}

/**
 * The codes the page reacts to, each with where: what it compares an engine error's `kod` (or
 * `error`) with, what it answers for a code itself, and the rule-form codes its texts translate.
 */
export function kodyStranky(korenStranky: string): [kod: string, kde: string][] {
  const vysledek: [string, string][] = [];
  for (const cesta of SLOZKY_STRANKY.flatMap((s) => souboryStranky(join(korenStranky, s)))) {
    const text = readFileSync(cesta, 'utf8');
    const kde = relative(korenStranky, cesta);
    if (kde.startsWith('look/texty/')) {
      if (kde === 'look/texty/cs.ts') for (const m of text.matchAll(/"rules\.err\.([\w.-]+)"/g)) vysledek.push([m[1], kde]);
      continue;
    }
    for (const m of text.matchAll(/\b(?:kod|error)\s*[!=]==?\s*'([^']+)'/g)) if (!TYPY_JS.has(m[1])) vysledek.push([m[1], kde]);
    for (const m of text.matchAll(/\bkod:\s*'([^']+)'/g)) vysledek.push([m[1], kde]);
  }
  return vysledek;
}
