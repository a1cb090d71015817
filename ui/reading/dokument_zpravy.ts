// The self-contained document that shows a received HTML body in the sandboxed content frame.
// The body is DOMPurify's output, whose every element is closed, so nothing in it can reach our
// head, our script or anything we add after it; our script sits in the head and runs before any of
// the body exists. The frame's own policy allows that one script file and, with blocking on, no
// picture that is not embedded.
import { NAZEV_PRODUKTU } from '../look/texty/znacka';
import type { PaletaObsahu } from '../look/tema.svelte';
import { escapujHtml } from '../core/html_pomocnici';
import { jeVzdalenaAdresa } from '../core/ocisteni_html';
import { jeSledovaciPixel, ocistiProRamec, VZDALENE_URL, type TextyObrazku } from './ocisteni_ramce';

export { jeSledovaciPixel };

export interface FunkceDokumentu {
  links?: boolean;
  selection?: boolean;
  find?: boolean;
  menu?: boolean;
  zoom?: boolean;
  klik?: boolean;
}

export interface TextyDokumentu extends TextyObrazku {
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
/** The empty page the content frame loads and writes its document into. */
export const STRANKA_RAMCE = '/ramec-zpravy.html';

export function adresaRamce(zaklad: string = location.href): string {
  return new URL(STRANKA_RAMCE, zaklad).href;
}

/** The frame's script on the page's own origin. */
export function adresaSkriptu(zaklad: string = location.href): string {
  return new URL(SOUBOR_SKRIPTU, zaklad).href;
}

export function novyToken(): string {
  return crypto.randomUUID().replaceAll('-', '');
}

const MA_VZDALENE_URL = /url\(\s*['"]?\s*(?:https?:|\/\/)/i;
const atributPrvku = Element.prototype.getAttribute;
const atr = (p: Element, jmeno: string): string | null => atributPrvku.call(p, jmeno);

/**
 * The message parsed into an inert fragment of our own page: no document of the message exists
 * whose properties its elements could shadow, and attributes are read through the prototype, as a
 * form's own methods can be shadowed by its fields.
 */
function parsuj(html: string): DocumentFragment {
  const t = document.createElement('template');
  t.innerHTML = html;
  return t.content;
}

function vzdalenySrc(p: Element): boolean {
  const src = atr(p, 'src');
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
  for (const p of d.querySelectorAll('[background]')) if (jeVzdalenaAdresa(atr(p, 'background')!)) obrazky++;
  for (const p of d.querySelectorAll('[style]')) obrazky += (atr(p, 'style')!.match(VZDALENE_URL) ?? []).length;
  for (const s of d.querySelectorAll('style')) obrazky += (s.textContent!.match(VZDALENE_URL) ?? []).length;
  return { obrazky, pixely };
}

export function maVzdalenyObsah(html: string): boolean {
  if (!html) return false;
  const d = parsuj(html);
  for (const p of d.querySelectorAll('[src],[background],[srcset],[poster]')) {
    for (const a of ['src', 'background', 'poster']) if (jeVzdalenaAdresa(atr(p, a) ?? '')) return true;
    if (/(?:https?:)?\/\//i.test(atr(p, 'srcset') ?? '')) return true;
  }
  for (const p of d.querySelectorAll('[style]')) if (MA_VZDALENE_URL.test(atr(p, 'style')!)) return true;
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
  const { atributy, obsah } = ocistiProRamec(html ?? '', { blokovat: volby.blokovat, texty: volby.texty });
  return (
    '<!doctype html><html><head><meta charset="utf-8">' +
    `<meta http-equiv="Content-Security-Policy" content="${escapujHtml(csp(volby))}">` +
    `<style>${styl(html ?? '', volby).replaceAll('<', '\\3c ')}</style>` +
    `<script src="${escapujHtml(volby.skript)}" data-k="${escapujHtml(volby.token)}" data-volby="${escapujHtml(nastaveniSkriptu(volby))}"></script>` +
    `</head><body${atributy ? ' ' + atributy : ''}>${obsah}</body></html>`
  );
}
