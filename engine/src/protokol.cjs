'use strict';
// Engine output goes line by line to the program's log through our stdout/stderr.
// Secrets registered here are masked in every line as a last line of defence.

const tajnosti = new Set();
// The newest lines, already masked, for a copy the user asks for.
const NEJVIC_RADKU = 2000;
const radky = [];

function zapamatuj(radek) {
  radky.push(`${new Date().toISOString()} ${radek}`);
  if (radky.length > NEJVIC_RADKU) radky.splice(0, radky.length - NEJVIC_RADKU);
}

function posledniRadky() {
  return radky.slice();
}

function pridejTajnost(text) {
  if (text && text.length >= 4) tajnosti.add(String(text));
}

function zamaskuj(text) {
  let vysledek = String(text).replace(/[\r\n]+/g, ' ');
  for (const t of tajnosti) vysledek = vysledek.split(t).join('***');
  return vysledek;
}

function info(text) {
  const radek = zamaskuj(text);
  zapamatuj(radek);
  process.stdout.write(radek + '\n');
}

function chyba(text, err) {
  const pricina = err ? `: ${err && err.message ? err.message : err}` : '';
  const radek = zamaskuj(text + pricina);
  zapamatuj(radek);
  process.stderr.write(radek + '\n');
}

module.exports = { info, chyba, pridejTajnost, zamaskuj, posledniRadky };
