import { mount } from 'svelte';
import { potvrd } from '../../../core/dialogy.svelte';
import { ukazHlasku } from '../../../core/hlasky.svelte';
import { nastavVolbuJazyka, type VolbaJazyka } from '../../../look/texty';
import { nastavTema, type Tema } from '../../../look/tema.svelte';
import DvaArchy from './DvaArchy.svelte';
import Ukazka from './Ukazka.svelte';
import Galerie from './Galerie.svelte';
import NastaveniUkazka from './NastaveniUkazka.svelte';
import IndikatorSpojeni from '../../../look/IndikatorSpojeni.svelte';
import UkazkaPrekladu from './UkazkaPrekladu.svelte';
import { klientMotoru } from '../../../core/klient_motoru';
import { volby } from '../../../core/volby.svelte';
import { jazyk } from '../../../look/texty';
import { zapomenStavPrekladu } from '../../../reading/stav_prekladu.svelte';
import './obsah';
import { kontextNastaveni } from '../../zapujcky';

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
  /** The settings dialog hosted as the main view hosts it. */
  nastaveni: (zacniNa?: string | null, zamer?: string | null, vybrany?: string | null) => void;
  /** The connection indicator, which the main view shows only once there is an account. */
  indikator: () => void;
  /** The translation bar's states, over a stand-in for an engine that has a translator. */
  preklad: () => void;
}

declare global {
  interface Window {
    __hacky: Hacky;
    __zavrenoNastaveni: number;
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
  nastaveni: (zacniNa = null, zamer = null, vybrany = null) =>
    void mount(NastaveniUkazka, { target: document.body, props: { zacniNa, zamer, vybrany }, context: kontextNastaveni() }),
  indikator: () => void mount(IndikatorSpojeni, { target: document.body }),
  preklad: () => {
    const ja = jazyk();
    const pohony = [{ klic: 'bergamot', smery: [`fr${ja}`, `de${ja}`], pripraven: true }, { klic: 'ollama', smery: [`fr${ja}`], pripraven: false }];
    const stav = { kDispozici: true, smery: [`fr${ja}`, `de${ja}`], stazene: [{ klic: `fr${ja}`, uplny: true }], pohony, stahuje: null };
    Object.assign(klientMotoru, {
      prekladStav: async () => stav,
      prekladStahni: () => new Promise(() => {}),
      prelozZpravu: async (text: string, _z: string, _do: string, html: boolean) => ({
        text: html ? '<p>Dobrý den</p>' : 'Dobrý den, posíláme vám fakturu za březen. Děkujeme za důvěru.',
        jeHtml: html,
        pohon: html ? 'ollama' : 'bergamot',
      }),
    });
    volby.prekladVzdyOd.hodnota = ['claire@example.fr'];
    zapomenStavPrekladu();
    mount(UkazkaPrekladu, { target: document.body });
  },
};
window.__hacky = hacky;
