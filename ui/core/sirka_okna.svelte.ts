import { stejnaSirka, tridaSirky, type Segment, type SirkaOkna } from './rozvrzeni';

// One width class for the page, recomputed from the window and written to the document element
// for the style sheet. Listeners go in once, by whichever component asks first.

let nainstalovano = false;

type OknoSeSegmenty = Window & { viewport?: { segments?: readonly Segment[] } };

function dotaz(d: string): MediaQueryList | null {
  try {
    return typeof window.matchMedia === 'function' ? window.matchMedia(d) : null;
  } catch {
    return null;
  }
}

function zmer(): SirkaOkna {
  const w = window as OknoSeSegmenty;
  let segmenty: readonly Segment[] | null = null;
  try {
    segmenty = w.viewport?.segments ?? null;
  } catch {
    segmenty = null;
  }
  return tridaSirky({
    sirka: window.innerWidth,
    vyska: window.innerHeight,
    dotyk: dotaz('(pointer: coarse)')?.matches ?? false,
    segmenty,
  });
}

const VYCHOZI: SirkaOkna = { sirka: 'siroka', nizka: false, dotyk: false, pant: null };
const stav = $state<{ hodnota: SirkaOkna }>({ hodnota: typeof window === 'undefined' ? VYCHOZI : zmer() });

function zapisDoDokumentu(s: SirkaOkna): void {
  const koren = document.documentElement;
  koren.dataset.sirka = s.sirka;
  koren.dataset.dotyk = s.dotyk ? '1' : '0';
  if (s.nizka) koren.dataset.nizka = '1';
  else delete koren.dataset.nizka;
  koren.style.setProperty('--kx-pant', s.pant === null ? '' : `${s.pant}px`);
}

function prepocitej(): void {
  const nova = zmer();
  if (stejnaSirka(nova, stav.hodnota)) return;
  stav.hodnota = nova;
  zapisDoDokumentu(nova);
}

function instaluj(): void {
  if (nainstalovano || typeof window === 'undefined') return;
  nainstalovano = true;
  zapisDoDokumentu(stav.hodnota);
  window.addEventListener('resize', prepocitej);
  window.addEventListener('orientationchange', prepocitej);
  for (const d of ['(pointer: coarse)', '(horizontal-viewport-segments: 2)', '(vertical-viewport-segments: 2)']) {
    dotaz(d)?.addEventListener?.('change', prepocitej);
  }
  const postoj = (navigator as Navigator & { devicePosture?: EventTarget }).devicePosture;
  postoj?.addEventListener?.('change', prepocitej);
}

/** The page's width class (reactive); the first call installs the listeners. */
export function sirkaOkna(): SirkaOkna {
  instaluj();
  return stav.hodnota;
}

/** Narrow mode: every class but `siroka`. */
export function jeUzkyRezim(): boolean {
  return sirkaOkna().sirka !== 'siroka';
}
