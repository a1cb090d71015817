import { get, post, vnorenaDotaz } from './pozadavek';
import type { DetailZpravy, VysledekPresunu, Zaznam } from './typy';

export const zpravy = {
  message: (account: string, folder: string, uid: number, peek = false) =>
    get<DetailZpravy>('/api/message', { account, folder, uid, peek: peek ? 1 : undefined }),
  signature: (account: string, folder: string, uid: number, index: number, nested?: number[]) =>
    get<{ signer?: { email?: string } & Zaznam; matchesFrom?: boolean } & Zaznam>('/api/message/signature', {
      account, folder, uid, index, vnorena: vnorenaDotaz(nested),
    }),
  messageSource: (account: string, folder: string, uid: number) =>
    get<{ text: string; bajtu: number; useknuto: boolean }>('/api/message/source', { account, folder, uid }),
  prilozenaZprava: (account: string, folder: string, uid: number, index: number, nested?: number[]) =>
    get<DetailZpravy>('/api/attachment/zprava', { account, folder, uid, index, vnorena: vnorenaDotaz(nested) }),
  setSeen: (account: string, folder: string, uid: number, seen: boolean) => post<unknown>('/api/message/seen', { folder, uid, seen }, { account }),
  move: (account: string, folder: string, uid: number, target: string) =>
    post<VysledekPresunu>('/api/message/move', { folder, uid, target }, { account }),
  del: (account: string, folder: string, uid: number, permanent = false, jenDoKose = false) =>
    post<{ movedTo?: string; uid?: number } & Zaznam>('/api/message/delete', { folder, uid, permanent, jenDoKose }, { account }),
  spam: (account: string, folder: string, uid: number, blockPattern: string | null, blockKind: string | null) =>
    post<unknown>('/api/message/spam', { folder, uid, blockPattern, blockKind }, { account }),
  potvrzeniPrecteni: (account: string, folder: string, uid: number, poslat: boolean, predmet = '', text = '') =>
    post<{ odeslano: boolean }>('/api/message/potvrzeni-precteni', { folder, uid, poslat, predmet, text }, { account }),
  reaction: (account: string, reakce: Zaznam) => post<{ reactions: unknown[] }>('/api/reaction', reakce, { account }),
  setLabel: (account: string, folder: string, uids: number[], key: string, on: boolean) =>
    post<{ serverOk: boolean }>('/api/message/label', { folder, uids, key, on }, { account }),
};

/** Bulk operations: `uids` of one folder; callers send one request per account and folder. */
export const hromadne = {
  setSeenMany: (account: string, folder: string, uids: number[], seen: boolean) => post<unknown>('/api/messages/seen', { folder, uids, seen }, { account }),
  setFlagged: (account: string, folder: string, uids: number[], flagged: boolean) =>
    post<unknown>('/api/messages/flag', { folder, uids, flagged }, { account }),
  nastavZnacku: (account: string, folder: string, uids: number[], stav: unknown) =>
    post<unknown>('/api/messages/znacka', { folder, uids, stav }, { account }),
  moveMany: (account: string, folder: string, uids: number[], target: string) =>
    post<VysledekPresunu>('/api/messages/move', { folder, uids, target }, { account }),
  copyMany: (account: string, folder: string, uids: number[], target: string) =>
    post<unknown>('/api/messages/copy', { folder, uids, target }, { account }),
  delMany: (account: string, folder: string, uids: number[], permanent = false) =>
    post<unknown>('/api/messages/delete', { folder, uids, permanent }, { account }),
  meziUcty: (account: string, folder: string, uids: number[], cilUcet: string, cil: string, kopie: boolean) =>
    post<{ vysledky: { uid: number; uzTamByla: boolean; originalZustal: boolean }[]; odblokovano?: unknown }>(
      '/api/messages/mezi-ucty', { folder, uids, cilUcet, cil, kopie }, { account },
    ),
  vratStitky: (account: string, folder: string, polozky: unknown) => post<unknown>('/api/labels/vratit', { folder, polozky }, { account }),
  snooze: (account: string, folder: string, uids: number[], wakeAt: number) =>
    post<{ count: number }>('/api/messages/snooze', { folder, uids, wakeAt }, { account }),
  unsnooze: (account: string, folder: string, uids: number[]) => post<{ count: number }>('/api/messages/unsnooze', { folder, uids }, { account }),
  /** Never called in this build. */
  snoozeFolder: (account: string) => get<unknown>('/api/snooze/folder', { account }),
};
