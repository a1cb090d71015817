// The detached compose window's side of the hand-over: a saved draft turned back into the
// compose form's properties, with every attachment that can still be fetched.
import type { DetailZpravy, Priloha, Ucet } from '../core/klient/typy';
import { druhKonceptu } from '../core/hlavicka_citace';
import { jeBohatyHtml } from '../core/html_pomocnici';
import { ocistiHtml } from '../core/ocisteni_html';

export interface ZdrojeKonceptu {
  zprava: () => Promise<DetailZpravy>;
  volby: () => Promise<{ volby: Record<string, unknown> | null } | null>;
  ucty: () => Promise<Ucet[]>;
  priloha: (p: Priloha) => Promise<File>;
}

export interface OtevrenyKoncept {
  account: string;
  mode: 'new' | 'reply' | 'forward';
  to: string;
  cc: string;
  bcc: string;
  subject: string;
  body: string;
  bodyHtml: string;
  bodyFormat: 'text' | 'html';
  inReplyTo: string | null;
  references: string | null;
  quoteMarker: string;
  volby: Record<string, unknown> | null;
  files: File[];
  signature: string;
  draftUid: number;
  draftFolder: string;
}

const text = (v: unknown) => (typeof v === 'string' ? v : '');

export async function nactiKoncept(account: string, folder: string, uid: number, z: ZdrojeKonceptu): Promise<OtevrenyKoncept> {
  const [detail, volby, ucty] = await Promise.all([
    z.zprava(),
    z.volby().then((v) => v?.volby ?? null, () => null),
    z.ucty().catch(() => [] as Ucet[]),
  ]);
  // an attachment deleted on the server meanwhile is left out; the others still come
  const soubory = await Promise.all((detail.attachments ?? []).map((p) => z.priloha(p).catch(() => null)));
  const html = text(detail.html);
  const bohaty = html.trim() !== '' && jeBohatyHtml(html);
  const druh = druhKonceptu(detail, volby);
  const d = detail as DetailZpravy & { bcc?: unknown; subject?: unknown };
  return {
    account,
    ...druh,
    to: text(d.to),
    cc: text(d.cc),
    bcc: text(d.bcc),
    subject: text(d.subject),
    body: text(detail.text),
    bodyHtml: bohaty ? ocistiHtml(html) : '',
    bodyFormat: bohaty ? 'html' : 'text',
    files: soubory.filter((f): f is File => f !== null),
    signature: ucty.find((u) => u.id === account)?.signature ?? '',
    draftUid: uid,
    draftFolder: folder,
  };
}

/** The main window's side: a draft handed back from a compose window opens inline again. */
export function poslouchejNavratPsani(
  poslouchej: (f: (m: { account: string; folder: string; uid: number }) => void) => () => void,
  zdroje: (account: string, folder: string, uid: number) => ZdrojeKonceptu,
  otevri: (k: OtevrenyKoncept) => void | Promise<void>,
  chyba: (e: unknown) => void,
): () => void {
  return poslouchej((m) => {
    nactiKoncept(m.account, m.folder, m.uid, zdroje(m.account, m.folder, m.uid)).then(otevri).catch(chyba);
  });
}
