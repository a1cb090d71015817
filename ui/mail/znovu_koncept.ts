// A saved draft opened again for editing: the message and its saved compose options fetched from
// the engine and turned into what the compose form starts from.
import type { KlientMotoru } from '../core/klient_motoru';
import type { DetailZpravy } from '../core/klient/typy';
import { druhKonceptu } from '../core/hlavicka_citace';
import { formatTela } from '../core/html_pomocnici';
import { ocistiHtml } from '../core/ocisteni_html';
import type { NavrhZpravy } from '../look/navrh_zpravy';

export type KlientKonceptu = Pick<KlientMotoru, 'message' | 'volbyKonceptu' | 'attachmentFile'>;

/** What the compose form starts from, and where the draft lies on the server. */
export interface ZnovuOtevrenyKoncept extends Omit<NavrhZpravy, 'quotes'> {
  account: string;
  folder: string;
  uid: number;
  volby: Record<string, unknown> | null;
}

const text = (v: unknown) => (typeof v === 'string' ? v : '');

/** The draft as the compose form takes it, from the message and its saved options. */
export function sestavKoncept(
  misto: { account: string; folder: string; uid: number },
  d: DetailZpravy,
  volby: Record<string, unknown> | null,
  files: File[],
): ZnovuOtevrenyKoncept {
  const druh = druhKonceptu(
    { text: d.text ?? undefined, html: typeof d.html === 'string' ? d.html : '', inReplyTo: d.inReplyTo ?? undefined, references: d.refs.join(' ') },
    volby,
  );
  return {
    ...misto,
    to: text(d.to),
    cc: text(d.cc),
    bcc: text(d.bcc),
    subject: text(d.subject),
    body: text(d.text),
    bodyHtml: typeof d.html === 'string' ? ocistiHtml(d.html) : '',
    bodyFormat: formatTela(d),
    files,
    ...druh,
  };
}

/**
 * Fetches the draft, its options (missing options are no failure) and its attachments as files
 * (one failed download leaves none, as with a forward). `aktualni` answers false once the user
 * has moved on; the load then ends with null.
 */
export async function nactiKoncept(
  k: KlientKonceptu,
  misto: { account: string; folder: string; uid: number },
  aktualni: () => boolean,
): Promise<ZnovuOtevrenyKoncept | null> {
  const { account, folder, uid } = misto;
  const [d, volby] = await Promise.all([
    k.message(account, folder, uid),
    k.volbyKonceptu(account, folder, uid).then(
      (o) => o?.volby ?? null,
      () => null,
    ),
  ]);
  if (!aktualni()) return null;
  let files: File[] = [];
  if (d.attachments?.length) {
    try {
      files = await Promise.all(d.attachments.map((p) => k.attachmentFile(account, folder, uid, p)));
    } catch {
      files = [];
    }
    if (!aktualni()) return null;
  }
  return sestavKoncept(misto, d, volby, files);
}

/** A path of drafts: the account's drafts folder, or any path that names drafts. */
export function jeCestaKonceptu(cesta: string, slozky: readonly { path: string; specialUse?: string | null }[]): boolean {
  const nazyva = (c: string) => /draft|koncept/i.test(c);
  const slozka = slozky.find((s) => String(s.specialUse ?? '').toLowerCase() === '\\drafts') ?? slozky.find((s) => nazyva(s.path));
  return cesta === slozka?.path || nazyva(cesta);
}
