import { mount, unmount } from 'svelte';
import PrilohyZpravy from '../../../reading/PrilohyZpravy.svelte';
import KartyZpravy from '../../../reading/KartyZpravy.svelte';
import { vytiskniZpravu, type PrilohaZpravy } from '../../../core/tisk';
import { prevedBajty } from '../../../core/dokument_do_html';
import type { DetailZpravy } from '../../../core/klient/typy';
import { detail } from '../../odpovedi_motoru';
import type { ZabezpeceniZpravy } from '../../../reading/karty_zpravy';

// Handles for the attachment list, the cards and printing: each mounts the component as the
// message view does, into one container that the next call replaces.

export interface HackyPriloh {
  prilohy: (attachments: PrilohaZpravy[]) => void;
  karty: (detail: DetailZpravy, zabezpeceni: ZabezpeceniZpravy | null) => void;
  zavri: () => void;
  tiskniZpravu: (detail: Partial<DetailZpravy>, blokovat: boolean) => void;
  /** Converts the bytes in the worker; answers how it ended and how many timer ticks the page ran meanwhile. */
  prevedTabulku: (bajty: ArrayBuffer, limitMs: number) => Promise<{ vysledek: string; ticku: number; ms: number }>;
  tisky: number[];
}

declare global {
  interface Window {
    __prilohy: HackyPriloh;
  }
}

let soucasny: Record<string, unknown> | null = null;
let obal: HTMLElement | null = null;

function nove(): HTMLElement {
  if (soucasny) void unmount(soucasny);
  soucasny = null;
  obal?.remove();
  obal = document.createElement('div');
  obal.className = 'kx-zkouska-priloh';
  obal.style.cssText = 'position:fixed;inset:0;z-index:100;overflow:auto;background:var(--bg);padding-top:12px';
  document.body.append(obal);
  return obal;
}

const hacky: HackyPriloh = {
  tisky: [],
  prilohy: (attachments) => {
    soucasny = mount(PrilohyZpravy, { target: nove(), props: { account: 'a1', folder: 'INBOX', uid: 7, attachments } });
  },
  karty: (detail, zabezpeceni) => {
    soucasny = mount(KartyZpravy, { target: nove(), props: { detail, account: 'a1', folder: 'INBOX', zabezpeceni } });
  },
  zavri: () => {
    if (soucasny) void unmount(soucasny);
    soucasny = null;
    obal?.remove();
    obal = null;
  },
  tiskniZpravu: (d, blokovat) =>
    void vytiskniZpravu(detail({ subject: 'Tisk', from: 'a@x.cz', to: 'b@x.cz', date: '2026-01-31T08:05:00Z', text: null, ...d }), blokovat, { from: 'From:', to: 'To:', cc: 'Cc:', replyTo: 'Reply to:' }),
  prevedTabulku: async (bajty, limitMs) => {
    let ticku = 0;
    const interval = setInterval(() => ticku++, 20);
    const od = performance.now();
    try {
      const html = await prevedBajty('sheet', bajty, limitMs);
      return { vysledek: html, ticku, ms: performance.now() - od };
    } catch (e) {
      return { vysledek: e instanceof Error ? e.message : String(e), ticku, ms: performance.now() - od };
    } finally {
      clearInterval(interval);
    }
  },
};

// Every frame's print dialog is counted instead of opened: the page reaches a frame's window
// only through this getter, so the window it hands out prints into the count.
const okno = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'contentWindow')!;
Object.defineProperty(HTMLIFrameElement.prototype, 'contentWindow', {
  configurable: true,
  get(this: HTMLIFrameElement) {
    const w = okno.get!.call(this) as Window | null;
    try {
      if (w) w.print = () => void hacky.tisky.push(performance.now());
    } catch {
      /* a frame of another origin */
    }
    return w;
  },
});

window.__prilohy = hacky;
