import { spustOkno } from './start';
import HlavniPlocha from './HlavniPlocha.svelte';

// The text module registers its lookup with the core when it loads, and fetches the texts of the
// page's language alone; a window mounts once they are there.
import { textyPripraveny } from '../look/texty';

/** Mounts the window of the page's mode into `cil` once the page's texts are there. */
export async function spustStranku(cil: HTMLElement): Promise<void> {
  await textyPripraveny();
  await spustOkno(cil, {
    hlavni: async () => HlavniPlocha,
    // The message and compose windows load their own code; it stays out of the main window's script.
    zprava: () => import('./OknoZpravy.svelte').then((m) => m.default),
    psani: () => import('../writing/OknoPsani.svelte').then((m) => m.default),
  });
}
