import type { MistoZpravy } from '../core/udalosti_oken';
import type { Posta } from './posta.svelte';

// What the mail screens need of the main view that holds them. The frame hands itself down under
// this name, so the list and the folders never import the frame.
export interface PlochaPosty {
  readonly posta: Posta;
  pruh: string;
  obnovaBezi: boolean;
  oblast: string;
  readonly odesilane: readonly unknown[];
  popup: MistoZpravy | null;
  prekryvy: { nabidka: boolean };
  sipka: ((smer: 1 | -1, rozsirit: boolean) => void) | null;
  ukazChybu(e: unknown): void;
  obnov(): Promise<void>;
  obnovTise(duvod: string): Promise<void>;
  otevriNastaveni(zacniNa?: string | null, zamer?: string | null): void;
  prepniOblast(o: 'naplanovane' | 'odesilane'): void;
  otevriPopupKlicem(klic: string): void;
  zavriPopup(): void;
  obnovPopup(): void;
}
