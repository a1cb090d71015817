// The one sanitizer for HTML that comes from a received message and enters our own page or a new
// message (quotes, pasting, imports, drafts). It works on a parsed document: text-level rewriting
// of hostile HTML re-assembles tags, misses entity-encoded schemes and lets an unclosed tag swallow
// what a later step appends. The message body itself is never shown through this: it goes to the
// sandboxed content frame.
import DOMPurify, { type DOMPurify as Cistic, type UponSanitizeAttributeHookEvent } from 'dompurify';

/** Elements dropped together with everything inside them. */
const BEZ_OBSAHU = [
  'script', 'style', 'head', 'title', 'iframe', 'object', 'embed', 'applet', 'noscript',
  // these load or play remote content of their own, which no quote or paste needs
  'video', 'audio', 'source', 'track', 'picture', 'canvas', 'frame', 'frameset', 'noembed', 'noframes',
  'template', 'xmp', 'plaintext', 'portal', 'image',
];

/** What may stay; any other element vanishes and its content stays in its place. */
const PRVKY = [
  'a', 'abbr', 'acronym', 'address', 'article', 'aside', 'b', 'bdi', 'bdo', 'big', 'blockquote', 'br',
  'caption', 'center', 'cite', 'code', 'col', 'colgroup', 'dd', 'del', 'details', 'dfn', 'dir', 'div', 'dl',
  'dt', 'em', 'fieldset', 'figcaption', 'figure', 'font', 'footer', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6',
  'header', 'hgroup', 'hr', 'i', 'img', 'ins', 'kbd', 'label', 'legend', 'li', 'main', 'mark', 'nav', 'ol',
  'p', 'pre', 'q', 'rp', 'rt', 'ruby', 's', 'samp', 'section', 'small', 'span', 'strike', 'strong', 'sub',
  'summary', 'sup', 'table', 'tbody', 'td', 'tfoot', 'th', 'thead', 'time', 'tr', 'tt', 'u', 'ul', 'var', 'wbr',
];

const ATRIBUTY = [
  'href', 'src', 'alt', 'title', 'width', 'height', 'style', 'align', 'colspan', 'rowspan', 'border',
  'cellpadding', 'cellspacing', 'bgcolor', 'color', 'face', 'size', 'type', 'start', 'data-kx-quote',
];

// Characters that a browser ignores inside a scheme, so "java\tscript:" still runs.
const NEVIDITELNE = /[\s\u0000-\u001f\u007f\u200b-\u200f\u2060\u180e\ufeff]/g;
const SCHEMA = /^([a-z][a-z0-9+.-]*):/;
const OBRAZEK_DATA = /^data:image\/(?:png|jpeg|jpg|gif|webp|bmp|avif);/;
const SCHEMATA = new Set(['http', 'https', 'mailto', 'cid', 'tel']);

/** Whether an address (as the browser decodes it) may stay in `href` or `src`. */
export function povolenaAdresa(hodnota: string): boolean {
  const a = hodnota.replace(NEVIDITELNE, '').toLowerCase();
  if (!a) return false;
  if (a.startsWith('data:')) return OBRAZEK_DATA.test(a);
  const s = SCHEMA.exec(a);
  if (s) return SCHEMATA.has(s[1]);
  // "\\host" and "/\host" are read as "//host" by browsers
  return true;
}

/** An address that leaves this computer when a picture loads from it. */
export function jeVzdalenaAdresa(hodnota: string): boolean {
  const a = hodnota.replace(NEVIDITELNE, '').toLowerCase();
  return /^https?:/.test(a) || /^[/\\]{2}/.test(a);
}

