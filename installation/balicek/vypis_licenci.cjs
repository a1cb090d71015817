'use strict';
// The part of the package's copyright file that covers the engine's npm packages: one paragraph
// per installed package with its declared licence, then the text of every licence named.
// Usage: node vypis_licenci.cjs <node_modules folder> <its path in the package> <licence texts>
const fs = require('node:fs');
const path = require('node:path');

const [slozka, vBalicku, textyLicenci] = process.argv.slice(2);

function balicky(dir, vysledek = []) {
  for (const jmeno of fs.readdirSync(dir).sort()) {
    if (jmeno.startsWith('.')) continue;
    const cesta = path.join(dir, jmeno);
    if (jmeno.startsWith('@')) {
      balicky(cesta, vysledek);
      continue;
    }
    const popis = path.join(cesta, 'package.json');
    if (!fs.existsSync(popis)) continue;
    vysledek.push({ cesta, popis: JSON.parse(fs.readFileSync(popis, 'utf8')) });
    const vnorene = path.join(cesta, 'node_modules');
    if (fs.existsSync(vnorene)) balicky(vnorene, vysledek);
  }
  return vysledek;
}

function licence(p) {
  if (typeof p.license === 'string') return p.license;
  if (p.license?.type) return p.license.type;
  if (Array.isArray(p.licenses)) return p.licenses.map((l) => l.type ?? l).join(' or ');
  throw new Error(`${p.name}: no licence declared`);
}

// SPDX "(A OR B)" written the way copyright files name alternatives.
const jakoDep5 = (v) => v.replace(/^\((.*)\)$/, '$1').replace(/ OR /g, ' or ').replace(/ AND /g, ' and ');

function autor(p) {
  const a = typeof p.author === 'string' ? p.author : p.author?.name;
  return (a ? a.replace(/\s*[<(].*$/, '') : '') || `the authors of ${p.name}`;
}

const texty = new Map();
for (const odstavec of fs.readFileSync(textyLicenci, 'utf8').split(/\n(?=License: )/)) {
  const jmeno = odstavec.match(/^License: (.*)/)?.[1];
  if (jmeno) texty.set(jmeno, odstavec.trimEnd());
}

const pouzite = new Set();
const radky = [];
for (const { cesta, popis } of balicky(slozka)) {
  const l = jakoDep5(licence(popis));
  for (const kus of l.split(/ or | and /)) pouzite.add(kus);
  radky.push(`Files: ${path.join(vBalicku, path.relative(slozka, cesta))}/*`, `Copyright: ${autor(popis)}`, `License: ${l}`, '');
}
for (const jmeno of [...pouzite].sort()) {
  if (!texty.has(jmeno)) throw new Error(`no text for the licence ${jmeno}: add it to ${textyLicenci}`);
  radky.push(texty.get(jmeno), '');
}
process.stdout.write(radky.join('\n'));
