// Reading what the content frame posts. The frame's document is hostile; only the messages of our
// own script, from that frame and with that document's token, count, and only with the right types.

export interface ObdelnikVyberu {
  x: number;
  y: number;
  w: number;
  h: number;
}

export type ZpravaRamce =
  | { druh: 'otevri'; href: string; text: string }
  | { druh: 'odkaz'; odkaz: { h: string; t: string; x: number; y: number } | null }
  | { druh: 'vyber'; text: string; html: string; obdelnik: ObdelnikVyberu | null }
  | { druh: 'nalez'; count: number; index: number }
  | { druh: 'menu'; x: number; y: number; obrazek: { src: string; poradi: number } | null; dotyk: boolean; uk: string }
  | { druh: 'dvojklik' }
  | { druh: 'dotek'; x: number; y: number; obrazek: boolean }
  | { druh: 'dotekKonec' }
  | { druh: 'posun' }
  | { druh: 'tisk' }
  | { druh: 'klik' }
  | { druh: 'zoomKrok'; krok: -1 | 0 | 1 }
  | { druh: 'naSirku'; procenta: number }
  | { druh: 'zoomNa'; procenta: number }
  /** the written document is parsed and can take further slices of a long body */
  | { druh: 'nacteno' }
  /** the slice last sent is in the document */
  | { druh: 'pridano' };

const cislo = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const text = (v: unknown): v is string => typeof v === 'string';
const objekt = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null;

function obdelnik(v: unknown): ObdelnikVyberu | null {
  return objekt(v) && cislo(v.x) && cislo(v.y) && cislo(v.w) && cislo(v.h) ? { x: v.x, y: v.y, w: v.w, h: v.h } : null;
}

/** The message as the page acts on it, or null for anything else. */
export function prectiZpravuRamce(d: unknown, token: string): ZpravaRamce | null {
  if (!objekt(d) || !token || d.k !== token) return null;
  if ('korvelinOpen' in d) {
    if (!text(d.korvelinOpen) || !/^(https?|mailto):/i.test(d.korvelinOpen.trim())) return null;
    return { druh: 'otevri', href: d.korvelinOpen, text: text(d.korvelinOpenText) ? d.korvelinOpenText.slice(0, 300) : '' };
  }
  if ('korvelinOdkaz' in d) {
    const o = d.korvelinOdkaz;
    if (o === null) return { druh: 'odkaz', odkaz: null };
    if (!objekt(o) || !text(o.h) || !cislo(o.x) || !cislo(o.y)) return null;
    return { druh: 'odkaz', odkaz: { h: o.h, t: text(o.t) ? o.t.slice(0, 300) : '', x: o.x, y: o.y } };
  }
  if ('korvelinSel' in d) {
    if (!text(d.korvelinSel)) return null;
    return { druh: 'vyber', text: d.korvelinSel, html: text(d.korvelinSelHtml) ? d.korvelinSelHtml : '', obdelnik: obdelnik(d.korvelinSelRect) };
  }
  if ('korvelinFindResult' in d) {
    const r = d.korvelinFindResult;
    return objekt(r) && cislo(r.count) && cislo(r.index) ? { druh: 'nalez', count: r.count, index: r.index } : null;
  }
  if ('korvelinMenu' in d) {
    const m = d.korvelinMenu;
    if (!objekt(m) || !cislo(m.x) || !cislo(m.y)) return null;
    const o = m.obrazek;
    const obrazek = objekt(o) && text(o.src) && /^data:image\//i.test(o.src) && cislo(o.poradi) ? { src: o.src, poradi: o.poradi } : null;
    return { druh: 'menu', x: m.x, y: m.y, obrazek, dotyk: m.dotyk === true, uk: text(m.uk) ? m.uk : '' };
  }
  if (d.korvelinDvojklik === 1) return { druh: 'dvojklik' };
  if ('korvelinDotek' in d) {
    const t = d.korvelinDotek;
    return objekt(t) && cislo(t.x) && cislo(t.y) ? { druh: 'dotek', x: t.x, y: t.y, obrazek: t.obrazek === true } : null;
  }
  if (d.korvelinDotekKonec === 1) return { druh: 'dotekKonec' };
  if (d.korvelinPosun === 1) return { druh: 'posun' };
  if (d.korvelinPrint === 1) return { druh: 'tisk' };
  if (d.korvelinKlik === 1) return { druh: 'klik' };
  if (d.korvelinNacteno === 1) return { druh: 'nacteno' };
  if (d.korvelinPridano === 1) return { druh: 'pridano' };
  if ('korvelinZoomKrok' in d) {
    const k = d.korvelinZoomKrok;
    return k === 1 || k === -1 || k === 0 ? { druh: 'zoomKrok', krok: k } : null;
  }
  if ('korvelinNaSirku' in d) return cislo(d.korvelinNaSirku) ? { druh: 'naSirku', procenta: d.korvelinNaSirku } : null;
  if ('korvelinZoomNa' in d) return cislo(d.korvelinZoomNa) ? { druh: 'zoomNa', procenta: d.korvelinZoomNa } : null;
  return null;
}