const KOMENTAR_CSS = /\/\*[\s\S]*?(?:\*\/|$)/g;
// A backslash can spell any keyword below as a CSS escape ("u\72l(" is "url("), so it ends the style too.
const ZAKAZANY_STYL =
  /expression\s*\(|javascript:|@import|\bbehavior\s*:|-moz-binding|\b(?:url|image|image-set|-webkit-image-set|cross-fade|element|src)\s*\(|\\/i;

/** The style without comments, or an empty text when it could run code or load anything. */
export function ocistiStyl(styl: string): string {
  const bez = styl.replace(KOMENTAR_CSS, '');
  return ZAKAZANY_STYL.test(bez) ? '' : bez.trim();
}

let cistic: Cistic | null = null;
let blokovat = false;

function atribut(uzel: Element, data: UponSanitizeAttributeHookEvent) {
  const jmeno = data.attrName;
  if (jmeno === 'href' || jmeno === 'src') {
    let ok = povolenaAdresa(data.attrValue);
    if (ok && jmeno === 'src' && blokovat && uzel.nodeName === 'IMG' && jeVzdalenaAdresa(data.attrValue)) ok = false;
    if (!ok) data.keepAttr = false;
  } else if (jmeno === 'style') {
    const styl = ocistiStyl(data.attrValue);
    if (styl) data.attrValue = styl;
    else data.keepAttr = false;
  }
}

function vytvorCistic(): Cistic {
  const c = DOMPurify(window);
  c.addHook('uponSanitizeAttribute', atribut);
  c.addHook('afterSanitizeAttributes', (uzel) => {
    // a picture without an address only leaves an empty box (or a broken-picture sign) behind
    if (uzel.nodeName === 'IMG' && !uzel.hasAttribute('src')) uzel.remove();
  });
  return c;
}

const NASTAVENI = {
  ALLOWED_TAGS: PRVKY,
  ALLOWED_ATTR: ATRIBUTY,
  FORBID_CONTENTS: BEZ_OBSAHU,
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
  ALLOW_UNKNOWN_PROTOCOLS: false,
  KEEP_CONTENT: true,
  WHOLE_DOCUMENT: false,
  RETURN_TRUSTED_TYPE: false,
};

const XHTML = 'http://www.w3.org/1999/xhtml';

/**
 * SVG and MathML elements become plain HTML elements of the same name, so that the allow list
 * keeps what they hold as text and links, and no element is read in two namespaces.
 */
function doHtml(telo: HTMLElement) {
  const dokument = telo.ownerDocument;
  for (const cizi of telo.querySelectorAll('*')) {
    if (cizi.namespaceURI === XHTML) continue;
    const nahrada = dokument.createElement(cizi.localName.toLowerCase());
    for (const a of cizi.attributes) {
      try {
        nahrada.setAttribute(a.name, a.value);
      } catch {
        // a name HTML cannot hold would not be kept anyway
      }
    }
    nahrada.append(...cizi.childNodes);
    cizi.replaceWith(nahrada);
  }
}

export interface VolbyOcisteni {
  /** Drop pictures that would load from another computer. */
  blockRemote?: boolean;
}

const CIZI_PRVKY = /<(?:svg|math)[\s/>]/i;

/** The cleaned HTML as the body element of a detached document, for callers that go on working with it. */
export function ocistiDoTela(html: string, volby: VolbyOcisteni = {}): HTMLElement {
  cistic ??= vytvorCistic();
  blokovat = volby.blockRemote === true;
  let vstup: string | Node = html;
  // only a message with SVG or MathML pays for parsing twice
  if (CIZI_PRVKY.test(html)) {
    const telo = new DOMParser().parseFromString(html, 'text/html').body;
    doHtml(telo);
    vstup = telo;
  }
  return cistic.sanitize(vstup, { ...NASTAVENI, RETURN_DOM: true }) as HTMLElement;
}

/** The HTML of an element's content; "< " can never open a tag, so it stays as the sender wrote it. */
export function serializuj(prvek: Element): string {
  return prvek.innerHTML.replace(/&lt;(?=[ \t\n])/g, '<');
}

/**
 * The HTML with only formatting, pictures and links left: no script, handler, frame, form,
 * remote style or media, and with `blockRemote` no picture from another computer.
 */
export function ocistiHtml(html: string, volby: VolbyOcisteni = {}): string {
  if (!html) return '';
  return serializuj(ocistiDoTela(html, volby));
}
