import { okna } from './ramec';
import { veShellu } from './platforma';
import { ukazHlasku } from './hlasky.svelte';
import { vysliOhlaseni, type HlaskaZOkna, type OhlaseniZOkna } from './udalosti_oken';

// A secondary window (message or compose) reports its outcome to the main window and goes away.

export interface ProstrediPredani {
  veShellu: () => boolean;
  vysli: (o: OhlaseniZOkna) => Promise<void>;
  zavri: () => Promise<void>;
  ukaz: (h: HlaskaZOkna) => void;
}

const vychozi = (): ProstrediPredani => ({
  veShellu,
  vysli: vysliOhlaseni,
  zavri: () => okna.zavri(),
  ukaz: (h) => void ukazHlasku(h.text, h.druh ?? 'success', h.ms ?? 4000),
});

/**
 * Emits the notices to every window and closes this one; true when it went. Outside the shell,
 * or when emitting or closing fails, the notices show here instead, so none is ever lost.
 */
export async function predejHlavnimuOknu(o: OhlaseniZOkna, z: Partial<ProstrediPredani> = {}): Promise<boolean> {
  const p = { ...vychozi(), ...z };
  if (p.veShellu()) {
    try {
      await p.vysli(o);
      await p.zavri();
      return true;
    } catch (e) {
      console.warn('[okno] předání hlavnímu oknu selhalo —', e);
    }
  }
  for (const h of o.hlasky) p.ukaz(h);
  return false;
}
