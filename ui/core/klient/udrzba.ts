import { zeptejSeMotoru } from '../spojeni_motoru';
import { get, post, postText, put } from './pozadavek';
import type { Zaznam } from './typy';

/** Backup, clean-up, maintenance and the system scheduler. */
export const udrzba = {
  backupStart: (account: string, dir: string, format: string) => post<unknown>('/api/backup/start', { dir, format }, { account }),
  backupStatus: () => get<{ bezi: boolean } & Zaznam>('/api/backup/status'),
  backupStop: () => post<unknown>('/api/backup/stop', {}),
  uklid: (account: string) => get<{ trash: string | null; junk: string | null; dny: { trash: number; junk: number } }>('/api/uklid', { account }),
  /** `dny` 0 switches the clean-up off. */
  uklidNastav: (account: string, kde: 'trash' | 'junk', dny: number) => put<{ dny: number }>('/api/uklid', { account, kde, dny }),
  uklidTed: (account: string) => post<{ smazano: number }>('/api/uklid/ted', { account }),
  udrzbaStav: () => get<Zaznam>('/api/udrzba/stav'),
  /** Sent without any body. `uvolneno` is the space freed, never below 0. */
  udrzbaZrychlit: async () => {
    const v = await zeptejSeMotoru<{ pred: number; po: number }>('/api/udrzba/zrychlit', { method: 'POST' });
    return { ...v, uvolneno: Math.max(0, (Number(v?.pred) || 0) - (Number(v?.po) || 0)) };
  },
  udrzbaUvolnit: (dni: number) => postText<{ pred: number; po: number; zahozeno: number }>('/api/udrzba/uvolnit', { dni }),
  osPlan: () => get<{ zapnuto: boolean; podporovano: boolean; kazdychMinut?: number; chyba?: string | null }>('/api/scheduler/os'),
  osPlanSet: (enabled: boolean) =>
    post<{ zapnuto: boolean; podporovano: boolean; kazdychMinut?: number; chyba?: string | null }>('/api/scheduler/os', { enabled }),
};
