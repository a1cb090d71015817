import { MIN_SIRKA, MIN_VYSKA } from '../core/okna';
import type { Velikost } from '../core/ramec';

// The settings dialog without the DOM: its tabs, the text-size choices a screen can take, and the
// labels of the timing selects.

export const ZALOZKY = [
  { id: 'accounts', klic: 'settings.accounts', ikona: 'user' },
  { id: 'look', klic: 'settings.tabLook', ikona: 'formatPisma' },
  { id: 'mail', klic: 'settings.tabMail', ikona: 'mail' },
  { id: 'kabatky', klic: 'settings.tabKabatky', ikona: 'polohaPodpisu' },
  { id: 'kalendar', klic: 'settings.calendar', ikona: 'calendar' },
  { id: 'privacy', klic: 'settings.privacy', ikona: 'shield' },
  { id: 'preklad', klic: 'settings.preklad', ikona: 'globe' },
  { id: 'labels', klic: 'settings.labels', ikona: 'tag' },
  { id: 'contacts', klic: 'settings.contacts', ikona: 'book' },
  { id: 'ai', klic: 'settings.tabAi', ikona: 'posuvniky' },
  { id: 'udrzba', klic: 'udrzba.tab', ikona: 'eraser' },
  { id: 'backup', klic: 'backup.title', ikona: 'download' },
  { id: 'about', klic: 'settings.tabAbout', ikona: 'help' },
] as const;

export type IdZalozky = (typeof ZALOZKY)[number]['id'];

export function platnaZalozka(id: string | null | undefined): IdZalozky {
  return ZALOZKY.some((z) => z.id === id) ? (id as IdZalozky) : 'accounts';
}

export const VELIKOSTI_PISMA = [100, 125, 150] as const;

/** Sizes whose scaled minimum window does not fit the work area; none while it is unknown. */
export function nevejdeSe(plocha: Velikost | null): Set<number> {
  const vysledek = new Set<number>();
  if (!plocha) return vysledek;
  for (const v of VELIKOSTI_PISMA) {
    const sirka = Math.round((MIN_SIRKA * v) / 100);
    const vyska = Math.round((MIN_VYSKA * v) / 100);
    if (sirka > plocha.width || vyska > plocha.height) vysledek.add(v);
  }
  return vysledek;
}

export const INTERVALY_KONTROLY = [0, 30, 60, 120, 300, 600] as const;
export const ZPOZDENI_PRECTENI = [0, 1, 2, 3, 5, 10, -1] as const;

export function popisIntervalu(s: number): { klic: string; hodnoty?: Record<string, unknown> } {
  if (s === 0) return { klic: 'refresh.off' };
  if (s < 60) return { klic: 'refresh.secs', hodnoty: { n: s } };
  return { klic: 'refresh.mins', hodnoty: { n: s / 60 } };
}

export function popisZpozdeni(s: number): { klic: string; hodnoty?: Record<string, unknown> } {
  if (s === -1) return { klic: 'seen.manual' };
  if (s === 0) return { klic: 'seen.now' };
  return { klic: 'refresh.secs', hodnoty: { n: s } };
}

/** The engine's search settings as sent: the body cap never above the index cap. */
export function nastaveniHledani(n: { indexCap: number; bodyCap: number; suggestRules: boolean; prilohyDoHledani: boolean }) {
  return { ...n, bodyCap: n.bodyCap > n.indexCap ? n.indexCap : n.bodyCap };
}
