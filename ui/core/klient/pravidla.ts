import { get, post, put, seg, smaz } from './pozadavek';
import type { Blok, Stitek, Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

/** Rule-validation failures carry `kod`, shown as the text `rules.err.<kod>`. */
export const pravidla = {
  rules: (account: string) => get<Odpoved<'rules'>>('/api/rules', { account }),
  addRule: (account: string, pravidlo: Zaznam, target: string) =>
    post<Odpoved<'addRule'>>('/api/rules', { ...pravidlo, target }, { account }),
  nahledPravidla: (account: string, pravidlo: Zaznam, target: string) =>
    post<Odpoved<'nahledPravidla'>>('/api/rules/nahled', { ...pravidlo, target }, { account }),
  removeRule: (id: string | number) => smaz<Odpoved<'removeRule'>>(`/api/rules/${seg(id)}`),
  refuseRule: (account: string, klic: string, target: string, zdroj: string) =>
    post<Odpoved<'refuseRule'>>('/api/rules/refuse', { klic, target, zdroj }, { account }),
  blocklist: () => get<Odpoved<'blocklist'>>('/api/blocklist'),
  /** Without a kind the engine decides between a domain and a sender. */
  block: (pattern: string, kind?: string) => post<Odpoved<'block'>>('/api/blocklist', kind === undefined ? { pattern } : { pattern, kind }),
  unblock: (pattern: string) => smaz<Odpoved<'unblock'>>(`/api/blocklist/${seg(pattern)}`),
  labels: () => get<Odpoved<'labels'>>('/api/labels'),
  addLabel: (name: string, color: string, key: string, druh = 'tema') => post<Odpoved<'addLabel'>>('/api/labels', { name, color, key, druh }),
  updateLabel: (key: string, name: string, color: string, druh = 'tema') => put<Odpoved<'updateLabel'>>(`/api/labels/${seg(key)}`, { name, color, druh }),
  removeLabel: (key: string) => smaz<Odpoved<'removeLabel'>>(`/api/labels/${seg(key)}`),
  adoptableLabels: (account?: string) => get<Odpoved<'adoptableLabels'>>('/api/labels/adopt', { account }),
  adoptLabels: (items: unknown[]) => post<Odpoved<'adoptLabels'>>('/api/labels/adopt', { items }),
};
