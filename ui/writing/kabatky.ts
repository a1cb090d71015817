// Stationery ("coats"): the colours derived from one, the dressed body a message sends, the
// colours of a logo, and stationery read from an HTML template.
import { ctiBarvu, kontrast, naHex, pismoNa, type Rgb } from '../look/barvy_uctu';
import { ocistiHtml } from '../core/ocisteni_html';

export type Pismo = 'moderni' | 'klasicke' | 'strojove';

export interface Kabatek {
  id: string;
  nazev: string;
  hlavicka: string;
  paticka: string;
  barva: string;
  pozadi: string;
  pismo: Pismo;
  ucty: string[];
  zmeneno: number;
}

export const NAZEV_KABATKU = 60;
export const VYCHOZI_BARVA = '#1f7a6b';
export const VYCHOZI_POZADI = '#ffffff';

export const PISMA: Record<Pismo, string> = {
  moderni: "-apple-system, 'Segoe UI', Roboto, Helvetica, Arial, sans-serif",
  klasicke: "Georgia, 'Times New Roman', Times, serif",
  strojove: "'Courier New', Courier, monospace",
};

/** An account's key in `ucty`: trimmed, lower-cased user and host joined by "@". */
export function klicUctu(u: { user?: unknown; host?: unknown }): string {
  const cast = (v: unknown) => (typeof v === 'string' ? v.trim().toLowerCase() : '');
  return `${cast(u.user)}@${cast(u.host)}`;
}

/** The stationery an account wears: the first that lists its key. */
export function kabatekUctu<K extends Pick<Kabatek, 'ucty'>>(kabatky: readonly K[], klic: string): K | null {
  return kabatky.find((k) => (k.ucty ?? []).includes(klic)) ?? null;
}

type Barva = Pick<Rgb, 'r' | 'g' | 'b'>;

const michej = (a: Barva, b: Barva, w: number): Barva => ({
  r: Math.round(w * a.r + (1 - w) * b.r),
  g: Math.round(w * a.g + (1 - w) * b.g),
  b: Math.round(w * a.b + (1 - w) * b.b),
});

export interface OdvozeneBarvy {
  papir: string;
  zvyrazneni: string;
  text: string;
  odkaz: string;
  okraj: string;
  tlacitko: string;
  textTlacitka: string;
}

const BILA = { r: 255, g: 255, b: 255 };
const CERNA = { r: 0, g: 0, b: 0 };

export function odvozeneBarvy(k: Pick<Kabatek, 'barva' | 'pozadi'>): OdvozeneBarvy {
  const papir = ctiBarvu(k.pozadi) ?? BILA;
  const zvyrazneni = ctiBarvu(k.barva) ?? ctiBarvu('#31e981')!;
  const text = kontrast(papir, BILA) > kontrast(papir, CERNA) ? ctiBarvu('#f2f2f0')! : ctiBarvu('#14161a')!;
  let odkaz: Barva = { r: zvyrazneni.r, g: zvyrazneni.g, b: zvyrazneni.b };
  for (let i = 0; i < 40 && kontrast(odkaz, papir) < 4.5; i++) odkaz = michej(odkaz, text, 0.9);
  return {
    papir: naHex(papir),
    zvyrazneni: naHex(zvyrazneni),
    text: naHex(text),
    odkaz: naHex(odkaz),
    okraj: naHex(michej(zvyrazneni, papir, 0.25)),
    tlacitko: naHex(odkaz),
    textTlacitka: pismoNa(odkaz),
  };
}

export function stylTextu(k: Pick<Kabatek, 'barva' | 'pozadi' | 'pismo'>): string {
  return `font-family:${PISMA[k.pismo] ?? PISMA.moderni};font-size:16px;line-height:1.55;color:${odvozeneBarvy(k).text}`;
}

/** Links take the link colour; pictures sized only in their style get a width attribute. */
function upravCast(html: string, barvy: OdvozeneBarvy): string {
  const doc = new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html');
  for (const a of doc.body.querySelectorAll('a')) if (!a.hasAttribute('style')) a.setAttribute('style', `color:${barvy.odkaz};font-weight:600`);
  for (const img of doc.body.querySelectorAll('img')) {
    const m = /(?:^|;)\s*width\s*:\s*(\d+(?:\.\d+)?)px/i.exec(img.getAttribute('style') ?? '');
    if (m && !img.hasAttribute('width')) img.setAttribute('width', String(Math.round(Number(m[1]))));
  }
  return doc.body.innerHTML;
}

