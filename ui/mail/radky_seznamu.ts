// What a list row shows: its key, correspondent, date, flag state and origin, computed from the
// engine's list message and the accounts.
import { t } from '../look/texty';
import { klicZpravy } from './klic_zpravy';

export interface ReakceRadku {
  emoji: string;
  pocet: number;
  moje: boolean;
  kdo: string[];
}

export interface RadekSeznamu {
  key: string;
  uid: number;
  account?: string;
  folder: string;
  subject: string;
  from: string;
  fromAddress?: string;
  to?: string;
  date: number;
  seen: boolean;
  flagged: boolean;
  labels: string[];
  hasAttachments: boolean;
  vPriloze?: boolean;
  reactions?: ReakceRadku[];
  potvrzeni?: { stav: string; prijemci: unknown[] } | null;
  snoozeUntil?: number | null;
  originLabel?: string;
  originColor?: number;
  originBarva?: unknown;
}

export type StavZnacky = 'zadna' | 'dulezite' | 'hotovo';

export function stavZnacky(r: { labels?: readonly string[]; flagged?: boolean }): StavZnacky {
  if ((r.labels ?? []).some((l) => l.toLowerCase() === '$completed')) return 'hotovo';
  return r.flagged ? 'dulezite' : 'zadna';
}

const DALSI_ZNACKA: Record<StavZnacky, StavZnacky> = { zadna: 'dulezite', dulezite: 'hotovo', hotovo: 'zadna' };
export const dalsiZnacka = (s: StavZnacky): StavZnacky => DALSI_ZNACKA[s];

/** The display part of an address: the text before a trailing `<address>`, else the whole. */
export function zobrazovaciJmeno(text: string): string {
  const m = /^(.*?)\s*<[^<>]*>\s*$/.exec(text);
  const jmeno = (m ? m[1] : text).trim().replace(/^"(.*)"$/, '$1').trim();
  return jmeno;
}

export function odesilatel(r: { from?: string; fromAddress?: string }): string {
  return zobrazovaciJmeno(r.from ?? '') || r.fromAddress || t('common.unknown');
}

// Addresses split at commas outside quotes and angle brackets.
function adresy(text: string): string[] {
  const vysledek: string[] = [];
  let kus = '';
  let uvozovky = false;
  let zavorky = 0;
  for (const z of text) {
    if (z === '"') uvozovky = !uvozovky;
    else if (z === '<' && !uvozovky) zavorky++;
    else if (z === '>' && !uvozovky && zavorky) zavorky--;
    if (z === ',' && !uvozovky && !zavorky) {
      vysledek.push(kus);
      kus = '';
    } else kus += z;
  }
  vysledek.push(kus);
  return vysledek.map((a) => a.trim()).filter(Boolean);
}

export function prijemce(r: { to?: string }): string {
  const vsichni = adresy(r.to ?? '');
  if (!vsichni.length) return t('list.noRecipient');
  const prvni = zobrazovaciJmeno(vsichni[0]) || vsichni[0].replace(/[<>]/g, '').trim() || t('common.unknown');
  return vsichni.length > 1 ? t('list.andMore', { name: prvni, n: vsichni.length - 1 }) : prvni;
}

const stejnyDen = (a: Date, b: Date) => a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

/** Today's messages by their time, older ones by their date. */
export function datumRadku(ms: number, lokal: string, ted: Date = new Date()): string {
  const d = new Date(ms);
  if (stejnyDen(d, ted)) return d.toLocaleTimeString(lokal, { hour: '2-digit', minute: '2-digit' });
  return d.toLocaleDateString(lokal, { day: 'numeric', month: 'numeric', year: '2-digit' });
}

export function odlozenoDo(ms: number, lokal: string, ted: Date = new Date()): string {
  const d = new Date(ms);
  const cas = d.toLocaleTimeString(lokal, { hour: '2-digit', minute: '2-digit' });
  const kdy = stejnyDen(d, ted)
    ? `${t('home.todayWord')} ${cas}`
    : `${d.toLocaleDateString(lokal, { weekday: 'short', day: 'numeric', month: 'numeric' })} ${cas}`;
  return t('snooze.until', { when: kdy });
}

export interface UcetProRadky {
  id: string;
  label?: string;
  user?: string;
  barva?: unknown;
}

export interface MistoSeznamu {
  account: string | null;
  folder: string | null;
  unified: boolean;
  /** The scope of a running search, null without a query. */
  searchScope: 'folder' | 'account' | 'all' | null;
}

export interface ZpravaZMotoru {
  uid: number;
  account?: string;
  folder?: string;
  date: number | string;
  [pole: string]: unknown;
}

function puvod(ucet: UcetProRadky | undefined, folder: string | undefined): string {
  const jmeno = ucet ? ucet.label || ucet.user || '' : '';
  if (!folder || folder === 'INBOX') return jmeno;
  const cesta = folder.replace(/^INBOX[./]/, '');
  return jmeno ? `${jmeno} · ${cesta}` : cesta;
}

/** Decorates the engine's rows for the list: key, date in ms, and where a row comes from. */
export function ozdobRadky(zpravy: readonly ZpravaZMotoru[], ucty: readonly UcetProRadky[], m: MistoSeznamu): RadekSeznamu[] {
  const poradi = new Map(ucty.map((u, i) => [u.id, i]));
  const ukazPuvod = m.unified || (m.searchScope != null && m.searchScope !== 'folder');
  const barvaPuvodu = m.unified || m.searchScope === 'all';
  return zpravy.map((z) => {
    const account = z.account ?? m.account ?? '';
    const folder = z.folder ?? m.folder ?? '';
    const r = { ...z, date: typeof z.date === 'number' ? z.date : Date.parse(String(z.date)) || 0, key: klicZpravy(account, folder, z.uid) } as unknown as RadekSeznamu;
    if (ukazPuvod) {
      const ucet = ucty.find((u) => u.id === z.account);
      r.originLabel = puvod(ucet, z.folder);
    }
    if (barvaPuvodu && z.account) {
      const i = poradi.get(z.account);
      r.originColor = i == null ? 0 : (i % 64) + 1;
      r.originBarva = ucty[i ?? -1]?.barva;
    }
    return r;
  });
}
