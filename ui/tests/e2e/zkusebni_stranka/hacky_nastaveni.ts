import { mount } from 'svelte';
import PrenosNastaveni from '../../../settings/PrenosNastaveni.svelte';

// Handles for the settings tabs, until the settings dialog shows them.

declare global {
  interface Window {
    __nastaveni: { prenos: () => void };
  }
}

window.__nastaveni = {
  prenos: () => void mount(PrenosNastaveni, { target: document.body, props: {} }),
};
