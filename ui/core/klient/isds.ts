import { get, post, put, seg, smaz, url } from './pozadavek';
import type { CilUlozeni, Zaznam } from './typy';

/** Data boxes; `login` identifies a data-box account. */
export const isds = {
  isdsAccounts: () => get<({ login: string; label: string } & Zaznam)[]>('/api/isds/accounts'),
  isdsAdd: (login: string, password: string, label = '', base = '') => post<unknown>('/api/isds/accounts', { login, password, label, base }),
  /** `zmeny`: the label, and the password only when changed. */
  isdsUpdate: (login: string, zmeny: { label?: string; password?: string }) => put<unknown>(`/api/isds/accounts/${seg(login)}`, zmeny),
  isdsRemove: (login: string) => smaz<unknown>(`/api/isds/accounts/${seg(login)}`),
  isdsCheck: (login: string) => post<unknown>('/api/isds/check', { login }),
  isdsMessages: (login: string) => get<Zaznam[]>('/api/isds/messages', { login }),
  isdsFetch: (login: string) => post<{ pocet: number; odeslanych: number; nove: number; potiz?: unknown }>('/api/isds/fetch', { login }),
  /** `zfoSigner`: whose signature the stored original carries (checked); `zfoProblem`: why a stored one is no longer valid. */
  isdsMessage: (login: string, id: string) =>
    post<{ documents: Zaznam[]; zfo?: unknown; zfoSigner?: string; zfoProblem?: string }>('/api/isds/message', { login, id }),
  isdsStahniZfo: (login: string, id: string) => post<{ zfoSigner?: string }>('/api/isds/zfo', { login, id }),
  /** `q` of at least 3 characters. */
  isdsSearch: (login: string, q: string) => get<{ id: string; name: string }[]>('/api/isds/search', { login, q }),
  isdsSend: (login: string, zprava: Zaznam) => post<{ id: string }>('/api/isds/send', { login, ...zprava }),
  isdsSave: (login: string, id: string, index: number, cil: CilUlozeni) => post<{ path: string }>('/api/isds/save', { login, id, index, ...cil }),
  isdsDokumentUrl: (login: string, id: string, index: number) => url('/api/isds/dokument', { login, id, index }),
};
