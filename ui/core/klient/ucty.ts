import { get, post, put, seg, smaz } from './pozadavek';
import type { Servery, Ucet, Zaznam } from './typy';

export const ucty = {
  accounts: () => get<Ucet[]>('/api/accounts'),
  serveryAdresy: async (adresa: string) => (await get<{ servery: Servery }>('/api/servery-adresy', { adresa })).servery,
  addAccount: (ucet: Zaznam) => post<{ id: string }>('/api/accounts', ucet),
  overitUcet: (ucet: Zaznam) =>
    post<{ ok: boolean; duvod?: string; server?: string; smtpNeovereno?: boolean }>('/api/accounts/overit', ucet),
  updateAccount: (id: string, zmeny: Zaznam) => put<unknown>(`/api/accounts/${seg(id)}`, zmeny),
  reorderAccounts: (ids: string[]) => post<Ucet[]>('/api/accounts/reorder', { ids }),
  removeAccount: (id: string) => smaz<unknown>(`/api/accounts/${seg(id)}`),
  zkusitZnovu: (id?: string) => post<unknown>('/api/accounts/zkusit-znovu', id === undefined ? {} : { id }),
  oauthMicrosoftStart: () =>
    post<{ id: string; url: string; servery: { host: string; port: number; smtpHost: string; smtpPort: number; smtpSecure: boolean } }>(
      '/api/oauth/microsoft/start',
    ),
  oauthMicrosoftStav: (id: string) => get<{ stav: string; email?: string; chyba?: string }>(`/api/oauth/microsoft/stav/${seg(id)}`),
};
