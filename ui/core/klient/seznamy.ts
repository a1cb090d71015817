import { get, post, rozsah, type Rozsah } from './pozadavek';
import type { SeznamZprav, SouhrnPosty, SouhrnZpravy } from './typy';
import type { Odpoved } from './odpovedi';

type Hledani = { messages: SouhrnZpravy[]; slozky: unknown };

export const seznamy = {
  messages: (account: string, folder: string, limit = 50, offset = 0, sort = 'date', dir = 'desc', label?: string) =>
    get<Odpoved<'messages'>>('/api/messages', { account, folder, limit, offset, sort, dir, label }),
  unified: (limit = 50, offset = 0, sort = 'date', dir = 'desc', label?: string) =>
    get<Odpoved<'unified'>>('/api/unified', { limit, offset, sort, dir, label }),
  unifiedSummary: () => get<Odpoved<'unifiedSummary'>>('/api/unified/summary'),
  unifiedMembers: (account: string, paths: string[]) =>
    get<Odpoved<'unifiedMembers'>>('/api/unified/members', { account, folders: paths.join('\n') }),
  setUnifiedMember: (account: string, folder: string, included: boolean) =>
    post<Odpoved<'setUnifiedMember'>>('/api/unified/member', { folder, included }, { account }),
  search: (account: string, folder: string, q: string, limit = 50, r?: Rozsah | null) =>
    get<Odpoved<'search'>>('/api/search', { account, folder, q, limit, ...rozsah(r) }),
  searchAccount: (account: string, q: string, limit = 50, r?: Rozsah | null) =>
    get<Odpoved<'searchAccount'>>('/api/search', { account, folder: 'INBOX', scope: 'account', q, limit, ...rozsah(r) }),
  searchAll: (q: string, limit = 50, r?: Rozsah | null) => get<Odpoved<'searchAll'>>('/api/search/all', { q, limit, ...rozsah(r) }),
  unifiedSearch: (q: string, limit = 50, r?: Rozsah | null) =>
    get<Odpoved<'unifiedSearch'>>('/api/unified/search', { q, limit, ...rozsah(r) }),
  harvest: (account: string, folder: string, limit = 100, offset = 0) =>
    get<Odpoved<'harvest'>>('/api/harvest', { account, folder, limit, offset }),
  thread: (account: string, folder: string, uid: number) => get<Odpoved<'thread'>>('/api/thread', { account, folder, uid }),
};
