// What the compose form sends to the engine, and how it tells that the user changed something.
import { htmlNaText } from '../core/html_na_text';
import { jeBohatyHtml } from '../core/html_pomocnici';
import { ocistiHtml } from '../core/ocisteni_html';
import type { PrilohaKOdeslani } from './prilohy_psani';
import { kabatekUctu, klicUctu, oblecTelo, type Kabatek } from './kabatky';
import { t } from '../look/texty';
import type { HlaskaZOkna } from '../core/udalosti_oken';
import type { VysledekZavreni } from '../core/zapujcky';

export type Format = 'text' | 'html';
export type Priorita = 'normal' | 'high' | 'low';
export type PolohaPodpisu = 'aboveQuote' | 'bottom';
export type DruhZpravy = 'send' | 'draft' | 'schedule';
export type { VysledekZavreni };

export interface Pole {
  to: string;
  cc: string;
  bcc: string;
  subject: string;
  format: Format;
  body: string;
  bodyHtml: string;
  inReplyTo: string | null;
  references: string | null;
  priority: Priorita;
  potvrzeni: boolean;
  /** The user's choice; the signature goes out only when the identity has one. */
  withSignature: boolean;
  /** The identity's own signature and the one edited for this message. */
  podpisIdentity: string;
  podpisZpravy: string;
  signaturePosition: PolohaPodpisu;
  quoteMarker: string;
  /** The user's signing choice for this message; undefined follows the account's setting. */
  podepsat?: boolean;
  /**
   * The identity's signing configuration: undefined while the account list is loading, null when
   * the account signs nothing.
   */
  podepisovani?: { enabled: boolean } | null;
  /** The id of the stationery the message wears; a draft keeps it even when the list is unknown. */
  kabatek?: string | null;
}

/** Whether the signing button reads pressed. */
export function podepisuje(p: Pick<Pole, 'podepsat' | 'podepisovani'>): boolean {
  return p.podepsat ?? p.podepisovani?.enabled === true;
}

/**
 * The signing flag as it travels: sending asks for what the button shows; a draft keeps only the
 * user's own choice. An account known to sign nothing gets no flag, since the engine refuses to
 * sign without a certificate.
 */
export function priznakPodpisu(p: Pick<Pole, 'podepsat' | 'podepisovani'>, druh: DruhZpravy): boolean | undefined {
  if (p.podepisovani === null) return undefined;
  if (p.podepisovani === undefined || druh === 'draft') return p.podepsat;
  return podepisuje(p);
}

export const CITACE_HTML = 'data-kx-quote';

export function drziCitaci(p: Pick<Pole, 'format' | 'body' | 'bodyHtml' | 'quoteMarker'>): boolean {
  if (p.format === 'html') return p.bodyHtml.includes(CITACE_HTML);
  return p.quoteMarker !== '' && p.body.includes(p.quoteMarker);
}

const neprazdne = (s: string) => s.trim() !== '';

/**
 * The body as it leaves the form: a picture shown smaller keeps its unscaled source in `data-orig`
 * only for the editor's "Full", and that copy must not travel (or count) with the message.
 */
export const bezPuvodnichObrazku = (html: string) => html.replace(/(<img\b[^>]*?)\sdata-orig="[^"]*"/gi, '$1');

/**
 * The body parts: plain format sends only text; a rich body adds its HTML only when it really
 * carries formatting, so a message of plain paragraphs leaves as text alone.
 */
export function castiTela(
  p: Pick<Pole, 'format' | 'body' | 'bodyHtml' | 'kabatek'>,
  oblek: Kabatek | null = null,
): { text: string; html?: string } {
  if (p.format === 'text') return { text: p.body };
  if (oblek) {
    // the frame carries header and footer the user never typed: it is cleaned like any other HTML
    const html = ocistiHtml(oblecTelo(oblek, p.bodyHtml));
    return { text: htmlNaText(html), html };
  }
  const html = bezPuvodnichObrazku(p.bodyHtml);
  const text = htmlNaText(html);
  return jeBohatyHtml(html) || p.kabatek ? { text, html } : { text };
}

/**
 * The stationery a message wears as it leaves: the worn id found in the list. Stationery removed
 * meanwhile is worn by nothing, so the signature goes in its place.
 */
export function nosenyKabatek<K extends { id: string }>(p: Pick<Pole, 'format' | 'kabatek'>, kabatky: readonly K[]): K | null {
  if (p.format !== 'html' || !p.kabatek) return null;
  return kabatky.find((k) => k.id === p.kabatek) ?? null;
}

/** The stationery a new message wears on its own: the one of the identity's account, once both lists are in. */
export function automatickyKabatek<K extends Pick<Kabatek, 'id' | 'ucty'>>(
  kabatky: readonly K[],
  ucty: readonly { id: string; user?: unknown; host?: unknown }[],
  identita: string,
): K | null {
  const ucet = ucty.find((u) => u.id === identita);
  return ucet ? kabatekUctu(kabatky, klicUctu(ucet)) : null;
}

/** The value of the stationery and signature select. */
export function volbaOblekuAPodpisu(
  p: Pick<Pole, 'format' | 'kabatek' | 'withSignature' | 'podpisIdentity'>,
  kabatky: readonly { id: string }[],
): string {
  // plain text wears nothing: the row shows what would go out
  if (nosenyKabatek(p, kabatky)) return `k:${p.kabatek}`;
  return p.withSignature && neprazdne(p.podpisIdentity) ? 'podpis' : 'bez';
}

