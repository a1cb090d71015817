import { get, post, put, seg, smaz } from './pozadavek';
import type { Zaznam } from './typy';

export const kontakty = {
  kontakty: () => get<Zaznam[]>('/api/kontakty'),
  /** With `id` the contact is updated. */
  ulozKontakt: (kontakt: Zaznam) => post<Zaznam>('/api/kontakty', kontakt),
  smazKontakt: (id: string | number) => smaz<unknown>(`/api/kontakty/${seg(id)}`),
  zapamatujKontakty: (tokeny: string[]) => post<unknown>('/api/kontakty/zapamatuj', { tokeny }),
  /** vCard cards in one go: a known main e-mail updates its contact, the rest are added. */
  importujKontakty: (karty: Zaznam[]) => post<{ ulozeno: number; odmitnuto: number }>('/api/kontakty/import', { karty }),
  prevedKontakty: (tokeny: string[]) => post<{ ok: boolean }>('/api/kontakty/prevod', { tokeny }),
  kontaktyDuplicity: () => get<({ kontakty: Zaznam[] } & Zaznam)[]>('/api/kontakty/duplicity'),
  sloucKontakty: (cile: (string | number)[], popisky: unknown) => post<{ kontakt: Zaznam }>('/api/kontakty/slouc', { cile, popisky }),
  nechatKontaktyOddelene: (cile: number[]) => post<unknown>('/api/kontakty/oddelene', { cile }),
  kontaktyNavrhy: () => get<{ cekajici: Zaznam[] }>('/api/kontakty/navrhy'),
  kontaktNavrhProved: (id: string | number) => post<{ popis: string }>(`/api/kontakty/navrhy/${seg(id)}/proved`, {}),
  kontaktNavrhZamitni: (id: string | number) => post<unknown>(`/api/kontakty/navrhy/${seg(id)}/zamitni`, {}),
  kontaktyNavrhyVse: (zamitnout = false) => post<{ hotovo: number }>('/api/kontakty/navrhy/vse', { zamitnout }),
  firma: (ico: string) =>
    get<{ fyzickaOsoba: boolean; jmeno?: string; prijmeni?: string; oznaceni?: string; nazev?: string; adresa?: unknown; rejstrik?: string }>(
      `/api/firma/${seg(ico)}`,
    ),
  /** Never called in this build. */
  skupinyKontaktu: () => get<unknown>('/api/kontakty/skupiny'),
};

export const kabatky = {
  kabatky: () => get<({ id: string; nazev: string; ucty?: string[] } & Zaznam)[]>('/api/kabatky'),
  ulozKabatek: (navrh: { id: string } & Zaznam) => put<{ nazev: string } & Zaznam>(`/api/kabatky/${seg(navrh.id)}`, navrh),
  smazKabatek: (id: string) => smaz<unknown>(`/api/kabatky/${seg(id)}`),
  suplik: () =>
    get<{ id: string; nazev: string; predmet: string; telo: string; kabatek: string | null; zmeneno: number }[]>('/api/suplik'),
  ulozZasobu: (zasoba: { id: string } & Zaznam) => put<unknown>(`/api/suplik/${seg(zasoba.id)}`, zasoba),
  smazZasobu: (id: string) => smaz<unknown>(`/api/suplik/${seg(id)}`),
};
