import { mount } from 'svelte';
import { potvrd } from '../../../core/dialogy.svelte';
import { nastavVolbuJazyka, type VolbaJazyka } from '../../../look/texty';
import DvaArchy from './DvaArchy.svelte';

// Handles for the page tests: the same module instances as the product's own script, so what
// a handle opens is drawn by the page's real widgets and stores.

export interface Hacky {
  /** A confirmation with the widget's default buttons; its answer lands in `odpoved`. */
  potvrd: (zprava: string) => void;
  odpoved: boolean | null;
  dvaArchy: () => void;
  jazyk: (v: VolbaJazyka) => void;
}

declare global {
  interface Window {
    __hacky: Hacky;
  }
}

const hacky: Hacky = {
  odpoved: null,
  potvrd: (zprava) => {
    hacky.odpoved = null;
    void potvrd(zprava).then((v) => (hacky.odpoved = v));
  },
  dvaArchy: () => {
    mount(DvaArchy, { target: document.body });
  },
  jazyk: (v) => nastavVolbuJazyka(v),
};
window.__hacky = hacky;
