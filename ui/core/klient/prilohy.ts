import { adresaMotoru, EngineDownError } from '../spojeni_motoru';
import { get, post, url, vnorenaDotaz } from './pozadavek';
import type { CilUlozeni, Priloha } from './typy';
import type { Odpoved } from './odpovedi';

let officeDostupne = false;

const attachmentUrl = (account: string, folder: string, uid: number, index: number, nested?: number[]) =>
  url('/api/attachment', { account, folder, uid, index, vnorena: vnorenaDotaz(nested) });

export const prilohy = {
  attachmentUrl,
  /** The attachment as a file named and typed after the attachment record. */
  attachmentFile: async (account: string, folder: string, uid: number, priloha: Pick<Priloha, 'index' | 'filename' | 'contentType'> & { nested?: number[] }) => {
    let res: Response;
    try {
      res = await fetch(attachmentUrl(account, folder, uid, priloha.index, priloha.nested));
    } catch {
      throw new EngineDownError();
    }
    if (!res.ok) throw new Error(`HTTP ${res.status}`);
    const data = await res.blob();
    return new File([data], priloha.filename, { type: priloha.contentType || res.headers.get('Content-Type') || data.type });
  },
  attachmentsZipUrl: (account: string, folder: string, uid: number, indexes: number[], name: string, nested?: number[]) =>
    url('/api/attachments/zip', { account, folder, uid, indexes: indexes.join(','), name, vnorena: vnorenaDotaz(nested) }),
  messageDownloadUrl: (account: string, folder: string, uid: number, name: string) =>
    url('/api/message/stahnout', { account, folder, uid, name }),
  messagesZipUrl: (account: string, items: unknown, name: string) => url('/api/messages/zip', { account, items: JSON.stringify(items), name }),
  /** An address of the attachment to open outside the program. */
  attachmentOdkaz: async (account: string, folder: string, uid: number, index: number, nested?: number[]) =>
    adresaMotoru() + (await post<Odpoved<'attachmentOdkaz'>>('/api/attachment/odkaz', { folder, uid, index, vnorena: nested ?? [] }, { account })).url,
  saveAttachment: (account: string, folder: string, uid: number, index: number, cil: CilUlozeni, nested?: number[]) =>
    post<Odpoved<'saveAttachment'>>('/api/attachment/save', { folder, uid, index, vnorena: nested ?? [], ...cil }, { account }),
  saveEml: (account: string, items: unknown, cil: CilUlozeni) =>
    post<Odpoved<'saveEml'>>('/api/message/eml', { items, ...cil }, { account }),
  /** Asked once per page; remembered once available. */
  officeSupport: async () => {
    if (officeDostupne) return { available: true };
    const v = await get<Odpoved<'officeSupport'>>('/api/office-support');
    if (v?.available === true) officeDostupne = true;
    return v;
  },
  officePdfUrl: (account: string, folder: string, uid: number, index: number, nested?: number[]) =>
    url('/api/office-pdf', { account, folder, uid, index, vnorena: vnorenaDotaz(nested) }),
  /** The print sheet's address, handed to the shell command `ulozit_pdf`. */
  printSheet: async (html: string) => adresaMotoru() + (await post<Odpoved<'printSheet'>>('/api/print-sheet', { html })).url,
  freeName: (path: string) => post<Odpoved<'freeName'>>('/api/free-name', { path }),
  saveFile: (filename: string, content: string) => post<Odpoved<'saveFile'>>('/api/save-file', { filename, content }),
  ulozProtokol: (dir: string) => post<Odpoved<'ulozProtokol'>>('/api/protokol/uloz', { dir }),
  nahledOdkazu: (adresa: string) => get<Odpoved<'nahledOdkazu'>>('/api/nahled-odkazu', { url: adresa }),
  obrazekZWebu: (adresa: string) => get<Odpoved<'obrazekZWebu'>>('/api/obrazek-z-webu', { url: adresa }),
};
