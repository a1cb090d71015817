import './look/temata.css';
import './look/zaklad.css';
import { nactiJazyk } from './look/texty/nacitani';
import { ZDROJE_STRANKY, jazykStartu } from './look/texty/zdroje_jazyka';

// The window's code is most of the start; the table of the page's language is fetched beside it,
// not once it has run. The text module later finds the table loading (or loaded) and waits for it.
void nactiJazyk(jazykStartu(ZDROJE_STRANKY)).catch(() => {});

const cil = document.getElementById('app');
if (cil) void import('./app/okno').then((m) => m.spustStranku(cil));
