import { zapisText } from '../uloziste';
import { jeZrcadlena } from '../zrcadlene_klice';
import { post } from './pozadavek';
import type { Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

type Pouziti = { vysledek?: unknown; volby?: Record<string, unknown> | null; chyba?: string | null } & Zaznam;
type Nahled = { shrnuti?: { hesla?: unknown } & Zaznam; plan?: unknown; chyba?: string | null } & Zaznam;

// Imported preferences go through the ordinary (mirrored) write, so they reach the engine too.
function prevezmiVolby(v: Pouziti): Pouziti {
  const volby = v?.volby;
  if (volby && typeof volby === 'object') {
    for (const [klic, hodnota] of Object.entries(volby)) {
      if (jeZrcadlena(klic) && typeof hodnota === 'string') zapisText(klic, hodnota);
    }
  }
  return v;
}

/** The settings file. */
export const prenos = {
  prenosVyvez: (kam: string, volby: Zaznam = {}) =>
    post<Odpoved<'prenosVyvez'>>('/api/prenos/vyvez', { kam, ...volby }),
  prenosNahled: (odkud: string, heslo: string) => post<Odpoved<'prenosNahled'>>('/api/prenos/nahled', { odkud, heslo }),
  prenosPouzij: async (odkud: string, volby: Zaznam = {}) => prevezmiVolby(await post<Odpoved<'prenosPouzij'>>('/api/prenos/pouzij', { odkud, ...volby })),
  prenosNahledObsahu: (obsah: string, heslo: string) => post<Odpoved<'prenosNahledObsahu'>>('/api/prenos/nahled-obsahu', { obsah, heslo }),
  prenosPouzijObsah: async (obsah: string, volby: Zaznam = {}) =>
    prevezmiVolby(await post<Odpoved<'prenosPouzijObsah'>>('/api/prenos/pouzij-obsah', { obsah, ...volby })),
  /** Never called in this build. */
  prenosStahnout: (telo: unknown) => post<Odpoved<'prenosStahnout'>>('/api/prenos/stahnout', telo),
};
