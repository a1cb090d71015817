import { TEMATA, volby, type Tema } from '../core/volby.svelte';

// The colour theme: the choice lives in `korvelin.theme`; `system` follows the system's colour scheme.

export { TEMATA, type Tema };

export const KLICE_TEMAT: Readonly<Record<Tema, string>> = {
  light: 'theme.light', dark: 'theme.dark', pink: 'theme.pink', 'pink-light': 'theme.pinkLight',
  teal: 'theme.teal', 'teal-light': 'theme.tealLight', purple: 'theme.purple', 'purple-light': 'theme.purpleLight',
  navy: 'theme.navy', 'navy-light': 'theme.navyLight', brown: 'theme.brown', 'gold-light': 'theme.goldLight',
  gold: 'theme.gold', system: 'theme.system',
};

const TMAVE: ReadonlySet<string> = new Set(['dark', 'pink', 'teal', 'purple', 'navy', 'brown', 'gold']);
const DOTAZ_TMAVE = '(prefers-color-scheme: dark)';

function systemJeTmavy(): boolean {
  try {
    return typeof matchMedia === 'function' && matchMedia(DOTAZ_TMAVE).matches;
  } catch {
    return false;
  }
}

export type UcinneTema = Exclude<Tema, 'system'>;

export function ucinneTema(volba: Tema = volby.theme.hodnota): UcinneTema {
  if (volba !== 'system') return volba;
  return systemJeTmavy() ? 'dark' : 'light';
}

// Bumped on every write to the root, so content documents coloured in script follow a change of
// the system's scheme as the page's own styles do.
const zapsano = $state({ kolikrat: 0 });

/** Writes the effective theme to the root (`light` too: no rule selects it, the root defaults apply). */
export function pouzijTema(koren: HTMLElement = document.documentElement): void {
  koren.dataset.theme = ucinneTema();
  zapsano.kolikrat++;
}

export function nastavTema(t: Tema): void {
  volby.theme.hodnota = t;
  pouzijTema();
}

let sleduje = false;

/**
 * Applies the theme now and again when the system's scheme changes while the choice is `system`.
 * Whoever else sets the root's theme (another window's mirror, a test walk), the documents
 * coloured in script follow it too.
 */
export function sledujTema(): void {
  pouzijTema();
  if (sleduje) return;
  sleduje = true;
  if (typeof MutationObserver === 'function') {
    new MutationObserver(() => zapsano.kolikrat++).observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
  }
  if (typeof matchMedia !== 'function') return;
  try {
    matchMedia(DOTAZ_TMAVE).addEventListener('change', () => {
      if (volby.theme.hodnota === 'system') pouzijTema();
    });
  } catch {
    // no media queries: the theme stays as applied
  }
}

const VYCHOZI_PALETA = ['#161512', '#ecebe6', '#b9b6ad', '#4bb3a0', '#35322d'] as const;

export interface PaletaObsahu {
  pozadi: string;
  text: string;
  tlumeny: string;
  akcent: string;
  okraj: string;
}

/** Colours for the message content document under a dark theme; none for a light one. */
export function paletaObsahu(koren: HTMLElement = document.documentElement): PaletaObsahu | null {
  void zapsano.kolikrat;
  // what the root shows decides, so the content matches the page around it
  if (!TMAVE.has(koren.dataset.theme || ucinneTema())) return null;
  const styl = getComputedStyle(koren);
  const [pozadi, text, tlumeny, akcent, okraj] = ['--surface', '--text', '--text-soft', '--accent', '--scrollbar'].map(
    (p, i) => styl.getPropertyValue(p).trim() || VYCHOZI_PALETA[i],
  );
  return { pozadi, text, tlumeny, akcent, okraj };
}
