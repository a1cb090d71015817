// The drafts that replying and forwarding hand to the compose form.
import type { DetailZpravy, Priloha } from '../core/klient/typy';
import { prilohy } from '../core/klient/prilohy';
import { jazyk, LOKALY, t } from './texty';
import { adresatiOdpovedi, dalsiAdresatiVsem } from '../core/adresati_odpovedi';
import { PRAZDNE_RADKY, blokCitace, citace, type Citace } from '../core/citace';
import { formatTela, textZpravy } from '../core/html_pomocnici';
import { ocistiHtml } from '../core/ocisteni_html';

export interface NavrhZpravy {
  mode: 'reply' | 'forward' | 'new';
  to: string;
  cc: string;
  bcc: string;
  subject: string;
  body: string;
  bodyHtml: string;
  bodyFormat: 'text' | 'html';
  inReplyTo: string | null;
  references: string | null;
  files: File[];
  quoteMarker: string;
  quotes: Citace | null;
  /** the account that writes it, when the draft chose one; otherwise the host's */
  account?: string;
  signature?: string;
}

export const prazdnyNavrh = (): NavrhZpravy => ({
  mode: 'reply', to: '', cc: '', bcc: '', subject: '', body: '', bodyHtml: '', bodyFormat: 'text',
  inReplyTo: null, references: null, files: [], quoteMarker: '', quotes: null,
});

/** The message's date in the interface language, or an empty text when it has none. */
export function datumZpravy(datum: DetailZpravy['date'] | undefined): string {
  if (datum === undefined || datum === null || datum === '') return '';
  const d = new Date(datum);
  if (Number.isNaN(d.getTime())) return '';
  return new Intl.DateTimeFormat(LOKALY[jazyk()], { dateStyle: 'full', timeStyle: 'short' }).format(d);
}

const sPredponou = (predmet: string, predpona: string, jeUz: RegExp) => (jeUz.test(predmet) ? predmet : predpona + predmet);
const textOdkazu = (v: unknown) => (typeof v === 'string' && v ? v : null);

export interface VolbyOdpovedi {
  selfAddress: string;
  vsem?: boolean;
  vyber?: string;
  vyberHtml?: string;
  blokujeObrazky: boolean;
}

export function navrhOdpovedi(detail: DetailZpravy, volby: VolbyOdpovedi): NavrhZpravy {
  const hlavicka = t('compose.quote', { date: datumZpravy(detail.date), from: detail.from ?? '' });
  const format = formatTela(detail);
  const tri = citace(detail, volby, volby.blokujeObrazky);
  const html = format === 'html';
  return {
    ...prazdnyNavrh(),
    mode: 'reply',
    to: adresatiOdpovedi(detail, volby.selfAddress),
    cc: volby.vsem ? dalsiAdresatiVsem(detail, volby.selfAddress).join(', ') : '',
    subject: sPredponou(detail.subject ?? '', t('compose.replyPrefix'), /^re:/i),
    bodyFormat: format,
    body: html ? '' : `\n\n${hlavicka}\n${tri.last}`,
    bodyHtml: html ? PRAZDNE_RADKY + blokCitace(hlavicka, tri.last) : '',
    inReplyTo: textOdkazu(detail.messageId),
    references: textOdkazu(detail.refs.join(' ')),
    quoteMarker: hlavicka,
    quotes: tri,
  };
}

export type StahniPrilohu = (account: string, folder: string, uid: number, priloha: Priloha) => Promise<File>;

export interface VolbyPreposlani {
  account: string;
  folder: string;
  blokujeObrazky: boolean;
  /** Where attachments come from; the engine unless a caller says otherwise. */
  stahni?: StahniPrilohu;
}

/** A forward carries all attachments or none: half of them would pass unnoticed. */
async function prilohyPreposlani(detail: DetailZpravy, volby: VolbyPreposlani): Promise<File[]> {
  const stahni = volby.stahni ?? prilohy.attachmentFile;
  try {
    return await Promise.all((detail.attachments ?? []).map((p) => stahni(volby.account, volby.folder, detail.uid, p)));
  } catch {
    return [];
  }
}

export async function navrhPreposlani(detail: DetailZpravy, volby: VolbyPreposlani): Promise<NavrhZpravy> {
  const hlavicka = t('compose.forwardHeader', {
    from: detail.from ?? '',
    date: datumZpravy(detail.date),
    subject: detail.subject ?? '',
    to: detail.to ?? '',
  });
  const format = formatTela(detail);
  const html = format === 'html';
  return {
    ...prazdnyNavrh(),
    mode: 'forward',
    subject: sPredponou(detail.subject ?? '', t('compose.forwardPrefix'), /^fwd:/i),
    bodyFormat: format,
    body: html ? '' : `\n\n${hlavicka}\n\n${textZpravy(detail)}`,
    bodyHtml: html ? PRAZDNE_RADKY + blokCitace(hlavicka, ocistiHtml(detail.html ?? '', { blockRemote: volby.blokujeObrazky })) : '',
    files: await prilohyPreposlani(detail, volby),
    quoteMarker: hlavicka,
  };
}
