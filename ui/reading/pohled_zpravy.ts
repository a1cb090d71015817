// What the message view works out from a message detail: the pictures the body refers to by cid:,
// the sender's display name and the header rows.
import type { DetailZpravy, Priloha } from '../core/klient/typy';

/** Embedded pictures larger than this stay in the attachment list instead of the body. */
export const NEJVETSI_VLOZENY_OBRAZEK = 8 * 1024 * 1024;

type PrilohaSCid = Priloha & { cid?: string | null; size?: number };

const ODKAZ_CID = /(\ssrc\s*=\s*)(?:"cid:([^"]*)"|'cid:([^']*)'|cid:([^\s>"']+))/gi;

const normalizujCid = (cid: string) => {
  let c = cid.trim();
  try {
    c = decodeURIComponent(c);
  } catch {
    /* a malformed escape is compared as written */
  }
  return c.replace(/^<|>$/g, '').toLowerCase();
};

/** Attachments that are pictures the body shows through cid: references, by normalised content id. */
export function obrazkyCid(html: string, prilohy: readonly PrilohaSCid[]): Map<string, PrilohaSCid> {
  const chtene = new Set<string>();
  for (const m of html.matchAll(ODKAZ_CID)) chtene.add(normalizujCid(m[2] ?? m[3] ?? m[4] ?? ''));
  const vysledek = new Map<string, PrilohaSCid>();
  for (const p of prilohy) {
    if (!p.cid || !/^image\//i.test(p.contentType)) continue;
    if ((p.size ?? 0) > NEJVETSI_VLOZENY_OBRAZEK) continue;
    const cid = normalizujCid(p.cid);
    if (chtene.has(cid) && !vysledek.has(cid)) vysledek.set(cid, p);
  }
  return vysledek;
}

/**
 * The body with every cid: picture that could be loaded replaced by its data: address. The frame
 * only ever loads data: pictures, so embedded pictures show even while remote content is blocked.
 */
export function vlozObrazky(html: string, data: ReadonlyMap<string, string>): string {
  if (!data.size) return html;
  return html.replace(ODKAZ_CID, (cele, pred: string, a?: string, b?: string, c?: string) => {
    const url = data.get(normalizujCid(a ?? b ?? c ?? ''));
    return url && /^data:image\/[a-z0-9.+-]+;base64,[a-z0-9+/=]*$/i.test(url) ? `${pred}"${url}"` : cele;
  });
}

/** The name before the angle brackets without its quotes, else the address, else empty. */
export function jmenoOdesilatele(from: string | null | undefined, adresa?: string | null): string {
  const text = (from ?? '').trim();
  const i = text.indexOf('<');
  const jmeno = (i >= 0 ? text.slice(0, i) : '').trim().replace(/^"(.*)"$/, '$1').trim();
  if (jmeno) return jmeno;
  if (adresa) return adresa;
  return i >= 0 ? text.slice(i + 1).replace(/>.*$/, '').trim() : text;
}

/** A click on the open header collapses it unless it meant a control or left a selection. */
export function klikSbaliHlavicku(cil: EventTarget | null, vybranyText: string): boolean {
  if (vybranyText) return false;
  if (!cil || typeof (cil as Element).closest !== 'function') return true;
  return !(cil as Element).closest('a, button, input, textarea, select, label, [contenteditable=""], [contenteditable="true"], [role="button"]');
}

export interface RadekHlavicky {
  klic: 'view.from' | 'view.replyTo' | 'view.to' | 'view.cc' | 'view.bcc';
  hodnota: string;
}

/** From and To always, the other address rows only when they hold something. */
export function radkyHlavicky(d: Pick<DetailZpravy, 'from' | 'replyTo' | 'to' | 'cc'> & { bcc?: unknown }): RadekHlavicky[] {
  const text = (v: unknown) => (typeof v === 'string' ? v.trim() : '');
  const radky: RadekHlavicky[] = [{ klic: 'view.from', hodnota: text(d.from) }];
  if (text(d.replyTo)) radky.push({ klic: 'view.replyTo', hodnota: text(d.replyTo) });
  radky.push({ klic: 'view.to', hodnota: text(d.to) });
  if (text(d.cc)) radky.push({ klic: 'view.cc', hodnota: text(d.cc) });
  if (text(d.bcc)) radky.push({ klic: 'view.bcc', hodnota: text(d.bcc) });
  return radky;
}

/** Reads a file into a data: address. */
export function naDataUrl(soubor: Blob): Promise<string> {
  return new Promise((hotovo, chyba) => {
    const r = new FileReader();
    r.onload = () => hotovo(String(r.result));
    r.onerror = () => chyba(r.error);
    r.readAsDataURL(soubor);
  });
}