export function zpravaProMotor(
  p: Pole,
  druh: DruhZpravy,
  prilohy: PrilohaKOdeslani[],
  koncept: { folder: string; uid: number; account: string } | null = null,
  kabatky: readonly Kabatek[] = [],
): Record<string, unknown> {
  // a draft keeps the body as written and only names its stationery; it is put on when sent
  const oblek = druh === 'draft' ? null : nosenyKabatek(p, kabatky);
  const z: Record<string, unknown> = { to: p.to };
  if (neprazdne(p.cc)) z.cc = p.cc;
  if (neprazdne(p.bcc)) z.bcc = p.bcc;
  z.subject = p.subject;
  Object.assign(z, castiTela(druh === 'draft' ? p : { ...p, kabatek: oblek?.id ?? null }, oblek));
  if (p.inReplyTo) z.inReplyTo = p.inReplyTo;
  if (p.references) z.references = p.references;
  if (prilohy.length) z.attachments = prilohy;

  const maPodpis = neprazdne(p.podpisIdentity);
  const citace = drziCitaci(p);
  if (druh === 'draft') {
    if (maPodpis) z.withSignature = p.withSignature;
    if (p.podpisZpravy !== p.podpisIdentity) z.signature = p.podpisZpravy;
    if (citace) z.signaturePosition = p.signaturePosition;
    if (citace && p.quoteMarker) z.quoteMarker = p.quoteMarker;
    if (p.kabatek) z.kabatek = p.kabatek;
  } else {
    // the stationery's footer takes the signature's place
    const pripojen = maPodpis && p.withSignature && !oblek;
    z.withSignature = pripojen;
    if (pripojen) z.signature = p.podpisZpravy;
    z.signaturePosition = citace ? p.signaturePosition : 'bottom';
    if (citace) z.quoteMarker = p.quoteMarker;
  }
  if (p.priority !== 'normal') z.priority = p.priority;
  if (p.potvrzeni) z.potvrzeni = true;
  const podepsat = priznakPodpisu(p, druh);
  if (podepsat !== undefined) z.podepsat = podepsat;
  if (druh === 'send' && koncept) z.koncept = koncept;
  return z;
}

/** What the form compares to tell whether the user changed anything. */
export function otisk(p: Pole, soubory: readonly File[], identita: string): string {
  return JSON.stringify([
    p.to, p.cc, p.bcc, p.subject, p.format,
    p.format === 'html' ? htmlNaText(p.bodyHtml) : p.body,
    p.format === 'html' ? p.bodyHtml : '',
    soubory.map((f) => `${f.name}:${f.size}`),
    p.withSignature, p.podpisZpravy, identita, p.kabatek ?? null,
  ]);
}

/** Bcc alone is no content: it is invisible in the sent message's headers. */
export function maObsah(p: Pole, soubory: readonly File[]): boolean {
  const telo = p.format === 'html' ? htmlNaText(p.bodyHtml) : p.body;
  return neprazdne(p.to) || neprazdne(p.cc) || neprazdne(p.subject) || neprazdne(telo) || soubory.length > 0;
}

/** The local date and time of a `datetime-local` input in ms, or null when missing or not later than now. */
export function casNaplanovani(hodnota: string, ted: number): number | null {
  if (!hodnota) return null;
  const cas = new Date(hodnota).getTime();
  return Number.isFinite(cas) && cas > ted ? cas : null;
}

/** The body with its quote replaced: everything from the old quote on gives way to the new one. */
export function vymenCitaci(
  p: Pick<Pole, 'format' | 'body' | 'bodyHtml' | 'quoteMarker'>,
  citace: string,
  blok: (hlavicka: string, html: string) => string,
): { body: string; bodyHtml: string } {
  if (p.format === 'html') {
    const i = p.bodyHtml.search(/<[a-z][^>]*\sdata-kx-quote/i);
    return { body: p.body, bodyHtml: (i < 0 ? p.bodyHtml : p.bodyHtml.slice(0, i)) + blok(p.quoteMarker, citace) };
  }
  const i = p.quoteMarker ? p.body.indexOf(p.quoteMarker) : -1;
  return { body: `${i < 0 ? p.body : p.body.slice(0, i)}${p.quoteMarker}\n${citace}`, bodyHtml: p.bodyHtml };
}

/** A selection made in the body, quoted again: its own quote marks removed first. */
export function citaceVyberu(
  format: Format,
  vyber: { text: string; html: string },
  ocisti: (html: string) => string,
  textDoHtml: (text: string) => string,
): string {
  const cisty = vyber.text
    .split('\n')
    .map((r) => r.replace(/^(?:\s*>)+ ?/, ''))
    .join('\n')
    .trim();
  if (format === 'html') {
    const html = vyber.html ? ocisti(vyber.html) : '';
    if (html.trim()) return `<div>${html}</div>`;
    return cisty ? `<div>${textDoHtml(cisty)}</div>` : '';
  }
  return cisty ? cisty.split('\n').map((r) => `> ${r}`).join('\n') : '';
}

/** The notices a closed compose form leaves; `pocet` of a sent message counts web pictures sent as links. */
export function hlaskyPoPsani(duvod: VysledekZavreni, pocet?: number): HlaskaZOkna[] {
  if (duvod === 'sent') return [pocet ? { text: t('compose.sentImagesAsLinks', { n: pocet }), druh: 'info', ms: 8000 } : { text: t('compose.sent') }];
  if (duvod === 'queued') return [{ text: t('outbox.queued'), druh: 'info', ms: 8000 }];
  return [];
}
