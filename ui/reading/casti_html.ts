// A long HTML body is cleaned and shown in slices, each in a task of its own, so that no single
// task of the page lasts long. A slice ends where the body's top level continues (after an element
// closes back to the body), so cleaning the slices one by one gives what cleaning the whole would.
// Where the top level does not come back in time (a newsletter in one wrapping table), the slice
// is cut before a tag and the next one opens again the elements the cut left open, copied from the
// body itself: the rest continues in a like table or block. Every slice is cleaned on its own, so
// how a slice was cut bears only on looks.

/**
 * Characters of HTML in one slice: cleaning one and the frame's taking it, which run back to back,
 * take some tens of milliseconds together; smaller slices make showing the whole markedly slower.
 */
export const VELIKOST_CASTI = 24 * 1024;
/**
 * Characters of the first slice, which the frame's document is written with: a screen of nearly
 * any newsletter, and cleaned, parsed and laid out in one task well within the time the rest takes.
 */
export const PRVNI_KUS = 8 * 1024;

const PRAZDNE = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'keygen', 'link', 'meta', 'param', 'source', 'track', 'wbr', 'basefont', 'bgsound', 'frame']);
const KOSTRA = new Set(['html', 'head', 'body']);
// elements whose content is text to the parser, up to their end tag
const SUROVE = new Set(['script', 'style', 'textarea', 'title', 'xmp', 'iframe', 'noembed', 'noframes', 'noscript', 'plaintext']);

// a comment, a declaration or processing instruction, or a tag (quoted values may hold ">")
const ZNACKA = /<!--[\s\S]*?(?:-->|$)|<[!?][^>]*>?|<(\/?)([a-zA-Z][^\s/>]*)((?:[^>"']|"[^"]*"|'[^']*')*)>/g;

/** Elements the parser closes when the next one of the kind (or of these) opens. */
const ZAVIRA: Record<string, string[]> = {
  p: ['p'], li: ['li'], dt: ['dt', 'dd'], dd: ['dt', 'dd'], option: ['option'],
  td: ['td', 'th'], th: ['td', 'th'], tr: ['td', 'th', 'tr'],
};
const NEJVIC_ZNOVU = 32;

interface Otevreny {
  jmeno: string;
  znacka: string;
}

/**
 * The body's slices in order, the first of about `prvni` characters, the rest of about `velikost`
 * (one with no tag in it can be longer). Cut at the top level, they join into the body again.
 * Slices are found as they are asked for, so the first costs no scan of the whole body.
 */
export function* castiHtml(html: string, velikost = VELIKOST_CASTI, prvni = velikost): Generator<string, void, undefined> {
  const re = new RegExp(ZNACKA.source, 'g');
  let od = 0;
  let znovu = '';
  let otevrene: Otevreny[] = [];
  let mez = prvni;
  while (html.length - od > mez) {
    const konec = konecCasti(html, od, mez, re, otevrene);
    if (konec < 0) break;
    yield znovu + html.slice(od, konec);
    od = konec;
    mez = velikost;
    if (otevrene.length > NEJVIC_ZNOVU) otevrene = [];
    znovu = otevrene.map((o) => o.znacka).join('');
  }
  if (od < html.length) yield znovu + html.slice(od);
}

/**
 * Where the slice from `od` ends: before the first tag past `velikost` at the level the slice began
 * at; past twice that, before a start tag as shallow as any since; past thrice, before any tag;
 * -1 for the rest. `otevrene`, the
 * elements open where the slice begins, ends as those open where it ends.
 */
function konecCasti(html: string, od: number, velikost: number, re: RegExp, otevrene: Otevreny[]): number {
  const uroven = otevrene.length;
  // the fewest elements open at a start tag past `velikost`: a forced cut goes where as few are split
  let nejmene = Infinity;
  re.lastIndex = od;
  for (let m = re.exec(html); m; m = re.exec(html)) {
    const zacatek = m.index;
    const delka = zacatek - od;
    if (delka >= velikost) {
      if (otevrene.length <= uroven || delka >= velikost * 3) return zacatek;
      if (m[2] && !m[1]) {
        nejmene = Math.min(nejmene, otevrene.length);
        if (delka >= velikost * 2 && otevrene.length <= nejmene) return zacatek;
      }
    }
    const jmeno = m[2]?.toLowerCase();
    if (!jmeno || KOSTRA.has(jmeno)) continue;
    if (m[1]) {
      let i = otevrene.length - 1;
      while (i >= 0 && otevrene[i].jmeno !== jmeno) i--;
      if (i >= 0) otevrene.length = i;
      continue;
    }
    if (PRAZDNE.has(jmeno) || m[3].trimEnd().endsWith('/')) continue;
    const zavira = ZAVIRA[jmeno];
    while (zavira && otevrene.length && zavira.includes(otevrene[otevrene.length - 1].jmeno)) otevrene.pop();
    if (SUROVE.has(jmeno)) {
      const zaver = new RegExp(`</${jmeno}`, 'ig');
      zaver.lastIndex = re.lastIndex;
      if (!zaver.exec(html)) return -1;
      re.lastIndex = zaver.lastIndex - jmeno.length - 2;
    }
    otevrene.push({ jmeno, znacka: m[0] });
  }
  return -1;
}