/** The body as a message wearing the stationery sends it. */
export function oblecTelo(k: Omit<Kabatek, 'id' | 'ucty' | 'zmeneno' | 'nazev'>, telo: string): string {
  const b = odvozeneBarvy(k);
  const styl = stylTextu(k);
  const hlavicka = upravCast(k.hlavicka ?? '', b);
  const paticka = upravCast(k.paticka ?? '', b);
  const neprazdne = (h: string) => new DOMParser().parseFromString(h, 'text/html').body.textContent!.trim() !== '' || /<img\b/i.test(h);
  const radky = [
    `<tr><td style="height:5px;line-height:5px;font-size:0;background:${b.zvyrazneni};border-radius:12px 12px 0 0">&nbsp;</td></tr>`,
  ];
  if (neprazdne(hlavicka)) radky.push(`<tr><td style="padding:28px 36px 8px 36px;${styl}">${hlavicka}</td></tr>`);
  radky.push(`<tr><td style="padding:20px 36px 12px 36px;${styl}">${upravCast(telo, b)}</td></tr>`);
  if (neprazdne(paticka)) {
    radky.push(
      `<tr><td style="padding:0 36px 28px 36px"><table width="100%" cellpadding="0" cellspacing="0" border="0"><tr>` +
        `<td style="border-top:1px solid ${b.okraj};padding-top:18px;${styl};font-size:15px;line-height:1.5">${paticka}</td></tr></table></td></tr>`,
    );
  }
  return (
    `<table width="100%" cellpadding="0" cellspacing="0" border="0" style="background:${b.papir};border:1px solid ${b.okraj};border-radius:12px;border-collapse:separate">` +
    `${radky.join('')}</table>`
  );
}

/**
 * Up to four dominant colours of a logo from its RGBA pixels: transparent and near-white pixels
 * skipped, similar colours clustered, saturated ones first.
 */
export function barvyLoga(pixely: ArrayLike<number>): string[] {
  const soucty = new Map<number, { r: number; g: number; b: number; n: number }>();
  let celkem = 0;
  for (let i = 0; i + 3 < pixely.length; i += 4) {
    const [r, g, b, a] = [pixely[i], pixely[i + 1], pixely[i + 2], pixely[i + 3]];
    if (a < 160 || (r > 225 && g > 225 && b > 225)) continue;
    const klic = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    const s = soucty.get(klic) ?? { r: 0, g: 0, b: 0, n: 0 };
    s.r += r;
    s.g += g;
    s.b += b;
    s.n++;
    soucty.set(klic, s);
    celkem++;
  }
  const shluky: { r: number; g: number; b: number; n: number }[] = [];
  const stred = (s: { r: number; g: number; b: number; n: number }) => ({ r: s.r / s.n, g: s.g / s.n, b: s.b / s.n });
  for (const skupina of [...soucty.values()].sort((a, b) => b.n - a.n)) {
    const m = stred(skupina);
    const cil = shluky.find((s) => {
      const c = stred(s);
      return Math.hypot(c.r - m.r, c.g - m.g, c.b - m.b) < 56;
    });
    if (cil) {
      cil.r += skupina.r;
      cil.g += skupina.g;
      cil.b += skupina.b;
      cil.n += skupina.n;
    } else shluky.push({ ...skupina });
  }
  const sytost = (c: { r: number; g: number; b: number }) => {
    const max = Math.max(c.r, c.g, c.b);
    return max === 0 ? 0 : (max - Math.min(c.r, c.g, c.b)) / max;
  };
  const vybrane = shluky
    .filter((s) => s.n >= celkem * 0.02)
    .sort((a, b) => b.n - a.n)
    .map(stred);
  const syte = vybrane.filter((c) => sytost(c) > 0.25);
  const ostatni = vybrane.filter((c) => sytost(c) <= 0.25);
  return [...syte, ...ostatni].slice(0, 4).map(naHex);
}

