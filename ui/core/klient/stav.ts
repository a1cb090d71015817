import { zeptejSeMotoru } from '../spojeni_motoru';
import { pozadavekJson } from './pozadavek';

export interface StavMotoru {
  engine: boolean;
  state: 'online' | 'degraded' | 'offline';
  fails: number;
  lastOkMs: number | null;
  error: string;
  authError?: unknown;
  connError?: unknown;
  pretizeniUcet?: string | null;
}

/** Engine state. */
export const stav = {
  health: () => zeptejSeMotoru<unknown>('/api/health'),
  instalace: () => zeptejSeMotoru<{ id: string }>('/api/instalace'),
  status: (account?: string) =>
    zeptejSeMotoru<StavMotoru>(account === undefined ? '/api/status' : `/api/status?account=${encodeURIComponent(account)}`),
};

/** Preferences and engine settings. */
export const nastaveni = {
  volby: () => zeptejSeMotoru<Record<string, unknown>>('/api/volby'),
  ulozVolbu: (klic: string, hodnota: string | null, keepalive = false) =>
    pozadavekJson<unknown>('PUT', '/api/volby', { klic, hodnota }, keepalive ? { keepalive: true } : {}),
  settings: () => zeptejSeMotoru<Record<string, unknown>>('/api/settings'),
  updateSettings: (zmeny: Record<string, unknown>) => pozadavekJson<Record<string, unknown>>('PUT', '/api/settings', zmeny),
};
