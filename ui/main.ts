import { spustOkno } from './core/start';
import HlavniPlocha from './main_window/HlavniPlocha.svelte';
import OknoZpravy from './reading/OknoZpravy.svelte';
import OknoPsani from './writing/OknoPsani.svelte';
import './look/temata.css';
import './look/zaklad.css';

// The text module registers its lookup with the core when it loads; it must load before any
// component draws a text.
import.meta.glob('./look/texty/index.ts', { eager: true });

const cil = document.getElementById('app');
if (cil) void spustOkno(cil, { hlavni: HlavniPlocha, zprava: OknoZpravy, psani: OknoPsani });
