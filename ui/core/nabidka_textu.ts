import { poslouchej, stitekOkna } from './most';
import { naLinuxu } from './platforma';
import { lzeZnovu } from './upravy_linux';

// The shell replaces the web view's text menu: it sends the items (event `nabidka-textu`) and
// the page draws them. The page's own context-menu listener records where the pointer was.

/** An item of a menu the page draws; the areas hand such items to one another, so core holds the type. */
export interface PolozkaMenu {
  id?: string | number;
  label?: string;
  icon?: string;
  dot?: string;
  checked?: boolean;
  danger?: boolean;
  aktivni?: boolean;
  zakazano?: boolean;
  title?: string;
  pocet?: number;
  action?: () => void;
  submenu?: PolozkaMenu[];
  panel?: (x: number, y: number) => void;
  oddelovac?: boolean;
}

export interface PolozkaNabidky {
  id: number;
  nazev: string;
  popisek: string;
  druh: 'prikaz' | 'zaskrtavatko' | 'prepinac' | 'oddelovac' | 'podnabidka';
  zapnuto: boolean;
  zaskrtnuto: boolean;
  deti: PolozkaNabidky[];
}

export interface NabidkaTextu {
  okno: string;
  x: number;
  y: number;
  polozky: PolozkaNabidky[];
  slovo: string;
}

export interface OtevrenaNabidka {
  x: number;
  y: number;
  polozky: PolozkaNabidky[];
  slovo: string;
}

const PLATNOST_POLOHY = 2000;
let posledniPoloha: { x: number; y: number; cas: number } | null = null;

function jeEditace(cil: EventTarget | null): boolean {
  if (!(cil instanceof Element)) return false;
  return cil.closest('input, textarea, [contenteditable="true"]') !== null;
}

/** In editable fields the pointer is recorded and the shell's menu goes ahead; elsewhere no menu. */
export function instalujKontextovouNabidku(doc: Document = document): () => void {
  const obsluha = (e: MouseEvent) => {
    if (jeEditace(e.target)) posledniPoloha = { x: e.clientX, y: e.clientY, cas: Date.now() };
    else e.preventDefault();
  };
  doc.addEventListener('contextmenu', obsluha);
  return () => doc.removeEventListener('contextmenu', obsluha);
}

function upravUpravy(polozky: PolozkaNabidky[]): PolozkaNabidky[] {
  return polozky.map((p) => {
    if (p.nazev === 'undo') return { ...p, zapnuto: document.queryCommandEnabled?.('undo') ?? p.zapnuto };
    if (p.nazev === 'redo') return { ...p, zapnuto: lzeZnovu() && (document.queryCommandEnabled?.('redo') ?? p.zapnuto) };
    return p;
  });
}

/** Turns a shell request into the menu to draw; null when it belongs to another window. */
export function pripravNabidku(p: NabidkaTextu, ted = Date.now()): OtevrenaNabidka | null {
  if (!p || p.okno !== stitekOkna()) return null;
  const poloha =
    posledniPoloha && ted - posledniPoloha.cas < PLATNOST_POLOHY
      ? { x: posledniPoloha.x, y: posledniPoloha.y }
      : { x: p.x / (window.devicePixelRatio || 1), y: p.y / (window.devicePixelRatio || 1) };
  const polozky = Array.isArray(p.polozky) ? p.polozky : [];
  return { ...poloha, polozky: naLinuxu() ? upravUpravy(polozky) : polozky, slovo: p.slovo ?? '' };
}

/** Listens once per page; `otevri` draws the menu (the menu widget answers the shell). */
export function poslouchejNabidkuTextu(otevri: (n: OtevrenaNabidka) => void): () => void {
  return poslouchej<NabidkaTextu>('nabidka-textu', (p) => {
    const n = pripravNabidku(p);
    if (n) otevri(n);
  });
}
