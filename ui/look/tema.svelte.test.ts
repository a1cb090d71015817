import { describe, it, expect, vi, afterEach } from 'vitest';
import { flushSync } from 'svelte';
import { nastavTema, paletaObsahu, sledujTema, type PaletaObsahu } from './tema.svelte';
import { volby } from '../core/volby.svelte';

afterEach(() => {
  volby.theme.hodnota = 'system';
});

describe('content documents', () => {
  it('take the theme the root shows, and are made again when it changes whoever changed it', async () => {
    sledujTema();
    nastavTema('dark');
    const palety: (PaletaObsahu | null)[] = [];
    const konec = $effect.root(() => {
      $effect(() => {
        palety.push(paletaObsahu());
      });
    });
    flushSync();
    document.documentElement.dataset.theme = 'light';
    await vi.waitFor(() => expect(palety.at(-1)).toBeNull());
    expect(palety[0]).not.toBeNull();
    konec();
  });
});
