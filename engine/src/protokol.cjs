'use strict';
// Engine output goes line by line to the program's log through our stdout/stderr.
// Secrets registered here are masked in every line as a last line of defence.

const tajnosti = new Set();

function pridejTajnost(text) {
  if (text && text.length >= 4) tajnosti.add(String(text));
}

function zamaskuj(text) {
  let vysledek = String(text).replace(/[\r\n]+/g, ' ');
  for (const t of tajnosti) vysledek = vysledek.split(t).join('***');
  return vysledek;
}

function info(text) {
  process.stdout.write(zamaskuj(text) + '\n');
}

function chyba(text, err) {
  const pricina = err ? `: ${err && err.message ? err.message : err}` : '';
  process.stderr.write(zamaskuj(text + pricina) + '\n');
}

module.exports = { info, chyba, pridejTajnost, zamaskuj };
