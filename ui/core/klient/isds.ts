import { get, post, put, seg, smaz, url } from './pozadavek';
import type { CilUlozeni, Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

/** Data boxes; `login` identifies a data-box account. */
export const isds = {
  isdsAccounts: () => get<Odpoved<'isdsAccounts'>>('/api/isds/accounts'),
  isdsAdd: (login: string, password: string, label = '', base = '') => post<Odpoved<'isdsAdd'>>('/api/isds/accounts', { login, password, label, base }),
  /** `zmeny`: the label, and the password only when changed. */
  isdsUpdate: (login: string, zmeny: { label?: string; password?: string }) => put<Odpoved<'isdsUpdate'>>(`/api/isds/accounts/${seg(login)}`, zmeny),
  isdsRemove: (login: string) => smaz<Odpoved<'isdsRemove'>>(`/api/isds/accounts/${seg(login)}`),
  isdsCheck: (login: string) => post<Odpoved<'isdsCheck'>>('/api/isds/check', { login }),
  isdsMessages: (login: string) => get<Odpoved<'isdsMessages'>>('/api/isds/messages', { login }),
  isdsFetch: (login: string) => post<Odpoved<'isdsFetch'>>('/api/isds/fetch', { login }),
  /** `zfoSigner`: whose signature the stored original carries (checked); `zfoProblem`: why a stored one is no longer valid. */
  isdsMessage: (login: string, id: string) =>
    post<Odpoved<'isdsMessage'>>('/api/isds/message', { login, id }),
  isdsStahniZfo: (login: string, id: string) => post<Odpoved<'isdsStahniZfo'>>('/api/isds/zfo', { login, id }),
  /** `q` of at least 3 characters. */
  isdsSearch: (login: string, q: string) => get<Odpoved<'isdsSearch'>>('/api/isds/search', { login, q }),
  isdsSend: (login: string, zprava: Zaznam) => post<Odpoved<'isdsSend'>>('/api/isds/send', { login, ...zprava }),
  isdsSave: (login: string, id: string, index: number, cil: CilUlozeni) => post<Odpoved<'isdsSave'>>('/api/isds/save', { login, id, index, ...cil }),
  isdsDokumentUrl: (login: string, id: string, index: number) => url('/api/isds/dokument', { login, id, index }),
};
