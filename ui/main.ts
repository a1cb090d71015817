import { spustOkno } from './app/start';
import HlavniPlocha from './app/HlavniPlocha.svelte';
import './look/temata.css';
import './look/zaklad.css';

// The text module registers its lookup with the core when it loads, and fetches the texts of the
// page's language alone; a window mounts once they are there.
import { textyPripraveny } from './look/texty';

const cil = document.getElementById('app');
if (cil)
  void textyPripraveny().then(() =>
    spustOkno(cil, {
      hlavni: async () => HlavniPlocha,
      // The message and compose windows load their own code; it stays out of the main window's script.
      zprava: () => import('./app/OknoZpravy.svelte').then((m) => m.default),
      psani: () => import('./writing/OknoPsani.svelte').then((m) => m.default),
    }),
  );
