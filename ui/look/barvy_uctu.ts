// Account colours: the stored value ("", "p:N" or "#rrggbb"), the 64-entry palette and the CSS
// custom properties through which every screen paints an account.

/** Light and dark colour of each palette entry; entry N is at index N − 1. */
export const PALETA: readonly (readonly [string, string])[] = [
  ['#5398c2', '#063d57'], ['#e86776', '#b51f42'], ['#7a9c38', '#476800'], ['#d17c1d', '#582f00'],
  ['#f9acff', '#650871'], ['#04a38f', '#076a5d'], ['#948abe', '#615a7d'], ['#eaaa91', '#a53c10'],
  ['#c9ca91', '#393b19'], ['#e4b137', '#785a00'], ['#d86aaf', '#924274'], ['#feb2c2', '#582b36'],
  ['#c2c1fe', '#3f55bc'], ['#16c9f0', '#09677c'], ['#0fc37a', '#034227'], ['#ec6845', '#7f5447'],
  ['#b570f8', '#433252'], ['#9cd3aa', '#066d37'], ['#b4b027', '#635f3b'], ['#09cdcf', '#034a4b'],
  ['#c28073', '#6b1d16'], ['#f6a85d', '#8e4e00'], ['#8dbdef', '#016399'], ['#7886fc', '#333c7e'],
  ['#d18a9f', '#850344'], ['#61c136', '#184d01'], ['#81a879', '#425b3d'], ['#b0895f', '#6a5033'],
  ['#c39ed0', '#804698'], ['#98925c', '#595701'], ['#ff4993', '#80515f'], ['#b38b2c', '#553f01'],
  ['#ff7bdf', '#643057'], ['#f39087', '#8f3935'], ['#ff8c5d', '#543021'], ['#8a9dd2', '#074b91'],
  ['#f59dd1', '#91016b'], ['#bb9afb', '#5e42a6'], ['#e7c9ff', '#533372'], ['#c97f56', '#783a15'],
  ['#b77cbd', '#684b6a'], ['#ff84ad', '#b41a61'], ['#53a0fe', '#4b5f82'], ['#a4b264', '#394801'],
  ['#fe5454', '#6c3f3b'], ['#6fb99f', '#225444'], ['#bea975', '#564a28'], ['#9bddfe', '#0f5269'],
  ['#fe8e34', '#825331'], ['#349fa5', '#06696e'], ['#46aac1', '#003f4b'], ['#cda478', '#6c4200'],
  ['#43a515', '#2b3e20'], ['#9cc747', '#4a5b26'], ['#64af5a', '#01630c'], ['#c57d82', '#701528'],
  ['#df876d', '#841601'], ['#e2979c', '#90494f'], ['#feb4ac', '#b12a2f'], ['#eebd94', '#583c23'],
  ['#afa4da', '#5e559a'], ['#53a06a', '#1e5631'], ['#9f80de', '#3d2686'], ['#ba7ea2', '#700352'],
];

export interface Rgb {
  r: number;
  g: number;
  b: number;
  a: number;
}

/** The entry a palette number stands for (0 counts as 1, numbers past 64 wrap). */
export function polozkaPalety(n: number): number {
  return n >= 1 ? ((Math.floor(n) - 1) % PALETA.length) + 1 : 1;
}

/** The palette number a value names, or null when it names none (automatic). */
export function cisloPalety(hodnota: unknown): number | null {
  const m = typeof hodnota === 'string' ? /^p:(\d{1,3})$/.exec(hodnota) : null;
  const n = m ? Number(m[1]) : 0;
  return n >= 1 && n <= PALETA.length ? n : null;
}

export function jeHex(hodnota: unknown): hodnota is string {
  return typeof hodnota === 'string' && /^#[0-9a-f]{6}$/i.test(hodnota);
}

const kanal = (v: number) => Math.min(255, Math.max(0, v));
const dvojice = (v: number) => Math.round(kanal(v)).toString(16).padStart(2, '0');

export function naHex({ r, g, b }: Pick<Rgb, 'r' | 'g' | 'b'>): string {
  return `#${dvojice(r)}${dvojice(g)}${dvojice(b)}`;
}

/** Reads #rgb, #rrggbb, "transparent", rgb() and rgba(); null for anything else. */
export function ctiBarvu(text: unknown): Rgb | null {
  if (typeof text !== 'string') return null;
  const s = text.trim().toLowerCase();
  if (s === 'transparent') return { r: 0, g: 0, b: 0, a: 0 };
  let m = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/.exec(s);
  if (m) return { r: parseInt(m[1] + m[1], 16), g: parseInt(m[2] + m[2], 16), b: parseInt(m[3] + m[3], 16), a: 1 };
  m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/.exec(s);
  if (m) return { r: parseInt(m[1], 16), g: parseInt(m[2], 16), b: parseInt(m[3], 16), a: 1 };
  m = /^rgba?\(\s*([\d.]+)\s*[, ]\s*([\d.]+)\s*[, ]\s*([\d.]+)\s*(?:[,/]\s*([\d.]+)(%?)\s*)?\)$/.exec(s);
  if (!m) return null;
  const alfa = m[4] === undefined ? 1 : Number(m[4]) / (m[5] ? 100 : 1);
  const [r, g, b] = [m[1], m[2], m[3]].map((c) => kanal(Number(c)));
  if (![r, g, b, alfa].every(Number.isFinite)) return null;
  return { r, g, b, a: Math.min(1, Math.max(0, alfa)) };
}

