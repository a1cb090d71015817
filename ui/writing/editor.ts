// Rules of the rich-text editor that need no live region: what a pasted HTML carries, which
// links may get a preview card, the card itself, and readable text colours.
import { escapujHtml } from '../core/html_pomocnici';

const FORMATUJICI = new Set(['img', 'table', 'a', 'b', 'strong', 'i', 'em', 'u', 'ul', 'ol', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'font']);

/** Whether pasted HTML has a look worth offering to keep. */
export function maFormatovani(html: string): boolean {
  if (!html.trim()) return false;
  const telo = new DOMParser().parseFromString(html, 'text/html').body;
  for (const e of telo.querySelectorAll('*')) {
    if (FORMATUJICI.has(e.localName) || e.hasAttribute('style')) return true;
  }
  return false;
}

/** The last http(s) address in the text, trailing punctuation left out. */
export function posledniOdkaz(text: string): string | null {
  const nalezy = text.match(/https?:\/\/[^\s<>"']+/gi);
  if (!nalezy) return null;
  const adresa = nalezy[nalezy.length - 1].replace(/[.,;:!?)\]}]+$/, '');
  return adresa || null;
}

function ipv4(text: string): number[] | null {
  const casti = text.split('.');
  if (casti.length !== 4 || !casti.every((c) => /^\d{1,3}$/.test(c))) return null;
  const n = casti.map(Number);
  return n.every((x) => x <= 255) ? n : null;
}

function verejnaIpv4(text: string): boolean {
  const n = ipv4(text);
  if (!n) return false;
  const [a, b] = n;
  if (a === 0 || a === 10 || a === 127 || a >= 224) return false;
  if (a === 169 && b === 254) return false;
  if (a === 172 && b >= 16 && b <= 31) return false;
  if (a === 192 && b === 168) return false;
  if (a === 100 && b >= 64 && b <= 127) return false;
  return true;
}

function verejnaIpv6(text: string): boolean {
  const h = text.toLowerCase();
  if (h === '::1' || h === '::') return false;
  if (/^fe[89ab]/.test(h) || /^f[cd]/.test(h)) return false;
  // mapped and embedded IPv4, in dotted or in hexadecimal form as URL parsing writes it
  const teckova = /:(\d+\.\d+\.\d+\.\d+)$/.exec(h);
  if (teckova) return verejnaIpv4(teckova[1]);
  const mapovana = /^::ffff:([0-9a-f]{1,4}):([0-9a-f]{1,4})$/.exec(h);
  if (mapovana) {
    const hi = parseInt(mapovana[1], 16);
    const lo = parseInt(mapovana[2], 16);
    return verejnaIpv4(`${hi >> 8}.${hi & 255}.${lo >> 8}.${lo & 255}`);
  }
  return h.includes(':');
}

const MISTNI_KONCOVKY = ['.localhost', '.local', '.internal', '.home'];

/** Whether the address may be fetched for a preview: a public host only, never the local network. */
export function lzeNahled(adresa: string): boolean {
  let u: URL;
  try {
    u = new URL(adresa);
  } catch {
    return false;
  }
  if (u.protocol !== 'http:' && u.protocol !== 'https:') return false;
  const host = u.hostname.replace(/\.$/, '').toLowerCase();
  if (!host || host === 'localhost' || MISTNI_KONCOVKY.some((k) => host.endsWith(k))) return false;
  if (host.startsWith('[')) return verejnaIpv6(host.slice(1, -1));
  if (/^[\d.]+$/.test(host)) return verejnaIpv4(host);
  return host.includes('.');
}

export interface Nahled {
  titulek?: string | null;
  popis?: string | null;
  obrazek?: string | null;
  domena?: string | null;
  url?: string | null;
}

const esc = (s: string) => escapujHtml(s).replaceAll("'", '&#39;');

export const domenaOdkazu = (adresa: string): string => {
  try {
    return new URL(adresa).hostname.replace(/^www\./, '');
  } catch {
    return adresa;
  }
};

/** The preview card as recipients receive it: inline styles only, every text escaped. */
export function kartaNahledu(adresa: string, n: Nahled, obrazek: string | null): string {
  const domena = n.domena || domenaOdkazu(adresa);
  const a = esc(adresa);
  const bunkaObrazku = obrazek
    ? `<td style="width:150px;padding:0;vertical-align:top"><a href="${a}"><img src="${esc(obrazek)}" width="150" alt="" style="display:block;width:150px;border-radius:9px 0 0 9px"></a></td>`
    : '';
  const popis = n.popis ? `<div style="color:#5b5b55;font-size:13px;line-height:1.45;margin-top:4px">${esc(n.popis)}</div>` : '';
  return (
    `<table class="kx-nahled" role="presentation" cellpadding="0" cellspacing="0" style="border:1px solid #e0ded6;border-radius:10px;margin:10px 0;max-width:520px;background:#ffffff;border-collapse:separate"><tr>` +
    bunkaObrazku +
    `<td style="padding:11px 14px;font-family:system-ui,-apple-system,'Segoe UI',Roboto,Arial,sans-serif">` +
    `<a href="${a}" style="color:#1f7a6b;font-size:15px;font-weight:600;text-decoration:none">${esc(n.titulek || domena)}</a>` +
    popis +
    `<div style="color:#8a8880;font-size:12px;margin-top:6px">${esc(domena)}</div>` +
    `</td></tr></table>`
  );
}

export type Rgba = [number, number, number, number];

export function prectiBarvu(css: string): Rgba | null {
  const m = /^rgba?\(([^)]+)\)$/.exec(css.trim());
  if (!m) return null;
  const c = m[1].split(/[\s,/]+/).filter(Boolean).map(Number);
  if (c.length < 3 || c.some((x) => Number.isNaN(x))) return null;
  return [c[0], c[1], c[2], c.length > 3 ? c[3] : 1];
}

/** `nahore` laid over an opaque `dole`. */
export function slozBarvy(nahore: Rgba, dole: Rgba): Rgba {
  const a = nahore[3];
  return [0, 1, 2].map((i) => nahore[i] * a + dole[i] * (1 - a)).concat(1) as Rgba;
}

function jas([r, g, b]: Rgba): number {
  const lin = (v: number) => {
    const s = v / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

export function kontrast(a: Rgba, b: Rgba): number {
  const [x, y] = [jas(a), jas(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

export const TMAVY_TEXT = '#1d1c18';
export const SVETLY_TEXT = '#ffffff';

/** The text colour that reads better on the background. */
export function citelnyText(pozadi: Rgba): string {
  return kontrast([0x1d, 0x1c, 0x18, 1], pozadi) >= kontrast([255, 255, 255, 1], pozadi) ? TMAVY_TEXT : SVETLY_TEXT;
}
