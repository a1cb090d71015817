import { opener } from './ramec';
import { veShellu } from './platforma';
import { stavStehovani, type Stehovani } from './prikazy';

/**
 * Opens http, https and mailto addresses only: in the shell through the system's handler, else
 * (or when that fails) in a new browsing context. Anything else is ignored.
 */
export async function otevriOdkaz(adresa: string): Promise<void> {
  const url = String(adresa ?? '').trim();
  if (!/^(https?|mailto):/i.test(url)) return;
  if (veShellu()) {
    try {
      await opener.otevriUrl(url);
      return;
    } catch {
      // falls back to the browser
    }
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}

/** Reveals a file in its folder; only inside the shell, errors ignored. */
export async function ukazVeSlozce(cesta: string): Promise<void> {
  if (!veShellu()) return;
  try {
    await opener.ukazVeSlozce(cesta);
  } catch {
    // nothing to tell
  }
}

export { stavStehovani };

const cekej = (ms: number) => new Promise<void>((r) => setTimeout(r, ms));

/**
 * Asks for the data-folder move every 250 ms until it is no longer running. Every poll made
 * 700 ms or more after the start calls `priPomalem` (the main view then shows its waiting state).
 */
export async function pockejNaStehovani(priPomalem?: () => void): Promise<Stehovani> {
  const zacatek = Date.now();
  for (;;) {
    if (priPomalem && Date.now() - zacatek >= 700) priPomalem();
    const s = await stavStehovani();
    if (s.stav !== 'bezi') return s;
    await cekej(250);
  }
}
