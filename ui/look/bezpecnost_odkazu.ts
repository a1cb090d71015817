// Is a link in a received message what it shows? Phishing lives on the gap between a link's text
// and its target, on user names that look like hosts, and on look-alike letters.
import punycode from 'punycode.js';

export type DruhPodezreni = 'jinaDomena' | 'zavinac' | 'prestrojena' | 'ip';

export interface PosudekOdkazu {
  druh: DruhPodezreni;
  ukazuje?: string;
  vede: string;
}

const DRUHA_UROVEN = new Set(['co', 'com', 'net', 'org', 'gov', 'edu', 'ac', 'or', 'ne', 'go', 'gob']);
const PRIPONY_SOUBORU = new Set(
  'pdf doc docx xls xlsx ppt pptx odt ods odp rtf txt csv xml json zip rar gz jpg jpeg png gif webp svg mp3 mp4 mov avi eml ics exe msi htm html php asp aspx'.split(' '),
);
const DOMENA_V_TEXTU = /^(https?:\/\/)?((?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+([a-z]{2,63}))(?::\d+)?(?:[/?#].*)?$/i;

/** The domain a link's text shows, in lower case, or none. */
export function ukazanaDomena(text: string): string | null {
  const t = text.trim().replace(/^[<("'[]+/, '').replace(/[>)"'\].,;:!?]+$/, '');
  if (!t || t.length > 300 || /\s/.test(t) || t.includes('@')) return null;
  const s = DOMENA_V_TEXTU.exec(t);
  if (!s) return null;
  const host = s[2].toLowerCase();
  if (!s[1] && !host.startsWith('www.') && PRIPONY_SOUBORU.has(s[3].toLowerCase())) return null;
  return host;
}

/** The part of a host that one owner registers: "a.b.example.com" → "example.com", "x.co.uk" kept. */
export function registrovanaCast(host: string): string {
  const stitky = host.replace(/\.$/, '').split('.');
  if (stitky.length <= 2) return stitky.join('.');
  const posledni = stitky.at(-1)!;
  const pocet = posledni.length === 2 && DRUHA_UROVEN.has(stitky.at(-2)!) ? 3 : 2;
  return stitky.slice(-pocet).join('.');
}

function dekodujStitek(stitek: string): string {
  if (!/^xn--/i.test(stitek)) return stitek;
  try {
    return punycode.decode(stitek.slice(4).toLowerCase());
  } catch {
    return stitek;
  }
}

/** Latin together with Greek or Cyrillic letters in one host. */
export function michaAbecedy(host: string): boolean {
  let latinka = false;
  let jina = false;
  for (const znak of host.split('.').map(dekodujStitek).join('.')) {
    const k = znak.codePointAt(0)!;
    if ((k >= 97 && k <= 122) || (k >= 65 && k <= 90) || (k >= 192 && k <= 591)) latinka = true;
    else if (k >= 880 && k <= 1327) jina = true;
  }
  return latinka && jina;
}

export function posudOdkaz(href: string, text: string): PosudekOdkazu | null {
  let url: URL;
  try {
    url = new URL(href.trim());
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
  // the parser already writes an IDN host in its xn-- form
  const vede = url.hostname.toLowerCase();
  if (!vede) return null;
  const ukazuje = ukazanaDomena(text);
  if (ukazuje && registrovanaCast(ukazuje) !== registrovanaCast(vede)) return { druh: 'jinaDomena', ukazuje, vede };
  if (url.username || url.password) return { druh: 'zavinac', vede };
  if (michaAbecedy(vede)) return { druh: 'prestrojena', vede };
  if (/^\d{1,3}(?:\.\d{1,3}){3}$/.test(vede) || vede.startsWith('[')) return { druh: 'ip', vede };
  return null;
}

export interface CastiAdresy {
  pred: string;
  host: string;
  po: string;
}

/** The address split for the bubble, so that the host can stand out. */
export function castiAdresy(adresa: string): CastiAdresy {
  if (/^mailto:/i.test(adresa)) {
    const zbytek = adresa.slice(7);
    const otaznik = zbytek.indexOf('?');
    const kdo = otaznik < 0 ? zbytek : zbytek.slice(0, otaznik);
    let host = kdo;
    try {
      host = decodeURIComponent(kdo);
    } catch {
      // shown as written
    }
    return { pred: adresa.slice(0, 7), host, po: otaznik < 0 ? '' : zbytek.slice(otaznik) };
  }
  try {
    const url = new URL(adresa);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new Error();
    const uzivatel = url.username ? `${url.username}${url.password ? `:${url.password}` : ''}@` : '';
    const sCestou = /^[a-z]+:\/\/[^/?#]*[/?#]/i.test(adresa);
    return { pred: `${url.protocol}//${uzivatel}`, host: url.host, po: sCestou ? `${url.pathname}${url.search}${url.hash}` : '' };
  } catch {
    return { pred: '', host: '', po: adresa };
  }
}

export interface Obdelnik {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

export interface UmisteniBubliny {
  /** distance of the bubble's bottom edge from the window's top */
  dole: number;
  vlevo: number | null;
  vpravo: number | null;
  maxSirka: number;
}

/**
 * Where the bubble sits: 8 px above the bottom of the visible part of the anchor, on the left,
 * or on the right when the link itself is down in the left part of that corner.
 */
export function umisteniBubliny(viditelna: Obdelnik, odkaz: { vlevo: number; dole: number }, sirkaOkna: number): UmisteniBubliny {
  const sirka = viditelna.right - viditelna.left;
  const vpravo = viditelna.bottom - odkaz.dole <= 40 && odkaz.vlevo - viditelna.left < sirka * 0.6;
  return {
    dole: viditelna.bottom - 8,
    vlevo: vpravo ? null : viditelna.left + 8,
    vpravo: vpravo ? sirkaOkna - viditelna.right + 8 : null,
    maxSirka: Math.max(120, sirka - 16),
  };
}

/**
 * The visible part of an element: its box within the window, narrowed by every clipping box from
 * the element itself up (a scrolling dialog that holds its own bubble ends where its box ends).
 */
export function viditelnaOblast(kotva: Element, okno: { innerWidth: number; innerHeight: number } = window): Obdelnik {
  const r = kotva.getBoundingClientRect();
  const o = { left: Math.max(0, r.left), right: Math.min(okno.innerWidth, r.right), top: r.top, bottom: okno.innerHeight };
  for (let p: Element | null = kotva; p; p = p.parentElement) {
    if (!/(auto|scroll|hidden)/.test(getComputedStyle(p).overflow)) continue;
    const b = p.getBoundingClientRect();
    o.left = Math.max(o.left, b.left);
    o.right = Math.min(o.right, b.right);
    o.bottom = Math.min(o.bottom, b.bottom);
  }
  return o;
}

/** The link under the pointer, in window coordinates. */
export interface NajetyOdkaz {
  href: string;
  text: string;
  vlevo: number;
  dole: number;
}

/** A link the content frame reported, moved from the frame's coordinates into the window's. */
export function odkazZRamce(o: { h: string; t: string; x: number; y: number }, ramec: { left: number; top: number }): NajetyOdkaz {
  return { href: o.h, text: o.t.trim().slice(0, 300), vlevo: ramec.left + o.x, dole: ramec.top + o.y };
}

/** The link of our own page under the pointer (the event's target or one of its ancestors), or null. */
export function odkazPodUkazatelem(cil: EventTarget | null): NajetyOdkaz | null {
  const a = cil instanceof Element ? cil.closest('a[href]') : null;
  if (!a) return null;
  const r = a.getBoundingClientRect();
  return { href: a.getAttribute('href') ?? '', text: (a.textContent ?? '').trim().slice(0, 300), vlevo: r.left, dole: r.bottom };
}
