import { zeptejSeMotoru } from '../spojeni_motoru';
import { get, post, postText, put } from './pozadavek';
import type { Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

/** Backup, clean-up, maintenance and the system scheduler. */
export const udrzba = {
  backupStart: (account: string, dir: string, format: string) => post<Odpoved<'backupStart'>>('/api/backup/start', { dir, format }, { account }),
  backupStatus: () => get<Odpoved<'backupStatus'>>('/api/backup/status'),
  backupStop: () => post<Odpoved<'backupStop'>>('/api/backup/stop', {}),
  uklid: (account: string) => get<Odpoved<'uklid'>>('/api/uklid', { account }),
  /** `dny` 0 switches the clean-up off. */
  uklidNastav: (account: string, kde: 'trash' | 'junk', dny: number) => put<Odpoved<'uklidNastav'>>('/api/uklid', { account, kde, dny }),
  uklidTed: (account: string) => post<Odpoved<'uklidTed'>>('/api/uklid/ted', { account }),
  udrzbaStav: () => get<Odpoved<'udrzbaStav'>>('/api/udrzba/stav'),
  /** Sent without any body. `uvolneno` is the space freed, never below 0. */
  udrzbaZrychlit: async () => {
    const v = await zeptejSeMotoru<Odpoved<'udrzbaZrychlit'>>('/api/udrzba/zrychlit', { method: 'POST' });
    return { ...v, uvolneno: Math.max(0, (Number(v?.pred) || 0) - (Number(v?.po) || 0)) };
  },
  udrzbaUvolnit: (dni: number) => postText<Odpoved<'udrzbaUvolnit'>>('/api/udrzba/uvolnit', { dni }),
  osPlan: () => get<Odpoved<'osPlan'>>('/api/scheduler/os'),
  osPlanSet: (enabled: boolean) =>
    post<Odpoved<'osPlanSet'>>('/api/scheduler/os', { enabled }),
};
