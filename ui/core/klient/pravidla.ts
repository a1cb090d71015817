import { get, post, put, seg, smaz } from './pozadavek';
import type { Blok, Stitek, Zaznam } from './typy';

/** Rule-validation failures carry `kod`, shown as the text `rules.err.<kod>`. */
export const pravidla = {
  rules: (account: string) => get<Zaznam[]>('/api/rules', { account }),
  addRule: (account: string, pravidlo: Zaznam, target: string) =>
    post<{ rules: Zaznam[]; moved: number }>('/api/rules', { ...pravidlo, target }, { account }),
  nahledPravidla: (account: string, pravidlo: Zaznam, target: string) =>
    post<{ vDorucene: number; jinde: { n: number; folder: string }[] }>('/api/rules/nahled', { ...pravidlo, target }, { account }),
  removeRule: (id: string | number) => smaz<unknown>(`/api/rules/${seg(id)}`),
  refuseRule: (account: string, klic: string, target: string, zdroj: string) =>
    post<{ tichoDo: number }>('/api/rules/refuse', { klic, target, zdroj }, { account }),
  blocklist: () => get<Blok[]>('/api/blocklist'),
  /** Without a kind the engine decides between a domain and a sender. */
  block: (pattern: string, kind?: string) => post<{ blocks: Blok[] }>('/api/blocklist', kind === undefined ? { pattern } : { pattern, kind }),
  unblock: (pattern: string) => smaz<unknown>(`/api/blocklist/${seg(pattern)}`),
  labels: () => get<Stitek[]>('/api/labels'),
  addLabel: (name: string, color: string, key: string, druh = 'tema') => post<Stitek>('/api/labels', { name, color, key, druh }),
  updateLabel: (key: string, name: string, color: string, druh = 'tema') => put<unknown>(`/api/labels/${seg(key)}`, { name, color, druh }),
  removeLabel: (key: string) => smaz<unknown>(`/api/labels/${seg(key)}`),
  adoptableLabels: (account?: string) => get<Stitek[]>('/api/labels/adopt', { account }),
  adoptLabels: (items: unknown[]) => post<{ labels: Stitek[] }>('/api/labels/adopt', { items }),
};
