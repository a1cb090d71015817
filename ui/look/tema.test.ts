import { describe, it, expect, vi, afterEach, beforeEach } from 'vitest';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { ctiBarvu, kontrast } from './barvy_uctu';
import { nastavTema, paletaObsahu, sledujTema, ucinneTema } from './tema.svelte';
import { volby } from '../core/volby.svelte';

let tmavy = false;
const posluchaci: (() => void)[] = [];
beforeEach(() => {
  vi.stubGlobal('matchMedia', (q: string) => ({
    get matches() {
      return q === '(prefers-color-scheme: dark)' && tmavy;
    },
    addEventListener: (_: string, f: () => void) => posluchaci.push(f),
  }));
});

afterEach(() => {
  tmavy = false;
  volby.theme.hodnota = 'system';
  document.documentElement.removeAttribute('style');
});

describe('themes', () => {
  it('system follows the colour scheme without a reload', () => {
    nastavTema('system');
    sledujTema();
    expect(document.documentElement.dataset.theme).toBe('light');
    tmavy = true;
    posluchaci.forEach((f) => f());
    expect(document.documentElement.dataset.theme).toBe('dark');
  });

  it('a chosen theme is stored and ignores the scheme', () => {
    nastavTema('teal');
    expect(localStorage.getItem('korvelin.theme')).toBe('teal');
    tmavy = true;
    posluchaci.forEach((f) => f());
    expect(document.documentElement.dataset.theme).toBe('teal');
    nastavTema('system');
    expect(localStorage.getItem('korvelin.theme')).toBe('system');
  });

  it('a stored theme that no longer exists reads as system', () => {
    localStorage.setItem('korvelin.theme', 'sepia');
    volby.theme.nactiZnovu();
    expect(ucinneTema()).toBe('light');
  });

  it('message content palette: colours of a dark theme, none for a light one', () => {
    nastavTema('navy-light');
    expect(paletaObsahu()).toBeNull();
    nastavTema('navy');
    const s = document.documentElement.style;
    s.setProperty('--surface', '#0b0c0f');
    s.setProperty('--text', '#e6ebf5');
    s.setProperty('--text-soft', '#97a3ba');
    s.setProperty('--accent', '#3a6ad0');
    expect(paletaObsahu()).toEqual({ pozadi: '#0b0c0f', text: '#e6ebf5', tlumeny: '#97a3ba', akcent: '#3a6ad0', okraj: '#35322d' });
  });
});

describe('theme colours', () => {
  // White is the text on every accent fill (primary buttons, the swipe underlay): it must read.
  it('white text on the accent fill reaches 4.5:1 in every theme', () => {
    const temata = readFileSync(join(__dirname, 'temata.css'), 'utf8');
    const slabe: string[] = [];
    for (const [, vyber, telo] of temata.matchAll(/(:root[^{]*)\{([^}]*)\}/g)) {
      const hodnota = (jmeno: string) => new RegExp(`--${jmeno}:\\s*([^;]+);`).exec(telo)?.[1].trim();
      const vypln = hodnota('accent-fill');
      if (!vypln) continue;
      const barva = ctiBarvu(vypln === 'var(--accent)' ? hodnota('accent') : vypln);
      expect(barva, vyber).not.toBeNull();
      const k = kontrast(barva!, { r: 255, g: 255, b: 255 });
      if (k < 4.5) slabe.push(`${vyber.trim()} ${k.toFixed(2)}`);
    }
    expect(slabe).toEqual([]);
  });
});