function jas({ r, g, b }: Pick<Rgb, 'r' | 'g' | 'b'>): number {
  const lin = (c: number) => {
    const v = c / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

/** WCAG contrast ratio of two colours. */
export function kontrast(a: Pick<Rgb, 'r' | 'g' | 'b'>, b: Pick<Rgb, 'r' | 'g' | 'b'>): number {
  const [x, y] = [jas(a), jas(b)];
  return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
}

const BILA = { r: 255, g: 255, b: 255 };
const CERNA = { r: 0, g: 0, b: 0 };
const SEDA_TEXTU = { r: 0xe2, g: 0xe2, b: 0xe2 };
const TMAVE_POZADI = { r: 0x16, g: 0x0e, b: 0x08 };

/** Black or white, whichever reads better on the colour (black on a tie). */
export function pismoNa(barva: Pick<Rgb, 'r' | 'g' | 'b'>): string {
  return kontrast(barva, CERNA) >= kontrast(barva, BILA) ? '#000000' : '#ffffff';
}

/** How strongly the colour may tint a dark surface and still leave its grey text readable. */
function mixNaTmave(barva: Rgb | null): number {
  if (!barva) return 45;
  for (const p of [45, 40, 35, 30, 25, 20, 15]) {
    const w = p / 100;
    const slozena = {
      r: w * barva.r + (1 - w) * TMAVE_POZADI.r,
      g: w * barva.g + (1 - w) * TMAVE_POZADI.g,
      b: w * barva.b + (1 - w) * TMAVE_POZADI.b,
    };
    if (kontrast(SEDA_TEXTU, slozena) >= 4.5) return p;
  }
  return 10;
}

/** The style text that paints an element in an account colour. */
export function vlastnostiBarvy(hodnota: unknown, automaticka: number): string {
  if (jeHex(hodnota)) {
    const hex = hodnota.toLowerCase();
    const rgb = ctiBarvu(hex);
    return `--uc-sv:${hex};--uc-tm:${hex};--uc-pismo:${rgb ? pismoNa(rgb) : '#000000'};--uc-mix-tm:${mixNaTmave(rgb)}%`;
  }
  const [svetla, tmava] = PALETA[polozkaPalety(cisloPalety(hodnota) ?? automaticka) - 1];
  return `--uc-sv:${svetla};--uc-tm:${tmava}`;
}

/** The colour a value shows as: its own hex, else the light colour of its (or the automatic) entry. */
export function efektivniBarva(hodnota: unknown, automaticka: number): string {
  if (jeHex(hodnota)) return hodnota.toLowerCase();
  return PALETA[polozkaPalety(cisloPalety(hodnota) ?? automaticka) - 1][0];
}

export interface Hsv {
  h: number;
  s: number;
  v: number;
}

export function hsvNaHex({ h, s, v }: Hsv): string {
  const f = (n: number) => {
    const k = (n + h / 60) % 6;
    return Math.min(1, Math.max(0, v - v * s * Math.max(0, Math.min(k, 4 - k, 1)))) * 255;
  };
  return naHex({ r: f(5), g: f(3), b: f(1) });
}

export function hexNaHsv(hex: string): Hsv {
  const c = ctiBarvu(hex) ?? { r: 0, g: 0, b: 0 };
  const [r, g, b] = [c.r / 255, c.g / 255, c.b / 255];
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const d = max - min;
  let h = 0;
  if (d > 0) {
    if (max === r) h = ((g - b) / d) % 6;
    else if (max === g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    h *= 60;
    if (h < 0) h += 360;
  }
  return { h, s: max === 0 ? 0 : d / max, v: max };
}

/** Three or six hex digits, with or without "#", as "#rrggbb"; null while incomplete. */
export function hexZVstupu(text: string): string | null {
  const s = text.trim().replace(/^#/, '').toLowerCase();
  if (/^[0-9a-f]{6}$/.test(s)) return `#${s}`;
  if (/^[0-9a-f]{3}$/.test(s)) return `#${s[0]}${s[0]}${s[1]}${s[1]}${s[2]}${s[2]}`;
  return null;
}

/** A hue moved by a step, wrapping within 0–360. */
export function posunOdstin(h: number, krok: number): number {
  return (((h + krok) % 360) + 360) % 360;
}

/** Palette numbers ordered by the hue of their light colour, then from the brightest. */
export const PORADI_PALETY: readonly number[] = PALETA.map(([svetla], i) => ({ n: i + 1, ...hexNaHsv(svetla) }))
  .sort((a, b) => a.h - b.h || b.v - a.v)
  .map((p) => p.n);
