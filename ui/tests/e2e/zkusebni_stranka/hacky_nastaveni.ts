import { mount } from 'svelte';
import PrenosNastaveni from '../../../settings/PrenosNastaveni.svelte';
import ZalohaPosty from '../../../settings/ZalohaPosty.svelte';
import type { Ucet } from '../../../core/klient/typy';

// Handles for the settings tabs, until the settings dialog shows them.

declare global {
  interface Window {
    __nastaveni: { prenos: () => void; zaloha: (ucty: Ucet[]) => void };
  }
}

window.__nastaveni = {
  prenos: () => void mount(PrenosNastaveni, { target: document.body, props: {} }),
  zaloha: (ucty) => void mount(ZalohaPosty, { target: document.body, props: { accounts: ucty } }),
};
