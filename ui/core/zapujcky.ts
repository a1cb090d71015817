// What one area of the front end lends another. The areas are peers that never import each other:
// the frame (app/) fills these contexts with the real pieces, and a borrowing area reads them here.
import { getContext, type Component } from 'svelte';
import type { Citace } from './citace';
import type { Ucet } from './klient/typy';
import type { Kontakt, NavrhSkupiny } from './kontakty';
import type { PolozkaMenu } from './nabidka_textu';
import type { StavPrekladu } from './preklad_zpravy';
import type { HlaskaZOkna } from './udalosti_oken';

/** How the compose form was left. */
export type VysledekZavreni = 'sent' | 'queued' | 'saved' | 'cancel';

/** The page's contact list as the address fields, the compose form and the settings use it. */
export interface SkladKontaktuStranky {
  seznam: Kontakt[];
  nactiKontakty(): Promise<void>;
  obnovKontakty(): Promise<void>;
  zapamatujAdresy(zdroj: string | readonly string[]): Promise<void>;
  navrhyAdres(vyraz: string): string[];
  navrhySkupin(vyraz: string): NavrhSkupiny[];
}

/** The context menu of one address. */
export interface VlastnostiNabidkyAdresy {
  x: number;
  y: number;
  text: string;
  navic?: PolozkaMenu[];
  onClose: () => void;
}

/** The compose form as the message view opens it for a reply or a forward. */
export interface VlastnostiFormulareVeZprave {
  account: string;
  mode?: 'new' | 'reply' | 'forward';
  to?: string;
  cc?: string;
  bcc?: string;
  subject?: string;
  body?: string;
  bodyHtml?: string;
  bodyFormat?: 'text' | 'html';
  inReplyTo?: string | null;
  references?: string | null;
  files?: File[];
  signature?: string;
  quoteMarker?: string;
  quotes?: Citace | null;
  zvetsene?: boolean;
  onUpravitKabatek?: (id: string) => void;
  onClose: (duvod: VysledekZavreni, pocet?: number) => void;
}

/** Lent to every window's page at its start. */
export interface ZapujckyStranky {
  kontakty: SkladKontaktuStranky;
  NabidkaAdresy: Component<VlastnostiNabidkyAdresy>;
  /** The compose form; its code loads on the first reply written in a message view. */
  formularPsani: () => Promise<Component<VlastnostiFormulareVeZprave>>;
  hlaskyPoPsani: (duvod: VysledekZavreni, pocet?: number) => HlaskaZOkna[];
}

/** The rich-text editor as the account form uses it for the signature. */
export interface VlastnostiEditoru {
  value?: string;
  onChange?: (html: string) => void;
  ariaLabel?: string;
  hint?: string;
  minHeight?: number;
  maxHeight?: number;
}

/** Lent to the settings dialog together with its code. */
export interface ZapujckyNastaveni {
  BohatyEditor: Component<VlastnostiEditoru>;
  Satnik: Component<{ accounts: readonly Ucet[]; upravit?: string | null }>;
  OdesilaniZavreneho: Component<Record<string, never>>;
  nactiStavPrekladu: (znovu?: boolean) => Promise<StavPrekladu>;
  importujKontakty: (vstup: HTMLInputElement) => Promise<number | null>;
  vyvezKontakty: () => Promise<void>;
}

export const KLIC_ZAPUJCEK_STRANKY = Symbol('zapujcky-stranky');
export const KLIC_ZAPUJCEK_NASTAVENI = Symbol('zapujcky-nastaveni');

function vezmi<T>(klic: symbol, co: string): T {
  const z = getContext<T | undefined>(klic);
  // a borrower mounted without the frame is a wiring fault, not a state to limp through
  if (!z) throw new Error(`${co} were not lent to this component`);
  return z;
}

/** During a component's start: what the frame lent the page. */
export const zapujckyStranky = () => vezmi<ZapujckyStranky>(KLIC_ZAPUJCEK_STRANKY, 'The page pieces');

/** During a settings component's start: what the frame lent the settings dialog. */
export const zapujckyNastaveni = () => vezmi<ZapujckyNastaveni>(KLIC_ZAPUJCEK_NASTAVENI, 'The settings pieces');
