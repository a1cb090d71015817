import { get, post, put, seg, smaz } from './pozadavek';
import type { Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

export const kontakty = {
  kontakty: () => get<Odpoved<'kontakty'>>('/api/kontakty'),
  /** With `id` the contact is updated. */
  ulozKontakt: (kontakt: Zaznam) => post<Odpoved<'ulozKontakt'>>('/api/kontakty', kontakt),
  smazKontakt: (id: string | number) => smaz<Odpoved<'smazKontakt'>>(`/api/kontakty/${seg(id)}`),
  zapamatujKontakty: (tokeny: string[]) => post<Odpoved<'zapamatujKontakty'>>('/api/kontakty/zapamatuj', { tokeny }),
  /** vCard cards in one go: a known main e-mail updates its contact, the rest are added. */
  importujKontakty: (karty: Zaznam[]) => post<Odpoved<'importujKontakty'>>('/api/kontakty/import', { karty }),
  prevedKontakty: (tokeny: string[]) => post<Odpoved<'prevedKontakty'>>('/api/kontakty/prevod', { tokeny }),
  kontaktyDuplicity: () => get<Odpoved<'kontaktyDuplicity'>>('/api/kontakty/duplicity'),
  sloucKontakty: (cile: (string | number)[], popisky: unknown) => post<Odpoved<'sloucKontakty'>>('/api/kontakty/slouc', { cile, popisky }),
  nechatKontaktyOddelene: (cile: number[]) => post<Odpoved<'nechatKontaktyOddelene'>>('/api/kontakty/oddelene', { cile }),
  kontaktyNavrhy: () => get<Odpoved<'kontaktyNavrhy'>>('/api/kontakty/navrhy'),
  kontaktNavrhProved: (id: string | number) => post<Odpoved<'kontaktNavrhProved'>>(`/api/kontakty/navrhy/${seg(id)}/proved`, {}),
  kontaktNavrhZamitni: (id: string | number) => post<Odpoved<'kontaktNavrhZamitni'>>(`/api/kontakty/navrhy/${seg(id)}/zamitni`, {}),
  kontaktyNavrhyVse: (zamitnout = false) => post<Odpoved<'kontaktyNavrhyVse'>>('/api/kontakty/navrhy/vse', { zamitnout }),
  firma: (ico: string) =>
    get<Odpoved<'firma'>>(
      `/api/firma/${seg(ico)}`,
    ),
  /** Never called in this build. */
  skupinyKontaktu: () => get<Odpoved<'skupinyKontaktu'>>('/api/kontakty/skupiny'),
};

export const kabatky = {
  kabatky: () => get<Odpoved<'kabatky'>>('/api/kabatky'),
  ulozKabatek: (navrh: { id: string } & Zaznam) => put<Odpoved<'ulozKabatek'>>(`/api/kabatky/${seg(navrh.id)}`, navrh),
  smazKabatek: (id: string) => smaz<Odpoved<'smazKabatek'>>(`/api/kabatky/${seg(id)}`),
  suplik: () =>
    get<Odpoved<'suplik'>>('/api/suplik'),
  ulozZasobu: (zasoba: { id: string } & Zaznam) => put<Odpoved<'ulozZasobu'>>(`/api/suplik/${seg(zasoba.id)}`, zasoba),
  smazZasobu: (id: string) => smaz<Odpoved<'smazZasobu'>>(`/api/suplik/${seg(id)}`),
};
