// The self-contained document that shows a received HTML body in the sandboxed content frame.
// The body is parsed and written out again, so an unclosed tag, comment or attribute in it can
// never reach our head, our script or anything we add after it; our script sits in the head and
// runs before any of the body exists. The frame's own policy allows that one script file and, with
// blocking on, no picture that is not embedded.
import { NAZEV_PRODUKTU } from '../look/texty/znacka';
import type { PaletaObsahu } from '../look/tema.svelte';
import { escapujHtml } from './html_pomocnici';
import { jeVzdalenaAdresa } from './ocisteni_html';

export interface FunkceDokumentu {
  links?: boolean;
  selection?: boolean;
  find?: boolean;
  menu?: boolean;
  zoom?: boolean;
  klik?: boolean;
}

export interface TextyDokumentu {
  brokenImage: string;
  /** only when the message has attachments */
  imgInAttachment?: string;
  insecureImage?: string;
}

export interface VolbyDokumentu {
  blokovat: boolean;
  funkce: FunkceDokumentu;
  barvy: PaletaObsahu | null;
  texty: TextyDokumentu;
  /** The address of the frame's script, on our own origin. */
  skript: string;
  /** Carried by every message the frame posts, so the page knows it from a page the frame was sent to. */
  token: string;
  naTelefonu?: boolean;
}

export const SOUBOR_SKRIPTU = '/obsah-zpravy.js';

/** The frame's script on the page's own origin. */
export function adresaSkriptu(zaklad: string = location.href): string {
  return new URL(SOUBOR_SKRIPTU, zaklad).href;
}

export function novyToken(): string {
  return crypto.randomUUID().replaceAll('-', '');
}

