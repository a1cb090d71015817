import type { Zaznam } from '../core/klient/typy';

// The engine's settings as the dialog reads them, with the defaults used before (or without) an answer.

export interface NastaveniMotoru {
  indexCap: number;
  bodyCap: number;
  suggestRules: boolean;
  prilohyDoHledani: boolean;
}

export const VYCHOZI_NASTAVENI: NastaveniMotoru = { indexCap: 50_000, bodyCap: 5_000, suggestRules: true, prilohyDoHledani: true };

const cele = (v: unknown, vychozi: number): number => (typeof v === 'number' && Number.isFinite(v) ? v : vychozi);

export function zNastaveniMotoru(n: Zaznam | null | undefined, predchozi: NastaveniMotoru = VYCHOZI_NASTAVENI): NastaveniMotoru {
  const o = n ?? {};
  return {
    indexCap: cele(o.indexCap, predchozi.indexCap),
    bodyCap: cele(o.bodyCap, predchozi.bodyCap),
    suggestRules: 'suggestRules' in o ? o.suggestRules !== false : predchozi.suggestRules,
    prilohyDoHledani: 'prilohyDoHledani' in o ? o.prilohyDoHledani !== false : predchozi.prilohyDoHledani,
  };
}
