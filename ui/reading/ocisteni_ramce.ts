// The body of a received message as the content frame shows it. DOMPurify cleans it and its own
// serialisation is what the frame parses: a tree we edited and wrote out again could parse back
// into a different one (a `style` that leaves a foreign element, a `meta` that comes back). Our
// own changes (notes for pictures that cannot load, blocking of remote addresses) are made inside
// DOMPurify's walk, so they are part of the tree it checks and writes out.
//
// Nothing here reads a property of the message's document that an element in it could replace
// (a `name` or `id` such as "body" or "createElement"); every id and name is prefixed, so none
// can shadow a property of the frame's document either.
import DOMPurify, { type DOMPurify as Cistic, type UponSanitizeElementHookEvent } from 'dompurify';
import { NAZEV_PRODUKTU } from '../look/texty/znacka';
import { escapujHtml } from '../core/html_pomocnici';
import { jeVzdalenaAdresa } from '../core/ocisteni_html';

export interface TextyObrazku {
  brokenImage: string;
  /** only when the message has attachments */
  imgInAttachment?: string;
}

export interface VolbyRamce {
  blokovat: boolean;
  texty: TextyObrazku;
}

/** A cleaned body: the frame's body attributes, already escaped, and its content. */
export interface CisteTelo {
  atributy: string;
  obsah: string;
}

