import { get, pozadavekJson, put } from './pozadavek';
import type { Zaznam } from './typy';

export interface StavMotoru extends Zaznam {
  engine: boolean;
  state: 'online' | 'degraded' | 'offline';
  fails: number;
  lastOkMs: number | null;
  error: string;
  authError?: unknown;
  connError?: unknown;
  pretizeniUcet?: string | null;
}

/** What the connection display assumes when `status` fails. */
export const STAV_BEZ_MOTORU: StavMotoru = { engine: false, state: 'offline', fails: 99, lastOkMs: null, error: '' };

export const stav = {
  health: () => get<unknown>('/api/health'),
  instalace: () => get<{ id: string }>('/api/instalace'),
  status: (account?: string) => get<StavMotoru>('/api/status', { account }),
};

export const nastaveni = {
  volby: () => get<Record<string, unknown>>('/api/volby'),
  /** `hodnota` null removes the engine's copy. */
  ulozVolbu: (klic: string, hodnota: string | null, keepalive = false) =>
    pozadavekJson<unknown>('PUT', '/api/volby', { klic, hodnota }, keepalive ? { keepalive: true } : {}),
  settings: () => get<Zaznam>('/api/settings'),
  updateSettings: (zmeny: Zaznam) => put<Zaznam>('/api/settings', zmeny),
};
