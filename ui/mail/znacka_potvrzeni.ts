// The receipt mark of a sent message in the list: one icon for the overall state, each
// recipient's report in its title.
import { t, lokal } from '../look/texty';

export interface PrijemcePotvrzeni {
  prijemce: string;
  druh: string;
  ts: number;
  duvod?: string | null;
}

const IKONY: Record<string, string> = { precteno: 'potvrzeni', predano: 'check', nedoruceno: 'x' };

export const ikonaPotvrzeni = (druh: string): string => IKONY[druh] ?? 'clock';

export function radekPotvrzeni(p: PrijemcePotvrzeni, jazyk = lokal()): string {
  const kdy = new Date(p.ts).toLocaleString(jazyk, { day: 'numeric', month: 'numeric', hour: '2-digit', minute: '2-digit' });
  const hodnoty = { kdo: p.prijemce, kdy };
  if (p.druh === 'predano') return t('potvrzeni.predanoKomu', hodnoty);
  if (p.druh === 'precteno') return t('potvrzeni.prectenoKomu', hodnoty);
  const text = t('potvrzeni.nedorucenoKomu', hodnoty);
  return p.duvod ? `${text} — ${p.duvod}` : text;
}

export function popisPotvrzeni(prijemci: readonly PrijemcePotvrzeni[]): string {
  return prijemci.length ? prijemci.map((p) => radekPotvrzeni(p)).join('\n') : t('potvrzeni.ceka');
}
