import { mount, unmount } from 'svelte';
import ObsahZpravy from '../../../reading/ObsahZpravy.svelte';
import { navrhOdpovedi } from '../../../look/navrh_zpravy';
import { otevriOdkazZeZpravy } from '../../../look/otevreni_odkazu';
import type { ZpravaRamce } from '../../../reading/zpravy_ramce';
import { vytvorTiskovyRamec } from '../../../core/tiskovy_ramec';
import type { DetailZpravy } from '../../../core/klient/typy';
import { detail as detailMotoru } from '../../odpovedi_motoru';
import KartaUdalosti from '../../../calendar/KartaUdalosti.svelte';
import type { Udalost } from '../../../calendar/kalendar';

// Handles for the message content tests: a received body shown in the content frame, and a reply
// to it put into an editable area of our own page.

export interface HackyObsahu {
  ukaz: (html: string, blokovat: boolean) => void;
  zpravy: ZpravaRamce[];
  najdi: (q: string) => void;
  odpovez: (html: string) => string[];
  /** A print frame with the message; answers whether our page can reach its print dialog. */
  tisk: (html: string) => Promise<boolean>;
  /** The calendar's event card, whose location and description come from invitations. */
  karta: (udalost: Udalost) => void;
}

declare global {
  interface Window {
    __obsah: HackyObsahu;
    __utok?: unknown;
  }
}

let soucasny: { komponenta: Record<string, unknown>; obal: HTMLElement } | null = null;

function detail(html: string): DetailZpravy {
  return detailMotoru({ subject: 'Hi', from: 'Eve <eve@evil.test>', fromAddress: 'eve@evil.test', date: Date.UTC(2026, 0, 1, 10), to: 'me@here.test', html, text: null });
}

const hacky: HackyObsahu = {
  zpravy: [],
  ukaz: (html, blokovat) => {
    if (soucasny) {
      void unmount(soucasny.komponenta);
      soucasny.obal.remove();
    }
    hacky.zpravy = [];
    const obal = document.createElement('div');
    obal.id = 'kx-test-obsah';
    obal.style.cssText = 'position:fixed;left:0;top:0;width:800px;height:600px;z-index:1000;background:#fff';
    document.body.append(obal);
    const komponenta = mount(ObsahZpravy, {
      target: obal,
      props: {
        html,
        blokovat,
        texty: { brokenImage: 'broken' },
        onZprava: (z: ZpravaRamce) => {
          hacky.zpravy.push(z);
          if (z.druh === 'otevri') void otevriOdkazZeZpravy(z.href, z.text);
        },
      },
    });
    soucasny = { komponenta, obal };
  },
  najdi: (q) => (soucasny?.komponenta.najdi as (a: string, q: string) => void)('search', q),
  odpovez: (html) => {
    const n = navrhOdpovedi(detail(html), { selfAddress: 'me@here.test', blokujeObrazky: true, vyberHtml: html });
    const kusy = [n.bodyHtml, n.quotes!.last, n.quotes!.all, n.quotes!.selected];
    const editor = document.createElement('div');
    editor.id = 'kx-test-editor';
    editor.contentEditable = 'true';
    document.body.append(editor);
    editor.innerHTML = kusy.join('<hr>');
    return kusy;
  },
  tisk: (html) =>
    new Promise((hotovo) => {
      const f = vytvorTiskovyRamec(`<html><head><title>t</title></head><body>${html}</body></html>`, true);
      f.addEventListener('load', () => hotovo(typeof f.contentWindow?.print === 'function' && f.contentDocument !== null), { once: true });
    }),
  karta: (udalost) => void mount(KartaUdalosti, { target: document.body, props: { udalost, onClose: () => {}, onEdit: () => {}, onDelete: () => {} } }),
};
window.__obsah = hacky;
