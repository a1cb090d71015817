import { zapisText } from '../uloziste';
import { jeZrcadlena } from '../zrcadlene_klice';
import { post } from './pozadavek';
import type { Zaznam } from './typy';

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
    post<{ cesta: string; velikost: number; podpisyBezCertifikatu?: unknown }>('/api/prenos/vyvez', { kam, ...volby }),
  prenosNahled: (odkud: string, heslo: string) => post<Nahled>('/api/prenos/nahled', { odkud, heslo }),
  prenosPouzij: async (odkud: string, volby: Zaznam = {}) => prevezmiVolby(await post<Pouziti>('/api/prenos/pouzij', { odkud, ...volby })),
  prenosNahledObsahu: (obsah: string, heslo: string) => post<Nahled>('/api/prenos/nahled-obsahu', { obsah, heslo }),
  prenosPouzijObsah: async (obsah: string, volby: Zaznam = {}) =>
    prevezmiVolby(await post<Pouziti>('/api/prenos/pouzij-obsah', { obsah, ...volby })),
  /** Never called in this build. */
  prenosStahnout: (telo: unknown) => post<unknown>('/api/prenos/stahnout', telo),
};
