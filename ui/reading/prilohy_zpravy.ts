// What the attachment list works out from an attachment record: its icon, its size text and which
// actions it offers; and the height rules of the grip below the grid.
import { jePrilozenaZprava } from '../core/klient/pozadavek';
import { druhDokumentu, cestaNahledu, type PrilohaZpravy } from '../core/tisk';

export const VYCHOZI_VYSKA = 190;
export const PRAH_TAZENI = 4;
export const MIN_VYSKA = 24;
export const PRAH_MNOHA = 7;

export function ikonaPrilohy(p: Pick<PrilohaZpravy, 'filename' | 'contentType'>): string {
  const typ = (p.contentType ?? '').toLowerCase();
  const jmeno = (p.filename ?? '').toLowerCase();
  if (jePrilozenaZprava(p)) return 'mail';
  if (typ.includes('pdf')) return 'file';
  if (typ.startsWith('image/')) return 'image';
  if (/zip|rar|7z|compressed/.test(typ)) return 'fileZip';
  if (/word|document/.test(typ) || /\.docx?$/.test(jmeno)) return 'file';
  if (/sheet|excel/.test(typ) || /\.xlsx?$/.test(jmeno)) return 'fileSheet';
  return 'paperclip';
}

export function velikostPrilohy(b: number | null | undefined): string {
  const n = Math.max(0, Number(b) || 0);
  if (n < 1024) return `${n} B`;
  if (n < 1024 * 1024) return `${Math.round(n / 1024)} kB`;
  return `${(n / (1024 * 1024)).toFixed(1)} MB`;
}

export const jeObrazek = (p: Pick<PrilohaZpravy, 'contentType'>) => /^image\//i.test(p.contentType ?? '');
export const jePdf = (p: Pick<PrilohaZpravy, 'contentType'>) => /pdf/i.test(p.contentType ?? '');

/** A PDF, or an office document whose way can be shown. */
export function lzeNahled(p: Pick<PrilohaZpravy, 'filename' | 'contentType'>, prevod: boolean): boolean {
  return jePdf(p) || cestaNahledu(druhDokumentu(p), prevod) !== null;
}

export function lzeTisk(p: Pick<PrilohaZpravy, 'filename' | 'contentType'>, prevod: boolean): boolean {
  return jePdf(p) || jeObrazek(p) || cestaNahledu(druhDokumentu(p), prevod) !== null;
}

/** The grid height while dragging: 0 below 24 px, never above the larger of 190 and the grid's full height. */
export function vyskaPoTazeni(pozadovana: number, plnaVyska: number): number {
  const v = Math.min(Math.max(0, pozadovana), Math.max(VYCHOZI_VYSKA, plnaVyska));
  return v < MIN_VYSKA ? 0 : Math.round(v);
}

/** A click on the grip: collapsed opens to the default, anything else collapses. */
export const vyskaPoKliku = (vyska: number | null) => (vyska === 0 ? VYCHOZI_VYSKA : 0);

/** The document of an office preview: no scripts, nothing loaded but inline pictures and fonts. */
export function dokumentNahledu(html: string, tmave: { pozadi: string; text: string; okraj: string } | null): string {
  const [pozadi, text, okraj] = tmave ? [tmave.pozadi, tmave.text, tmave.okraj] : ['#fff', '#1d1c18', '#ddd'];
  const styl =
    `html,body{background:${pozadi};color:${text}}` +
    'body{font:13px/1.5 system-ui,sans-serif;margin:10px}' +
    'table{border-collapse:collapse;margin-bottom:18px}' +
    `td,th{border:1px solid ${okraj};padding:3px 7px;white-space:nowrap}` +
    'th{background:rgba(128,128,128,.15)}' +
    '.kx-sheet{font-size:12px;text-transform:uppercase;letter-spacing:.04em;opacity:.6;margin:12px 0 6px}' +
    'img{max-width:100%}';
  return (
    `<!doctype html><html><head><meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; img-src data:; font-src data:;">` +
    `<style>${styl}</style></head><body>${html}</body></html>`
  );
}