const VZDALENE_URL = /url\(\s*(['"]?)\s*(?:https?:|\/\/|\\\\)[^)]*\)/gi;
const MA_VZDALENE_URL = /url\(\s*['"]?\s*(?:https?:|\/\/)/i;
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

const parsuj = (html: string) => new DOMParser().parseFromString(html, 'text/html');

function vzdalenySrc(p: Element): boolean {
  const src = p.getAttribute('src');
  return src !== null && jeVzdalenaAdresa(src);
}

/** Remote pictures and tracking pixels the message would load. */
export function pocitejObrazky(html: string): { obrazky: number; pixely: number } {
  const d = parsuj(html);
  let obrazky = 0;
  let pixely = 0;
  for (const img of d.querySelectorAll('img')) {
    if (!vzdalenySrc(img)) continue;
    if (jeSledovaciPixel(img)) pixely++;
    else obrazky++;
  }
  for (const p of d.querySelectorAll('[background]')) if (jeVzdalenaAdresa(p.getAttribute('background')!)) obrazky++;
  for (const p of d.querySelectorAll('[style]')) obrazky += (p.getAttribute('style')!.match(VZDALENE_URL) ?? []).length;
  for (const s of d.querySelectorAll('style')) obrazky += (s.textContent!.match(VZDALENE_URL) ?? []).length;
  return { obrazky, pixely };
}

export function maVzdalenyObsah(html: string): boolean {
  if (!html) return false;
  const d = parsuj(html);
  for (const p of d.querySelectorAll('[src],[background],[srcset],[poster]')) {
    for (const a of ['src', 'background', 'poster']) if (jeVzdalenaAdresa(p.getAttribute(a) ?? '')) return true;
    if (/(?:https?:)?\/\//i.test(p.getAttribute('srcset') ?? '')) return true;
  }
  for (const p of d.querySelectorAll('[style]')) if (MA_VZDALENE_URL.test(p.getAttribute('style')!)) return true;
  for (const s of d.querySelectorAll('style')) if (MA_VZDALENE_URL.test(s.textContent!)) return true;
  return false;
}

export function jenSledovaciPixely(html: string): boolean {
  const { obrazky, pixely } = pocitejObrazky(html);
  return pixely > 0 && obrazky === 0;
}

export function maVlastniVzhled(html: string): boolean {
  const m = html.toLowerCase();
  return /<img|<table|<font|<style|bgcolor|background|color\s*[:=]|style\s*=/.test(m);
}

const NACITATELNY_OBRAZEK = /^(?:https?:|data:|blob:|\/\/)/i;

/** Pictures that cannot load (cid: parts, relative addresses) become a readable note, or vanish when tiny. */
function nahradNenacitatelne(d: Document, texty: TextyDokumentu) {
  for (const img of d.querySelectorAll('img[src]')) {
    const src = img.getAttribute('src')!.trim();
    if (src && NACITATELNY_OBRAZEK.test(src)) continue;
    const w = CISLO_ATRIBUTU(img.getAttribute('width'));
    const h = CISLO_ATRIBUTU(img.getAttribute('height'));
    if ((w !== null && w <= 8) || (h !== null && h <= 8)) {
      img.remove();
      continue;
    }
    const text = /^cid:/i.test(src) && texty.imgInAttachment ? texty.imgInAttachment : texty.brokenImage;
    img.replaceWith(cedulka(d, text));
  }
}

export function cedulka(d: Document, text: string): HTMLElement {
  const s = d.createElement('span');
  s.className = 'kx-cedulka';
  s.append(text);
  const znacka = d.createElement('span');
  znacka.className = 'kx-cedulka-znacka';
  const konec = d.createElement('span');
  konec.textContent = NAZEV_PRODUKTU.slice(4);
  znacka.append(NAZEV_PRODUKTU.slice(0, 4), konec);
  s.append(znacka);
  return s;
}

const bezVzdalenychUrl = (css: string) => css.replace(VZDALENE_URL, 'url()');

/** Nothing in the body keeps an address that would load from another computer. */
function zablokuj(d: Document) {
  for (const img of d.querySelectorAll('img')) {
    if (!vzdalenySrc(img)) continue;
    // a blocked pixel would still take its place in the layout; it shows nothing anyway
    if (jeSledovaciPixel(img)) {
      img.remove();
      continue;
    }
    const w = CISLO_ATRIBUTU(img.getAttribute('width'));
    if (w === null || w >= 120) img.setAttribute('data-blok-obr', '');
  }
  const prepis = (p: Element, z: string, na: string) => {
    const v = p.getAttribute(z);
    if (v === null) return;
    p.removeAttribute(z);
    p.setAttribute(na, v);
  };
  for (const p of d.querySelectorAll('*')) {
    if (vzdalenySrc(p)) prepis(p, 'src', 'data-blocked-src');
    if (jeVzdalenaAdresa(p.getAttribute('background') ?? '')) prepis(p, 'background', 'data-blocked-bg');
    prepis(p, 'srcset', 'data-blocked-srcset');
    if (jeVzdalenaAdresa(p.getAttribute('poster') ?? '')) prepis(p, 'poster', 'data-blocked-poster');
    const styl = p.getAttribute('style');
    if (styl) p.setAttribute('style', bezVzdalenychUrl(styl));
    if (p.localName === 'style') p.textContent = bezVzdalenychUrl(p.textContent ?? '');
  }
}

/** Elements that would change where the document goes or what governs it. */
const ODSTRANIT = 'meta, base, link, script, noscript, template, iframe, frame, frameset, object, embed, applet, portal';

function telo(d: Document, volby: VolbyDokumentu): string {
  for (const p of d.querySelectorAll(ODSTRANIT)) p.remove();
  // a frameset document loses its only "body" above
  if (!d.body) d.documentElement.append(d.createElement('body'));
  // the message's own style sheets come along into the body, where they still apply
  const styly = [...d.head.querySelectorAll('style')];
  d.body.prepend(...styly);
  nahradNenacitatelne(d, volby.texty);
  if (volby.blokovat) zablokuj(d);
  for (const a of [...d.body.attributes]) if (/^on/i.test(a.name)) d.body.removeAttribute(a.name);
  return d.body.outerHTML;
}

function csp(volby: VolbyDokumentu): string {
  const obrazky = volby.blokovat ? 'img-src data:;' : `img-src data: https: http:;${volby.naTelefonu ? ' upgrade-insecure-requests;' : ''}`;
  return `default-src 'none'; ${obrazky} style-src 'unsafe-inline'; font-src data:; media-src data:; base-uri 'none'; form-action 'none'; script-src ${volby.skript}`;
}

function styl(html: string, volby: VolbyDokumentu): string {
  const b = volby.barvy;
  const tmava = b !== null;
  const okraj = b?.okraj ?? '#d8d5cc';
  const tlumeny = b?.tlumeny ?? '#6b6960';
  const text = b?.text ?? '#1d1c18';
  const akcent = b?.akcent ?? '#1f7a6b';
  const casti: string[] = [];
  if (b && !maVlastniVzhled(html)) casti.push(`html,body{background:${b.pozadi}}body{color:${b.text}}a{color:${b.akcent}}`);
  else casti.push('html,body{background:#fff}body{color:#1d1c18}');
  casti.push('body{font-family:system-ui,sans-serif;margin:12px;line-height:1.5}', 'img{max-width:100%;height:auto}');
  if (volby.funkce.zoom) casti.push('html{touch-action:pan-x pan-y}');
  const ramecek = `border:1px dashed ${okraj};border-radius:10px;background:${tmava ? 'rgba(255,255,255,.04)' : '#faf9f6'};color:${tlumeny}`;
  casti.push(
    `.kx-cedulka{display:inline-block;max-width:440px;padding:10px 13px;margin:3px 0;${ramecek};font:13px/1.55 system-ui,sans-serif;text-align:left}` +
      `.kx-cedulka-znacka{display:block;margin-top:7px;font-weight:bold;color:${text}}.kx-cedulka-znacka span{color:${akcent}}`,
  );
  if (volby.blokovat)
    casti.push(
      `img[data-blok-obr]{min-height:44px;max-width:100%;padding:11px 13px;${ramecek};font:13px/1.5 system-ui,sans-serif;overflow:hidden}` +
        'img[data-blocked-src]:not([data-blok-obr]){font-size:0;line-height:0}',
    );
  if (volby.funkce.find) casti.push('mark.kxf{background:#fde047;color:#000}mark.kxf-cur{background:#fb923c;color:#000}');
  return casti.join('');
}

/** What the frame's script needs to know: its switches and the texts it shows. */
function nastaveniSkriptu(volby: VolbyDokumentu): string {
  const f = volby.funkce;
  const insecure = volby.naTelefonu && !volby.blokovat && volby.texty.insecureImage ? volby.texty.insecureImage : '';
  return JSON.stringify({
    links: !!f.links, selection: !!f.selection, find: !!f.find, menu: !!f.menu, zoom: !!f.zoom, klik: !!f.klik,
    insecure, znacka: NAZEV_PRODUKTU,
  });
}

export function sestavDokumentZpravy(html: string, volby: VolbyDokumentu): string {
  const d = parsuj(html ?? '');
  const obsah = telo(d, volby);
  return (
    '<!doctype html><html><head><meta charset="utf-8">' +
    `<meta http-equiv="Content-Security-Policy" content="${escapujHtml(csp(volby))}">` +
    `<style>${styl(html ?? '', volby).replaceAll('<', '\\3c ')}</style>` +
    `<script src="${escapujHtml(volby.skript)}" data-k="${escapujHtml(volby.token)}" data-volby="${escapujHtml(nastaveniSkriptu(volby))}"></script>` +
    `</head>${obsah}</html>`
  );
}
