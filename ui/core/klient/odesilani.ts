import { get, post, put, seg, smaz } from './pozadavek';
import type { Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

export const odesilani = {
  /** An engine error whose `data.moznaOdeslana` is true means the message may have gone out. */
  send: (account: string, zprava: Zaznam) => post<Odpoved<'send'>>('/api/send', zprava, { account }),
  saveDraft: (account: string, zprava: Zaznam) => post<Odpoved<'saveDraft'>>('/api/draft', zprava, { account }),
  volbyKonceptu: (account: string, folder: string, uid: number) => get<Odpoved<'volbyKonceptu'>>('/api/koncept/volby', { account, folder, uid }),
  schedule: (account: string, sendAt: number, msg: Zaznam) => post<Odpoved<'schedule'>>('/api/schedule', { sendAt, msg }, { account }),
  scheduled: (account: string) => get<Odpoved<'scheduled'>>('/api/scheduled', { account }),
  odesilane: () => get<Odpoved<'odesilane'>>('/api/odesilane'),
  cancelScheduled: (account: string, id: string | number) => post<Odpoved<'cancelScheduled'>>(`/api/scheduled/${seg(id)}/cancel`, {}, { account }),
  sendScheduledNow: (account: string, id: string | number, znovu = false) =>
    post<Odpoved<'sendScheduledNow'>>(`/api/scheduled/${seg(id)}/send`, { znovu }, { account }),
  /** Never called in this build. */
  unschedule: (id: string | number) => smaz<Odpoved<'unschedule'>>(`/api/scheduled/${seg(id)}`),
  /** Never called in this build. */
  autoodpoved: (account: string) => get<Odpoved<'autoodpoved'>>('/api/autoodpoved', { account }),
  /** Never called in this build. */
  ulozAutoodpoved: (account: string, nastaveni: Zaznam) => put<Odpoved<'ulozAutoodpoved'>>('/api/autoodpoved', nastaveni, { account }),
};
