import type { KlientMotoru } from '../core/klient_motoru';

// The Microsoft sign-in: the browser signs in, the engine is asked every 1.5 s for up to 5 minutes.

export const KROK_MS = 1500;
export const NEJDELE_MS = 5 * 60 * 1000;

type Servery = Awaited<ReturnType<KlientMotoru['oauthMicrosoftStart']>>['servery'];

/** `chyba` null means the time ran out; a text is the failure's own. */
export type VysledekMicrosoft = { id: string; email?: string; servery: Servery; chyba?: undefined } | { chyba: string | null };

export async function prihlasMicrosoft(
  klient: Pick<KlientMotoru, 'oauthMicrosoftStart' | 'oauthMicrosoftStav'>,
  otevri: (url: string) => Promise<void> | void,
  cekej: (ms: number) => Promise<void> = (ms) => new Promise((r) => setTimeout(r, ms)),
  ted: () => number = Date.now,
): Promise<VysledekMicrosoft> {
  try {
    const start = await klient.oauthMicrosoftStart();
    await otevri(start.url);
    const konec = ted() + NEJDELE_MS;
    while (ted() < konec) {
      await cekej(KROK_MS);
      const s = await klient.oauthMicrosoftStav(start.id);
      if (s.stav === 'hotovo') return { id: start.id, email: s.email, servery: start.servery };
      if (s.stav === 'chyba') return { chyba: s.chyba ?? '' };
    }
    return { chyba: null };
  } catch (e) {
    return { chyba: e instanceof Error ? e.message : String(e) };
  }
}
