// Loading a page of the open place's list, shared by opening a place, reloads and paging.
import type { SouhrnZpravy, Slozka } from '../core/klient/typy';

export interface MistoSeznamu {
  account: string | null;
  folder: string | null;
  unified: boolean;
}

export interface Razeni {
  by: string;
  dir: string;
}

export interface StrankaSeznamu {
  messages: SouhrnZpravy[];
  total: number;
  pending?: { account: string; folder: string }[];
}

export interface KlientSeznamu {
  messages: (account: string, folder: string, limit: number, offset: number, sort: string, dir: string, label?: string) => Promise<{ messages: SouhrnZpravy[]; total: number }>;
  unified: (limit: number, offset: number, sort: string, dir: string, label?: string) => Promise<{ messages: SouhrnZpravy[]; total: number; pending?: unknown }>;
  folders: (account: string, odkud?: string) => Promise<Slozka[]>;
}

export const STRANKA = 50;

/** The ascending date order asks for the newest first and turns each page around. */
export const jeVzestupneDatum = (r: Razeni) => r.by === 'date' && r.dir === 'asc';

export async function nactiStranku(k: KlientSeznamu, m: MistoSeznamu, limit: number, offset: number, r: Razeni, stitek: string | null): Promise<StrankaSeznamu | null> {
  const otocit = jeVzestupneDatum(r);
  const dir = otocit ? 'desc' : r.dir;
  const label = stitek ?? undefined;
  let s: StrankaSeznamu;
  if (m.unified) {
    const a = await k.unified(limit, offset, r.by, dir, label);
    s = { messages: a.messages, total: a.total, pending: Array.isArray(a.pending) ? (a.pending as StrankaSeznamu['pending']) : [] };
  } else if (m.account && m.folder) {
    s = await k.messages(m.account, m.folder, limit, offset, r.by, dir, label);
  } else return null;
  return otocit ? { ...s, messages: [...s.messages].reverse() } : s;
}