export const VZDALENE_URL = /url\(\s*(['"]?)\s*(?:https?:|\/\/|\\\\)[^)]*\)/gi;
const CISLO_ATRIBUTU = (v: string | null) => (v !== null && /^\s*\d+/.test(v) ? parseInt(v, 10) : null);

function rozmerZeStylu(styl: string, vlastnost: 'width' | 'height'): number | null {
  const v = new RegExp(`(?:^|[;\\s])${vlastnost}\\s*:\\s*(\\d+)px`, 'i').exec(styl);
  return v ? parseInt(v[1], 10) : null;
}

function rozmer(img: Element, vlastnost: 'width' | 'height'): number | null {
  return CISLO_ATRIBUTU(img.getAttribute(vlastnost)) ?? rozmerZeStylu(img.getAttribute('style') ?? '', vlastnost);
}

/** A picture too small or hidden to be anything but a read receipt for the sender. */
export function jeSledovaciPixel(img: Element): boolean {
  const w = rozmer(img, 'width');
  const h = rozmer(img, 'height');
  if ((w !== null && w <= 3) || (h !== null && h <= 3)) return true;
  return /display\s*:\s*none|visibility\s*:\s*hidden/i.test(img.getAttribute('style') ?? '');
}

/** The note in place of a picture; built in our own page's document, never the message's. */
export function cedulka(text: string): HTMLElement {
  const s = document.createElement('span');
  s.className = 'kx-cedulka';
  s.append(text);
  const znacka = document.createElement('span');
  znacka.className = 'kx-cedulka-znacka';
  const konec = document.createElement('span');
  konec.textContent = NAZEV_PRODUKTU.slice(4);
  znacka.append(NAZEV_PRODUKTU.slice(0, 4), konec);
  s.append(znacka);
  return s;
}

export const bezVzdalenychUrl = (css: string) => css.replace(VZDALENE_URL, 'url()');

const NACITATELNY_OBRAZEK = /^(?:https?:|data:|blob:|\/\/)/i;
const XLINK = 'http://www.w3.org/1999/xlink';

/** Forms and their fields (whose names shadow the form's own properties), frames and templates, and SVG animation, which can rewrite a link after any check. */
const ZAKAZANE = [
  'form', 'input', 'button', 'select', 'textarea', 'option', 'optgroup', 'datalist', 'output', 'isindex',
  'template', 'slot', 'shadow', 'content', 'element', 'decorator', 'menuitem',
  'animate', 'animatecolor', 'animatemotion', 'animatetransform', 'set', 'mpath', 'use', 'foreignobject',
];

// Schemes a link or picture may keep; a data picture is DOMPurify's own exception for pictures.
const POVOLENE_URI = /^(?:(?:https?|mailto|tel|cid):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i;

let volby: VolbyRamce = { blokovat: true, texty: { brokenImage: '' } };
let cistic: Cistic | null = null;

function prepis(p: Element, z: string, na: string) {
  const v = p.getAttribute(z);
  if (v === null) return;
  p.removeAttribute(z);
  p.setAttribute(na, v);
}

/** A picture that cannot load (cid: part, relative address) becomes a note, or vanishes when tiny. */
function nenacitatelny(img: Element, src: string) {
  const w = CISLO_ATRIBUTU(img.getAttribute('width'));
  const h = CISLO_ATRIBUTU(img.getAttribute('height'));
  if ((w !== null && w <= 8) || (h !== null && h <= 8)) return img.remove();
  const t = volby.texty;
  img.replaceWith(cedulka(/^cid:/i.test(src) && t.imgInAttachment ? t.imgInAttachment : t.brokenImage));
}

function zablokujObrazek(img: Element): boolean {
  const src = img.getAttribute('src');
  if (src === null || !jeVzdalenaAdresa(src)) return false;
  // a blocked pixel would still take its place in the layout; it shows nothing anyway
  if (jeSledovaciPixel(img)) {
    img.remove();
    return true;
  }
  const w = CISLO_ATRIBUTU(img.getAttribute('width'));
  if (w === null || w >= 120) img.setAttribute('data-blok-obr', '');
  return false;
}

/** Nothing in an element keeps an address that would load from another computer. */
function zablokuj(p: Element) {
  if (jeVzdalenaAdresa(p.getAttribute('src') ?? '')) prepis(p, 'src', 'data-blocked-src');
  if (jeVzdalenaAdresa(p.getAttribute('background') ?? '')) prepis(p, 'background', 'data-blocked-bg');
  prepis(p, 'srcset', 'data-blocked-srcset');
  if (jeVzdalenaAdresa(p.getAttribute('poster') ?? '')) prepis(p, 'poster', 'data-blocked-poster');
  // an SVG picture or filter image; an SVG link keeps its address for the link check
  if (p.localName !== 'a') {
    if (jeVzdalenaAdresa(p.getAttribute('href') ?? '')) p.removeAttribute('href');
    if (jeVzdalenaAdresa(p.getAttributeNS(XLINK, 'href') ?? '')) p.removeAttributeNS(XLINK, 'href');
  }
  const styl = p.getAttribute('style');
  if (styl) p.setAttribute('style', bezVzdalenychUrl(styl));
}

function poAtributech(p: Element) {
  if (p.localName === 'img' && p.namespaceURI === 'http://www.w3.org/1999/xhtml') {
    const src = p.getAttribute('src');
    if (src !== null && !NACITATELNY_OBRAZEK.test(src.trim())) return nenacitatelny(p, src.trim());
    if (volby.blokovat && zablokujObrazek(p)) return;
  }
  if (volby.blokovat) zablokuj(p);
}

function predPrvkem(p: Node, data: UponSanitizeElementHookEvent) {
  if (volby.blokovat && data.tagName === 'style') p.textContent = bezVzdalenychUrl(p.textContent ?? '');
}

function vytvorCistic(): Cistic {
  const c = DOMPurify(window);
  c.addHook('beforeSanitizeElements', precti);
  c.addHook('uponSanitizeElement', predPrvkem);
  c.addHook('afterSanitizeAttributes', poAtributech);
  return c;
}

const NASTAVENI = {
  USE_PROFILES: { html: true, svg: true, svgFilters: true },
  FORBID_TAGS: ZAKAZANE,
  ALLOWED_URI_REGEXP: POVOLENE_URI,
  ALLOW_UNKNOWN_PROTOCOLS: false,
  SANITIZE_DOM: true,
  SANITIZE_NAMED_PROPS: true,
  // the message's head style sheets stay, in the body, where they still apply
  FORCE_BODY: true,
  KEEP_CONTENT: true,
  WHOLE_DOCUMENT: false,
  RETURN_TRUSTED_TYPE: false,
};

const BARVA = /^\s*#?[\w(),.%\s]{1,40}$/;
const vlastnikUzlu = Object.getOwnPropertyDescriptor(Node.prototype, 'ownerDocument')!.get!;
const prvkyDleJmena = Document.prototype.getElementsByTagName;
const atributPrvku = Element.prototype.getAttribute;

/** The raw attributes of the message's own body, read once DOMPurify has parsed it. */
let surovyTelo: Record<string, string | null> | null = null;

function precti(uzel: Node) {
  if (surovyTelo) return;
  // only prototype methods touch the message's document, so none of its elements can stand in for them
  const telo = prvkyDleJmena.call(vlastnikUzlu.call(uzel) as Document, 'body')[0];
  surovyTelo = {};
  if (telo) for (const a of ['bgcolor', 'text', 'style', 'background']) surovyTelo[a] = atributPrvku.call(telo, a);
}

/** The body's own colours, background and style, which the cleaned content itself cannot carry. */
function atributyTela(surove: Record<string, string | null>): string {
  const casti: string[] = [];
  for (const jmeno of ['bgcolor', 'text']) {
    const v = surove[jmeno];
    if (v && BARVA.test(v)) casti.push(`${jmeno}="${escapujHtml(v.trim())}"`);
  }
  if (surove.style) {
    // the style passes DOMPurify like any element's would
    const cisty = /^<span style="([^"]*)"><\/span>$/.exec(vycisti(`<span style="${escapujHtml(surove.style)}"></span>`));
    if (cisty) casti.push(`style="${cisty[1]}"`);
  }
  const pozadi = surove.background;
  if (pozadi && jeVzdalenaAdresa(pozadi)) casti.push(`${volby.blokovat ? 'data-blocked-bg' : 'background'}="${escapujHtml(pozadi.trim())}"`);
  return casti.join(' ');
}

function vycisti(html: string): string {
  cistic ??= vytvorCistic();
  return cistic.sanitize(html, NASTAVENI) as string;
}

/** The message body cleaned for the content frame: DOMPurify's output, never written out again. */
export function ocistiProRamec(html: string, v: VolbyRamce): CisteTelo {
  volby = v;
  if (!html) return { atributy: '', obsah: '' };
  surovyTelo = null;
  const obsah = vycisti(html);
  const surove = surovyTelo as Record<string, string | null> | null;
  surovyTelo = null;
  return { atributy: surove ? atributyTela(surove) : '', obsah };
}
