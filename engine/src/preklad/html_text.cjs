'use strict';
// Translating an HTML body without letting the model touch its markup: the runs of text between
// tags are taken out, translated, and written back into the original HTML in their places.
// Tags, attributes, links and images stay byte for byte what the sender wrote.
const { lina } = require('../lina.cjs');

// The parser with its DOM helpers and entity tables is loaded on the first translation, not with
// the engine: a tenth of the engine's start went to it.
const htmlparser2 = lina(() => require('htmlparser2'));

// Content that is not read as prose: code, styles, scripts and what a message never shows.
const BEZ_PREKLADU = new Set(['script', 'style', 'head', 'title', 'template', 'code', 'kbd', 'samp', 'svg', 'math', 'textarea']);
const MA_PISMENO = /\p{L}/u;

/**
 * The runs of text worth translating: {od, do} (raw range, end exclusive), the decoded text and
 * whether its line breaks show (`pre`).
 */
function useky(html) {
  const vysledek = [];
  let skryto = 0;
  let predformat = 0;
  let bezny = null;
  const uzavri = () => {
    if (bezny && MA_PISMENO.test(bezny.text)) vysledek.push(bezny);
    bezny = null;
  };
  const parser = new (htmlparser2().Parser)(
    {
      onopentagname(nazev) {
        uzavri();
        if (BEZ_PREKLADU.has(nazev)) skryto++;
        if (nazev === 'pre') predformat++;
      },
      onclosetag(nazev) {
        uzavri();
        if (BEZ_PREKLADU.has(nazev) && skryto > 0) skryto--;
        if (nazev === 'pre' && predformat > 0) predformat--;
      },
      oncomment() { uzavri(); },
      onprocessinginstruction() { uzavri(); },
      ontext(text) {
        if (skryto > 0) return;
        const od = parser.startIndex;
        const konec = parser.endIndex + 1;
        // An entity arrives as its own piece: pieces that touch form one run.
        if (bezny && bezny.do === od) {
          bezny.do = konec;
          bezny.text += text;
        } else {
          uzavri();
          bezny = { od, do: konec, text, pre: predformat > 0 };
        }
      },
    },
    { decodeEntities: true },
  );
  parser.write(html);
  parser.end();
  uzavri();
  return vysledek;
}

const escapuj = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/\u00a0/g, '&nbsp;');

/** Splits a run's text into its leading blanks, its core and its trailing blanks. */
function okraje(text) {
  const m = /^(\s*)([\s\S]*?)(\s*)$/.exec(text);
  return { pred: m[1], jadro: m[2], za: m[3] };
}

/**
 * The HTML with every run replaced by its translation (`preklady[i]` for `useky[i]`, a run whose
 * translation is missing keeps its original text); the run's surrounding blanks are kept.
 */
function vlozPreklady(html, seznam, preklady) {
  let vysledek = '';
  let pozice = 0;
  seznam.forEach((u, i) => {
    const p = preklady[i];
    vysledek += html.slice(pozice, u.od);
    if (typeof p === 'string' && p.trim()) {
      const { pred, za } = okraje(u.text);
      vysledek += escapuj(pred + p.trim() + za);
    } else {
      vysledek += html.slice(u.od, u.do);
    }
    pozice = u.do;
  });
  return vysledek + html.slice(pozice);
}

module.exports = { useky, vlozPreklady, okraje };
