import { klientMotoru } from '../core/klient_motoru';
import { t } from '../look/texty';
import { modelStazen, type StavPrekladu } from '../core/preklad_zpravy';

// The engine's translation state, asked once per page and kept: every shown message needs it,
// and it only changes when a language model is downloaded.

const NEDOSTUPNY: StavPrekladu = { kDispozici: false };

let drzeny = $state<StavPrekladu | null>(null);
let dotaz: Promise<StavPrekladu> | null = null;

/** The kept state; null until the first answer. */
export const stavPrekladu = {
  get hodnota(): StavPrekladu | null {
    return drzeny;
  },
};

/** Asks the engine the first time (or again when `znovu`); a failed request counts as unavailable. */
export function nactiStavPrekladu(znovu = false): Promise<StavPrekladu> {
  if (dotaz && !znovu) return dotaz;
  const tento = klientMotoru.prekladStav().then(
    (s) => (s && typeof s === 'object' ? (s as StavPrekladu) : NEDOSTUPNY),
    () => NEDOSTUPNY,
  );
  dotaz = tento;
  void tento.then((s) => {
    if (dotaz === tento) drzeny = s;
  });
  return tento;
}

/** For tests: the next panel asks the engine again. */
export function zapomenStavPrekladu(): void {
  dotaz = null;
  drzeny = null;
}

export const INTERVAL_STAHOVANI_MS = 800;

/**
 * Polls the engine until the direction's model is complete. Ends with an error when the engine
 * reports one, when the state cannot be read, or when no download is running any more and the
 * model is still missing: such a download would never finish.
 */
export async function pockejNaModel(klic: string, zruseno: () => boolean = () => false): Promise<boolean> {
  for (;;) {
    await new Promise((r) => setTimeout(r, INTERVAL_STAHOVANI_MS));
    if (zruseno()) return false;
    const s = (await klientMotoru.prekladStav()) as StavPrekladu;
    if (s?.stahuje?.chyba) throw new Error(s.stahuje.chyba);
    if (modelStazen(s, klic)) return true;
    if (!s || s.kDispozici === false || !s.stahuje) throw new Error(t('preklad.chyba'));
  }
}