const PRUH = /(?:^|;)\s*height\s*:\s*[1-8]px/i;
const HEX_V_POZADI = /background(?:-color)?\s*:\s*(#[0-9a-f]{6})\b/i;

function barvaPozadi(p: Element | null): string | null {
  if (!p) return null;
  const m = HEX_V_POZADI.exec(p.getAttribute('style') ?? '');
  if (m) return m[1].toLowerCase();
  const attr = p.getAttribute('bgcolor') ?? '';
  return /^#[0-9a-f]{6}$/i.test(attr) ? attr.toLowerCase() : null;
}

export interface NalezenyKabatek {
  nazev: string;
  hlavicka: string;
  paticka: string;
  barva: string;
  pozadi: string;
  pismo: Pismo;
}

export interface ObrazkyPriImportu {
  /** A web picture as a data URL; throws when it cannot be fetched. */
  zWebu: (adresa: string) => Promise<string>;
  /** A data picture laid onto the paper colour, as a PNG data URL. */
  naPapir: (data: string, papir: string) => Promise<string>;
}

async function prenesObrazky(html: string, papir: string, obrazky: ObrazkyPriImportu): Promise<string> {
  const doc = new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html');
  for (const img of doc.body.querySelectorAll('img')) {
    let src = img.getAttribute('src') ?? '';
    if (/^https?:/i.test(src)) {
      try {
        src = await obrazky.zWebu(src);
      } catch {
        // the address stays; the sanitizer decides what a remote picture may do
      }
    }
    if (/^data:image\//i.test(src)) {
      try {
        src = await obrazky.naPapir(src, papir);
      } catch {
        // an undecodable picture keeps its original data
      }
    }
    img.setAttribute('src', src);
  }
  return ocistiHtml(doc.body.innerHTML);
}

function pismoZeStylu(styl: string): Pismo {
  const m = /font-family\s*:\s*([^;]+)/i.exec(styl);
  const f = (m?.[1] ?? '').toLowerCase();
  if (/monospace|courier/.test(f)) return 'strojove';
  if (/georgia|times|(^|[^-])serif/.test(f) && !/sans-serif/.test(f)) return 'klasicke';
  return 'moderni';
}

/** Stationery found in an HTML template, or null when it has no stripe, logo or bordered footer. */
export async function kabatekZHtml(html: string, nazevSouboru: string, obrazky: ObrazkyPriImportu): Promise<NalezenyKabatek | null> {
  const doc = new DOMParser().parseFromString(html, 'text/html');
  const bunky = [...doc.querySelectorAll('td, th')];
  const pruh = bunky.find((b) => PRUH.test(b.getAttribute('style') ?? '') && barvaPozadi(b) !== null) ?? null;
  const tabulka = pruh?.closest('table') ?? doc.querySelector('table');
  const pozadi = barvaPozadi(tabulka) ?? VYCHOZI_POZADI;
  const obrazek = doc.querySelector('img');
  const bunkaLoga = obrazek ? (obrazek.closest('td, th') ?? obrazek.parentElement) : null;
  const bunkaPaticky = bunky.filter((b) => /border-top\s*:/i.test(b.getAttribute('style') ?? '')).pop() ?? null;
  if (!pruh && !bunkaLoga && !bunkaPaticky) return null;
  const sPismem = tabulka ? [...tabulka.querySelectorAll('[style]')].find((p) => /font-family\s*:/i.test(p.getAttribute('style') ?? '')) : null;
  const nazev =
    (doc.title ?? '')
      .replace(/(?<![\p{L}\p{N}])(šablona|sablona|template|vzor)(\s+(e-mailu|mailu|zprávy|e-mail|mail))?(?![\p{L}\p{N}-])/giu, '')
      .replace(/\s+/g, ' ')
      .trim() || nazevSouboru.replace(/\.[^.]*$/, '');
  return {
    nazev: nazev.slice(0, NAZEV_KABATKU).trim() || 'Kabátek',
    hlavicka: bunkaLoga ? await prenesObrazky(bunkaLoga.innerHTML, pozadi, obrazky) : '',
    paticka: bunkaPaticky ? await prenesObrazky(bunkaPaticky.innerHTML, pozadi, obrazky) : '',
    barva: barvaPozadi(pruh) ?? VYCHOZI_BARVA,
    pozadi,
    pismo: pismoZeStylu(sPismem?.getAttribute('style') ?? ''),
  };
}

/**
 * The stationery to save besides `ulozeny`: every other one that lists one of its accounts,
 * without those accounts (an account wears at most one).
 */
export function uvolneneUcty<K extends Pick<Kabatek, 'id' | 'ucty'>>(vsechny: readonly K[], ulozeny: Pick<Kabatek, 'id' | 'ucty'>): K[] {
  const jeho = new Set(ulozeny.ucty);
  return vsechny
    .filter((k) => k.id !== ulozeny.id && (k.ucty ?? []).some((u) => jeho.has(u)))
    .map((k) => ({ ...k, ucty: (k.ucty ?? []).filter((u) => !jeho.has(u)) }));
}
