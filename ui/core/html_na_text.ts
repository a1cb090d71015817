// The text of an HTML message: for a plain-text reply, the translation input and plain-text
// drafts. It reads a parsed document, so markup hidden in comments, attributes or unclosed tags
// never turns into text that looks like something else.

const JMENNE: Record<string, string> = {
  nbsp: ' ', thinsp: ' ', ensp: ' ', emsp: ' ', hairsp: ' ',
  amp: '&', lt: '<', gt: '>', quot: '"', apos: "'",
  hellip: '\u2026', mdash: '\u2014', ndash: '\u2013',
  bdquo: '\u201e', ldquo: '\u201c', rdquo: '\u201d', laquo: '\u00ab', raquo: '\u00bb',
  zwnj: '', zwj: '', shy: '', lrm: '', rlm: '',
};

const ODKAZ_NA_ZNAK = /&(?:#x([0-9a-f]+)|#([0-9]+)|([a-z0-9]+));/gi;

function znakKodu(kod: number): string {
  return kod > 0 && kod < 0x110000 ? String.fromCodePoint(kod) : '';
}

/** Numeric references and the few named ones mail uses; an unknown name stays as written. */
export function dekodujEntity(text: string): string {
  return text.replace(ODKAZ_NA_ZNAK, (cele, hex?: string, dec?: string, jmeno?: string) => {
    if (hex !== undefined) return znakKodu(parseInt(hex, 16));
    if (dec !== undefined) return znakKodu(parseInt(dec, 10));
    const z = JMENNE[jmeno!.toLowerCase()];
    return z === undefined ? cele : z;
  });
}

// A reference to code 0 or past the last code point means nothing; the parser would show U+FFFD.
const NEPLATNY_ODKAZ = /&#(?:x([0-9a-f]+)|([0-9]+));?/gi;
// Named references are matched in any case ("&NBSP;"), which the parser alone would not do.
const JMENNY_ODKAZ = /&([a-z0-9]+);/gi;
function pripravOdkazy(html: string): string {
  return html
    .replace(NEPLATNY_ODKAZ, (cele, hex?: string, dec?: string) => {
      const kod = hex !== undefined ? parseInt(hex, 16) : parseInt(dec!, 10);
      return kod > 0 && kod < 0x110000 ? cele : '';
    })
    .replace(JMENNY_ODKAZ, (cele, jmeno: string) => (JMENNE[jmeno.toLowerCase()] !== undefined ? `&${jmeno.toLowerCase()};` : cele));
}

// What the parser decodes, mapped as the named references above: spaces become blanks, the
// invisible joiners and marks vanish.
const MEZERY = /[\u00a0\u2009\u2002\u2003\u200a]/g;
const NEVIDITELNE = /[\u200c\u200d\u00ad\u200e\u200f]/g;

const ZNACKA = '\u0001';
const VYNECHAT = new Set(['SCRIPT', 'STYLE', 'HEAD', 'TITLE', 'TEMPLATE', 'NOSCRIPT']);
const KONEC_RADKU = new Set(['P', 'DIV', 'TR', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'BLOCKQUOTE', 'TABLE']);
const NEZOBRAZITELNE_ODKAZY = /^(?:javascript|data|vbscript):/;

function textOdkazu(a: Element): string {
  const text = (a.textContent ?? '').replace(MEZERY, ' ').replace(NEVIDITELNE, '').trim();
  const adresa = (a.getAttribute('href') ?? '').trim();
  if (!adresa || NEZOBRAZITELNE_ODKAZY.test(adresa.replace(/[\s\u0000-\u001f]/g, '').toLowerCase())) return text;
  if (!text || text === adresa) return adresa;
  return `${text} (${adresa})`;
}

interface Seznam {
  cislovany: boolean;
  dalsi: number;
}

/** Walks the tree without recursion: a message may nest quotes or tables very deep. */
function projdi(koren: Node): string {
  const kusy: string[] = [];
  const seznamy: Seznam[] = [];
  const zasobnik: { uzel: Node; zavrit: boolean }[] = [{ uzel: koren, zavrit: false }];
  while (zasobnik.length) {
    const { uzel, zavrit } = zasobnik.pop()!;
    if (uzel.nodeType === Node.TEXT_NODE) {
      kusy.push((uzel.nodeValue ?? '').replaceAll(ZNACKA, ''));
      continue;
    }
    if (uzel.nodeType !== Node.ELEMENT_NODE && uzel.nodeType !== Node.DOCUMENT_FRAGMENT_NODE && uzel.nodeType !== Node.DOCUMENT_NODE) continue;
    const jmeno = uzel.nodeType === Node.ELEMENT_NODE ? (uzel as Element).tagName.toUpperCase() : '';
    if (zavrit) {
      if (jmeno === 'OL' || jmeno === 'UL') {
        seznamy.pop();
        kusy.push(ZNACKA);
      } else if (KONEC_RADKU.has(jmeno)) kusy.push('\n');
      else if (jmeno === 'TD' || jmeno === 'TH') kusy.push('\t');
      continue;
    }
    if (VYNECHAT.has(jmeno)) continue;
    const prvek = uzel as Element;
    if (jmeno === 'A' && prvek.hasAttribute('href')) {
      kusy.push(textOdkazu(prvek).replaceAll(ZNACKA, ''));
      continue;
    }
    if (jmeno === 'IMG') {
      const alt = (prvek.getAttribute('alt') ?? '').trim();
      if (alt) kusy.push(`[${alt.replaceAll(ZNACKA, '')}]`);
      continue;
    }
    if (jmeno === 'BR') {
      kusy.push('\n');
      continue;
    }
    if (jmeno === 'OL' || jmeno === 'UL') {
      const start = parseInt(prvek.getAttribute('start') ?? '', 10);
      seznamy.push({ cislovany: jmeno === 'OL', dalsi: jmeno === 'OL' && Number.isFinite(start) ? start : 1 });
    } else if (jmeno === 'LI') {
      const s = seznamy.at(-1);
      const odsazeni = '  '.repeat(Math.max(0, seznamy.length - 1));
      kusy.push(ZNACKA + odsazeni + (s?.cislovany ? `${s.dalsi++}. ` : '- '));
    }
    zasobnik.push({ uzel, zavrit: true });
    const deti = uzel.nodeName === 'TEMPLATE' ? [] : Array.from(uzel.childNodes);
    for (let i = deti.length - 1; i >= 0; i--) zasobnik.push({ uzel: deti[i], zavrit: false });
  }
  return kusy.join('');
}

function sloz(text: string): string {
  const kusy = text.replace(/\u0001{2,}/g, ZNACKA).split(ZNACKA);
  const hotove = kusy.map((k, i) => (i < kusy.length - 1 ? k.replace(/[ \t]*\n$/, '') : k)).join('\n');
  return hotove
    .replace(/\r\n?/g, '\n')
    .replace(/[ \t]+$/gm, '')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

/** The readable text of an HTML body: links with their addresses, lists numbered, tables by tabs. */
export function htmlNaText(html: string): string {
  if (!html) return '';
  const dokument = new DOMParser().parseFromString(pripravOdkazy(html), 'text/html');
  const text = projdi(dokument).replace(MEZERY, ' ').replace(NEVIDITELNE, '');
  return sloz(text);
}
