import type { PolozkaMenu, PolozkaNabidky, OtevrenaNabidka } from '../core/nabidka_textu';
import { vyberZNabidkyTextu } from '../core/prikazy';

// The shell's text menu, drawn by the page: which native items it keeps, with our own labels,
// and the one answer it owes the shell for every menu it opened.

export type { PolozkaMenu } from '../core/nabidka_textu';

/** Native items the menu keeps; null keeps the shell's own label. */
export const PONECHANE: Readonly<Record<string, string | null>> = {
  navrh: null,
  spellcheck: null,
  undo: 'textmenu.undo',
  redo: 'textmenu.redo',
  cut: 'textmenu.cut',
  copy: 'textmenu.copy',
  paste: 'textmenu.paste',
  pasteAndMatchStyle: 'textmenu.pastePlain',
  selectAll: 'textmenu.selectAll',
  emoji: 'textmenu.emoji',
  copyLinkLocation: 'textmenu.copyLink',
  copyImage: 'textmenu.copyImage',
};

export type Vyber = (p: PolozkaNabidky) => void;

function prevedUroven(polozky: readonly PolozkaNabidky[], t: (k: string) => string, vyber: Vyber, horni: boolean): PolozkaMenu[] {
  const vysledek: PolozkaMenu[] = [];
  for (const p of polozky) {
    if (p.druh === 'oddelovac') {
      if (horni && vysledek.length > 0 && !vysledek[vysledek.length - 1].oddelovac) vysledek.push({ oddelovac: true });
      continue;
    }
    if (!(p.nazev in PONECHANE)) continue;
    const klic = PONECHANE[p.nazev];
    const label = klic ? t(klic) : (p.popisek ?? '').trim();
    if (!label) continue;
    if (p.druh === 'podnabidka') {
      if (!horni) continue;
      const deti = prevedUroven(p.deti ?? [], t, vyber, false);
      if (deti.length) vysledek.push({ id: p.nazev, label, submenu: deti });
      continue;
    }
    vysledek.push({
      id: p.nazev,
      label,
      checked: p.zaskrtnuto,
      zakazano: !p.zapnuto,
      ...(p.zapnuto ? { action: () => vyber(p) } : {}),
    });
  }
  while (vysledek.length && vysledek[vysledek.length - 1].oddelovac) vysledek.pop();
  return vysledek;
}

/** The shell's items as menu items: kept names only, our labels, tidy separators. */
export function prevedPolozky(polozky: readonly PolozkaNabidky[], t: (k: string) => string, vyber: Vyber): PolozkaMenu[] {
  return prevedUroven(polozky, t, vyber, true);
}

/** Replaces the selection by a spelling suggestion, as typed text so it can be undone. */
export function nahradVyber(slovo: string, navrh: string, doc: Document = document): boolean {
  if (!slovo.trim()) return false;
  const aktivni = doc.activeElement;
  let vybrano: string;
  if (aktivni instanceof HTMLInputElement || aktivni instanceof HTMLTextAreaElement) {
    vybrano = aktivni.value.slice(aktivni.selectionStart ?? 0, aktivni.selectionEnd ?? 0);
  } else {
    vybrano = doc.getSelection()?.toString() ?? '';
  }
  if (vybrano.trim() !== slovo.trim()) return false;
  return doc.execCommand('insertText', false, navrh);
}

class StavTextoveNabidky {
  otevrena = $state<OtevrenaNabidka | null>(null);

  otevri(n: OtevrenaNabidka): void {
    // A new request replaces the open menu; the shell has moved on to the new one.
    this.otevrena = n;
  }

  /** Closes with the chosen native id, or null; the one answer to the shell. */
  odpovez(id: number | null): void {
    if (!this.otevrena) return;
    this.otevrena = null;
    void vyberZNabidkyTextu(id);
  }

  /** Chooses an item: a suggestion answers null and then replaces the selection itself. */
  vyber(p: PolozkaNabidky): void {
    const n = this.otevrena;
    if (!n) return;
    if (p.nazev === 'navrh') {
      this.odpovez(null);
      nahradVyber(n.slovo, p.popisek);
    } else {
      this.odpovez(p.id);
    }
  }
}

export const textovaNabidka = new StavTextoveNabidky();
