import { get, post, rozsah, type Rozsah } from './pozadavek';
import type { SeznamZprav, SouhrnPosty, SouhrnZpravy } from './typy';

type Hledani = { messages: SouhrnZpravy[]; slozky: unknown };

export const seznamy = {
  messages: (account: string, folder: string, limit = 50, offset = 0, sort = 'date', dir = 'desc', label?: string) =>
    get<SeznamZprav>('/api/messages', { account, folder, limit, offset, sort, dir, label }),
  unified: (limit = 50, offset = 0, sort = 'date', dir = 'desc', label?: string) =>
    get<SeznamZprav>('/api/unified', { limit, offset, sort, dir, label }),
  unifiedSummary: () => get<SouhrnPosty>('/api/unified/summary'),
  unifiedMembers: (account: string, paths: string[]) =>
    get<{ folder: string; included: boolean }[]>('/api/unified/members', { account, folders: paths.join('\n') }),
  setUnifiedMember: (account: string, folder: string, included: boolean) =>
    post<unknown>('/api/unified/member', { folder, included }, { account }),
  search: (account: string, folder: string, q: string, limit = 50, r?: Rozsah | null) =>
    get<SouhrnZpravy[]>('/api/search', { account, folder, q, limit, ...rozsah(r) }),
  searchAccount: (account: string, q: string, limit = 50, r?: Rozsah | null) =>
    get<Hledani>('/api/search', { account, folder: 'INBOX', scope: 'account', q, limit, ...rozsah(r) }),
  searchAll: (q: string, limit = 50, r?: Rozsah | null) => get<Hledani>('/api/search/all', { q, limit, ...rozsah(r) }),
  unifiedSearch: (q: string, limit = 50, r?: Rozsah | null) =>
    get<{ messages: SouhrnZpravy[]; pending: unknown }>('/api/unified/search', { q, limit, ...rozsah(r) }),
  harvest: (account: string, folder: string, limit = 100, offset = 0) =>
    get<{ addresses: string[]; total: number }>('/api/harvest', { account, folder, limit, offset }),
  thread: (account: string, folder: string, uid: number) => get<{ messages: SouhrnZpravy[] }>('/api/thread', { account, folder, uid }),
};
