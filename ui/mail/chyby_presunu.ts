// The engine's refusals of moving, deleting and spam-marking, in the user's language. The engine
// answers them with a machine code (`kod`) and a Czech line meant for its log.
import { t, type KlicTextu } from '../look/texty';
import { ChybaMotoru } from '../core/spojeni_motoru';
import type { KodChyby } from '../core/klient/kody_chyb';

export type DruhPresunu = 'presun' | 'kopie' | 'smazani';

// Keyed by the engine's codes: a code the engine cannot send does not compile.
const KLICE: Partial<Record<KodChyby, (druh: DruhPresunu) => KlicTextu>> = {
  // the mail server answered NO: the messages stay where they were
  serverOdmitl: (druh) => ({ presun: 'move.refused', kopie: 'move.copyRefused', smazani: 'move.deleteRefused' } as const)[druh],
  'move.stejna': () => 'move.sameFolder',
  'spam.bezSlozky': () => 'spam.noFolder',
};

/** The text of a refusal the engine gave a move or delete a code for; null for any other failure. */
export function textChybyPresunu(e: unknown, druh: DruhPresunu = 'presun'): string | null {
  if (!(e instanceof ChybaMotoru)) return null;
  const kod = e.data.kod;
  const mapa = typeof kod === 'string' && Object.hasOwn(KLICE, kod) ? KLICE[kod as KodChyby] : undefined;
  const klic = mapa ? mapa(druh) : null;
  return klic ? t(klic) : null;
}

/** How long a refused move stays on screen: long enough to be read after the list has changed. */
export const TRVANI_CHYBY_PRESUNU = 10_000;
