import { mount } from 'svelte';
import { potvrd } from '../../../core/dialogy.svelte';
import { ukazHlasku } from '../../../core/hlasky.svelte';
import { nastavVolbuJazyka, type VolbaJazyka } from '../../../look/texty';
import { nastavTema, type Tema } from '../../../look/tema.svelte';
import DvaArchy from './DvaArchy.svelte';
import Ukazka from './Ukazka.svelte';
import Galerie from './Galerie.svelte';
import IndikatorSpojeni from '../../../look/IndikatorSpojeni.svelte';
import './obsah';

// Handles for the page tests and the pictures of the look: the same module instances as the
// product's own script, so what a handle opens is drawn by the page's real widgets and stores.

export interface Hacky {
  /** A confirmation with the widget's default buttons; its answer lands in `odpoved`. */
  potvrd: (zprava: string) => void;
  odpoved: boolean | null;
  dvaArchy: () => void;
  jazyk: (v: VolbaJazyka) => void;
  tema: (t: Tema) => void;
  hlaska: (zprava: string, druh?: 'success' | 'error' | 'info') => void;
  ukazka: () => void;
  galerie: (co: 'obrazky' | 'ikony') => void;
  /** The connection indicator, which the main view shows only once there is an account. */
  indikator: () => void;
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
  dvaArchy: () => void mount(DvaArchy, { target: document.body }),
  jazyk: (v) => nastavVolbuJazyka(v),
  tema: (t) => nastavTema(t),
  hlaska: (zprava, druh = 'success') => void ukazHlasku(zprava, druh, 0),
  ukazka: () => void mount(Ukazka, { target: document.body }),
  galerie: (co) => void mount(Galerie, { target: document.body, props: { co } }),
  indikator: () => void mount(IndikatorSpojeni, { target: document.body }),
};
window.__hacky = hacky;
