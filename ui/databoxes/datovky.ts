// Rules of the data-box view that do not need the page: keeping period, the signed original's name,
// when a new message may be sent and what is sent.

export interface DatovaZprava {
  id: string;
  direction?: string;
  subject?: string;
  sender?: string;
  senderId?: string;
  recipient?: string;
  delivered?: number | string | null;
  accepted?: number | string | null;
  ref?: string;
}

export interface Dokument {
  filename: string;
}

/** ISDS deletes a message this long after it was accepted. */
export const DOBA_ULOZENI_MS = 90 * 24 * 3600 * 1000;
/** A deletion this close is shown on the row. */
export const VAROVANI_PRED_SMAZANIM_MS = 14 * 24 * 3600 * 1000;

export const odeslana = (z: DatovaZprava): boolean => z.direction === 'out';

export function cas(v: number | string | null | undefined): number | null {
  if (v == null || v === '') return null;
  const ms = typeof v === 'number' ? v : Date.parse(v);
  return Number.isFinite(ms) ? ms : null;
}

/** When ISDS will delete the message; null before it was accepted. */
export function smazaniDne(z: DatovaZprava): number | null {
  const prijato = cas(z.accepted);
  return prijato === null ? null : prijato + DOBA_ULOZENI_MS;
}

/** The deletion date when it lies ahead and at most 14 days away. */
export function blizkeSmazani(z: DatovaZprava, ted = Date.now()): number | null {
  const kdy = smazaniDne(z);
  return kdy !== null && kdy > ted && kdy - ted <= VAROVANI_PRED_SMAZANIM_MS ? kdy : null;
}

/** "DZ_" + the id with everything but ASCII letters and digits removed + ".zfo". */
export const jmenoZfo = (id: string): string => `DZ_${id.replace(/[^A-Za-z0-9]/g, '')}.zfo`;

export const platneIdSchranky = (id: string): boolean => /^[A-Za-z0-9]{7}$/.test(id.trim());

export interface NovaZprava {
  recipientId: string;
  recipientName: string;
  subject: string;
  senderRefNumber: string;
  text: string;
  soubory: File[];
}

export const pocetDokumentu = (n: Pick<NovaZprava, 'text' | 'soubory'>): number => n.soubory.length + (n.text.trim() ? 1 : 0);

export const lzeOdeslat = (n: NovaZprava): boolean => platneIdSchranky(n.recipientId) && n.subject.trim() !== '' && pocetDokumentu(n) > 0;

function base64(bajty: Uint8Array): string {
  let s = '';
  for (let i = 0; i < bajty.length; i += 0x8000) s += String.fromCharCode(...bajty.subarray(i, i + 0x8000));
  return btoa(s);
}

function precti(f: File): Promise<ArrayBuffer> {
  if (typeof f.arrayBuffer === 'function') return f.arrayBuffer();
  return new Promise((hotovo, chyba) => {
    const r = new FileReader();
    r.onload = () => hotovo(r.result as ArrayBuffer);
    r.onerror = () => chyba(r.error);
    r.readAsArrayBuffer(f);
  });
}

/** The send request; a file that cannot be read stops it, naming the file. */
export async function pozadavekOdeslani(n: NovaZprava): Promise<Record<string, unknown>> {
  const documents = [];
  for (const f of n.soubory) {
    let bajty: Uint8Array;
    try {
      bajty = new Uint8Array(await precti(f));
    } catch {
      throw new Error(`Soubor „${f.name}“ se nepodařilo přečíst.`);
    }
    documents.push({ filename: f.name, mimeType: f.type || 'application/octet-stream', base64: base64(bajty) });
  }
  const z: Record<string, unknown> = { recipientId: n.recipientId.trim(), subject: n.subject.trim(), documents };
  if (n.recipientName.trim()) z.recipientName = n.recipientName.trim();
  if (n.senderRefNumber.trim()) z.senderRefNumber = n.senderRefNumber.trim();
  if (n.text.trim()) z.text = n.text;
  return z;
}
