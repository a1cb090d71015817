import { klientMotoru } from './klient_motoru';
import type { Stitek } from './klient/typy';
import { CitacGeneraci } from './spojeni_motoru';

// The labels, shared by every screen that shows or sets them. A load keeps its answer only when
// nothing newer (another load, or a list the user just changed) came after it.

export const SNOOZE_KLIC = 'kx_snoozed';

export const stitky = $state<{ seznam: Stitek[]; nacteno: boolean }>({ seznam: [], nacteno: false });

const generace = new CitacGeneraci();

export async function nactiStitky(vynutit = false, nacti: () => Promise<Stitek[]> = klientMotoru.labels): Promise<void> {
  if (stitky.nacteno && !vynutit) return;
  const g = generace.zacni();
  const seznam = await nacti();
  if (!generace.jeAktualni(g)) return;
  stitky.seznam = Array.isArray(seznam) ? seznam : [];
  stitky.nacteno = true;
}

/** The user's own change wins over any load still on its way. */
export function nahradStitky(seznam: Stitek[]): void {
  generace.zahodRozdelane();
  stitky.seznam = seznam;
  stitky.nacteno = true;
}

/** `druh` missing counts as a topic label. */
export const druhStitku = (s: Pick<Stitek, 'druh'>): 'tema' | 'stav' => (s.druh === 'stav' ? 'stav' : 'tema');
