import { get, pozadavekJson, put } from './pozadavek';
import type { Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

export type StavMotoru = Odpoved<'status'>;

/** What the connection display assumes when `status` fails. */
export const STAV_BEZ_MOTORU: StavMotoru = { engine: false, state: 'offline', fails: 99, lastOkMs: null, error: '' };

export const stav = {
  health: () => get<Odpoved<'health'>>('/api/health'),
  instalace: () => get<Odpoved<'instalace'>>('/api/instalace'),
  status: (account?: string) => get<Odpoved<'status'>>('/api/status', { account }),
};

export const nastaveni = {
  volby: () => get<Odpoved<'volby'>>('/api/volby'),
  /** `hodnota` null removes the engine's copy. */
  ulozVolbu: (klic: string, hodnota: string | null, keepalive = false) =>
    pozadavekJson<Odpoved<'ulozVolbu'>>('PUT', '/api/volby', { klic, hodnota }, keepalive ? { keepalive: true } : {}),
  settings: () => get<Odpoved<'settings'>>('/api/settings'),
  updateSettings: (zmeny: Zaznam) => put<Odpoved<'updateSettings'>>('/api/settings', zmeny),
};
