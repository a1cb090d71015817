import { get, post, put, seg, smaz } from './pozadavek';
import type { Servery, Ucet, Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

export const ucty = {
  accounts: () => get<Odpoved<'accounts'>>('/api/accounts'),
  serveryAdresy: async (adresa: string) => (await get<Odpoved<'serveryAdresy'>>('/api/servery-adresy', { adresa })).servery,
  addAccount: (ucet: Zaznam) => post<Odpoved<'addAccount'>>('/api/accounts', ucet),
  overitUcet: (ucet: Zaznam) =>
    post<Odpoved<'overitUcet'>>('/api/accounts/overit', ucet),
  updateAccount: (id: string, zmeny: Zaznam) => put<Odpoved<'updateAccount'>>(`/api/accounts/${seg(id)}`, zmeny),
  reorderAccounts: (ids: string[]) => post<Odpoved<'reorderAccounts'>>('/api/accounts/reorder', { ids }),
  removeAccount: (id: string) => smaz<Odpoved<'removeAccount'>>(`/api/accounts/${seg(id)}`),
  zkusitZnovu: (id?: string) => post<Odpoved<'zkusitZnovu'>>('/api/accounts/zkusit-znovu', id === undefined ? {} : { id }),
  oauthMicrosoftStart: () =>
    post<Odpoved<'oauthMicrosoftStart'>>(
      '/api/oauth/microsoft/start',
    ),
  oauthMicrosoftStav: (id: string) => get<Odpoved<'oauthMicrosoftStav'>>(`/api/oauth/microsoft/stav/${seg(id)}`),
};
