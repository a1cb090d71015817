import { get, post, put, seg, smaz } from './pozadavek';
import type { Zaznam } from './typy';

export const odesilani = {
  /** An engine error whose `data.moznaOdeslana` is true means the message may have gone out. */
  send: (account: string, zprava: Zaznam) => post<{ queued: boolean; obrazkyOdkazem?: unknown }>('/api/send', zprava, { account }),
  saveDraft: (account: string, zprava: Zaznam) => post<{ uid: number; folder: string }>('/api/draft', zprava, { account }),
  volbyKonceptu: (account: string, folder: string, uid: number) => get<{ volby: Zaznam | null }>('/api/koncept/volby', { account, folder, uid }),
  schedule: (account: string, sendAt: number, msg: Zaznam) => post<unknown>('/api/schedule', { sendAt, msg }, { account }),
  scheduled: (account: string) => get<Zaznam[]>('/api/scheduled', { account }),
  odesilane: () => get<({ id: string | number; zastaveno?: boolean } & Zaznam)[]>('/api/odesilane'),
  cancelScheduled: (account: string, id: string | number) => post<unknown>(`/api/scheduled/${seg(id)}/cancel`, {}, { account }),
  sendScheduledNow: (account: string, id: string | number, znovu = false) =>
    post<unknown>(`/api/scheduled/${seg(id)}/send`, { znovu }, { account }),
  /** Never called in this build. */
  unschedule: (id: string | number) => smaz<unknown>(`/api/scheduled/${seg(id)}`),
  /** Never called in this build. */
  autoodpoved: (account: string) => get<Zaznam>('/api/autoodpoved', { account }),
  /** Never called in this build. */
  ulozAutoodpoved: (account: string, nastaveni: Zaznam) => put<unknown>('/api/autoodpoved', nastaveni, { account }),
};
