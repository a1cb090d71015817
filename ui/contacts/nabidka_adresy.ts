import type { PolozkaMenu } from '../look/textova_nabidka.svelte';
import { kontaktPodleEmailu, kontaktZAdresy, razeni, zobrazovaneJmeno, type Kontakt } from '../core/kontakty';
import { rozeberAdresu } from '../core/tokeny_adres';

// The menu of one address: what it offers depends on whether the address is saved as a contact.

export interface CilNabidky {
  adresa: string;
  jmeno: string;
  token: string;
  kontakt: Kontakt;
  ulozeny: boolean;
}

/** The address of a token with its saved contact, or a new contact made from it; null for no address. */
export function cilNabidky(text: string, kontakty: readonly Kontakt[]): CilNabidky | null {
  const token = text.trim();
  const r = rozeberAdresu(token);
  if (!r) return null;
  const ulozeny = kontaktPodleEmailu(kontakty, r.adresa);
  const kontakt = ulozeny ?? kontaktZAdresy(token) ?? kontaktZAdresy(r.adresa)!;
  return { adresa: r.adresa, jmeno: r.jmeno, token, kontakt, ulozeny: !!ulozeny };
}

/** The name a toast calls the contact by. */
export function jmenoCile(c: CilNabidky): string {
  return (c.ulozeny && zobrazovaneJmeno(c.kontakt)) || c.jmeno || c.adresa || c.token;
}

/** The group names the submenu offers: every known group and the contact's own. */
export function skupinyNabidky(vsechny: readonly string[], kontakt: Kontakt): { nazev: string; clenem: boolean }[] {
  const vlastni = (kontakt.skupiny ?? []).map((s) => s.trim()).filter(Boolean);
  const nazvy = [...new Set([...vsechny, ...vlastni])].sort(razeni.compare);
  return nazvy.map((nazev) => ({ nazev, clenem: vlastni.includes(nazev) }));
}

/** The contact with the group switched on or off. */
export function prepniSkupinu(kontakt: Kontakt, skupina: string): { kontakt: Kontakt; pridano: boolean } {
  const skupiny = (kontakt.skupiny ?? []).map((s) => s.trim());
  const pridano = !skupiny.includes(skupina);
  return { kontakt: { ...kontakt, skupiny: pridano ? [...skupiny, skupina] : skupiny.filter((s) => s !== skupina) }, pridano };
}

/** A typed group name: commas would split it into several groups, so they become spaces. */
export const nazevNoveSkupiny = (odpoved: string | null): string => (odpoved ?? '').replace(/,/g, ' ').trim();

export interface AkceNabidky {
  t: (klic: string, hodnoty?: Record<string, unknown>) => string;
  kopiruj: (text: string) => void;
  upravit: () => void;
  prepni: (skupina: string) => void;
  novaSkupina: () => void;
  smazat: () => void;
}

export function polozkyNabidkyAdresy(c: CilNabidky | null, vsechnySkupiny: readonly string[], navic: PolozkaMenu[], a: AkceNabidky): PolozkaMenu[] {
  if (!c) return [];
  const polozky: PolozkaMenu[] = [{ id: 'copy', label: a.t('addrmenu.copy'), icon: 'copy', action: () => a.kopiruj(c.adresa) }];
  if (c.jmeno) polozky.push({ id: 'copyWithName', label: a.t('addrmenu.copyWithName'), icon: 'copy', action: () => a.kopiruj(c.token) });
  polozky.push({ id: 'edit', label: a.t(c.ulozeny ? 'addrmenu.edit' : 'addrmenu.save'), icon: c.ulozeny ? 'pencil' : 'user', action: a.upravit });
  polozky.push({
    id: 'group',
    label: a.t('addrmenu.group'),
    icon: 'tag',
    submenu: [
      ...skupinyNabidky(vsechnySkupiny, c.kontakt).map((s) => ({ id: `g:${s.nazev}`, label: s.nazev, checked: s.clenem, action: () => a.prepni(s.nazev) })),
      { id: 'newGroup', label: a.t('addrmenu.newGroup'), action: a.novaSkupina },
    ],
  });
  polozky.push(...navic);
  if (c.ulozeny) polozky.push({ oddelovac: true }, { id: 'delete', label: a.t('addrmenu.delete'), icon: 'trash', danger: true, action: a.smazat });
  return polozky;
}
