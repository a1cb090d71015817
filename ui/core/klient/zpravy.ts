import { get, post, vnorenaDotaz } from './pozadavek';
import type { DetailZpravy, VysledekPresunu, Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

export const zpravy = {
  message: (account: string, folder: string, uid: number, peek = false) =>
    get<Odpoved<'message'>>('/api/message', { account, folder, uid, peek: peek ? 1 : undefined }),
  signature: (account: string, folder: string, uid: number, index: number, nested?: number[]) =>
    get<Odpoved<'signature'>>('/api/message/signature', {
      account, folder, uid, index, vnorena: vnorenaDotaz(nested),
    }),
  messageSource: (account: string, folder: string, uid: number) =>
    get<Odpoved<'messageSource'>>('/api/message/source', { account, folder, uid }),
  prilozenaZprava: (account: string, folder: string, uid: number, index: number, nested?: number[]) =>
    get<Odpoved<'prilozenaZprava'>>('/api/attachment/zprava', { account, folder, uid, index, vnorena: vnorenaDotaz(nested) }),
  setSeen: (account: string, folder: string, uid: number, seen: boolean) => post<Odpoved<'setSeen'>>('/api/message/seen', { folder, uid, seen }, { account }),
  move: (account: string, folder: string, uid: number, target: string) =>
    post<Odpoved<'move'>>('/api/message/move', { folder, uid, target }, { account }),
  del: (account: string, folder: string, uid: number, permanent = false, jenDoKose = false) =>
    post<Odpoved<'del'>>('/api/message/delete', { folder, uid, permanent, jenDoKose }, { account }),
  spam: (account: string, folder: string, uid: number, blockPattern: string | null, blockKind: string | null) =>
    post<Odpoved<'spam'>>('/api/message/spam', { folder, uid, blockPattern, blockKind }, { account }),
  potvrzeniPrecteni: (account: string, folder: string, uid: number, poslat: boolean, predmet = '', text = '') =>
    post<Odpoved<'potvrzeniPrecteni'>>('/api/message/potvrzeni-precteni', { folder, uid, poslat, predmet, text }, { account }),
  reaction: (account: string, reakce: Zaznam) => post<Odpoved<'reaction'>>('/api/reaction', reakce, { account }),
  setLabel: (account: string, folder: string, uids: number[], key: string, on: boolean) =>
    post<Odpoved<'setLabel'>>('/api/message/label', { folder, uids, key, on }, { account }),
};

/** Bulk operations: `uids` of one folder; callers send one request per account and folder. */
export const hromadne = {
  setSeenMany: (account: string, folder: string, uids: number[], seen: boolean) => post<Odpoved<'setSeenMany'>>('/api/messages/seen', { folder, uids, seen }, { account }),
  setFlagged: (account: string, folder: string, uids: number[], flagged: boolean) =>
    post<Odpoved<'setFlagged'>>('/api/messages/flag', { folder, uids, flagged }, { account }),
  nastavZnacku: (account: string, folder: string, uids: number[], stav: unknown) =>
    post<Odpoved<'nastavZnacku'>>('/api/messages/znacka', { folder, uids, stav }, { account }),
  moveMany: (account: string, folder: string, uids: number[], target: string) =>
    post<Odpoved<'moveMany'>>('/api/messages/move', { folder, uids, target }, { account }),
  copyMany: (account: string, folder: string, uids: number[], target: string) =>
    post<Odpoved<'copyMany'>>('/api/messages/copy', { folder, uids, target }, { account }),
  delMany: (account: string, folder: string, uids: number[], permanent = false) =>
    post<Odpoved<'delMany'>>('/api/messages/delete', { folder, uids, permanent }, { account }),
  meziUcty: (account: string, folder: string, uids: number[], cilUcet: string, cil: string, kopie: boolean) =>
    post<Odpoved<'meziUcty'>>(
      '/api/messages/mezi-ucty', { folder, uids, cilUcet, cil, kopie }, { account },
    ),
  vratStitky: (account: string, folder: string, polozky: unknown) => post<Odpoved<'vratStitky'>>('/api/labels/vratit', { folder, polozky }, { account }),
  snooze: (account: string, folder: string, uids: number[], wakeAt: number) =>
    post<Odpoved<'snooze'>>('/api/messages/snooze', { folder, uids, wakeAt }, { account }),
  unsnooze: (account: string, folder: string, uids: number[]) => post<Odpoved<'unsnooze'>>('/api/messages/unsnooze', { folder, uids }, { account }),
  /** Never called in this build. */
  snoozeFolder: (account: string) => get<Odpoved<'snoozeFolder'>>('/api/snooze/folder', { account }),
};
