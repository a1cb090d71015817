import { get, post, seg, smaz } from './pozadavek';
import type { Zaznam } from './typy';

type Balik = { ucty: unknown; kdy: number } | null;
type Poslani = { ok?: boolean; ucty?: unknown; chyba?: string };
type Prijeti = { ok?: boolean; vysledek?: unknown; chyba?: string };

export const synchronizace = {
  synchronizace: () =>
    get<{ propojeno: boolean; server: string | null; posledni: { ok: boolean; kdy: number; chyba: string | null } | null }>('/api/synchronizace'),
  synchronizacePropojit: (server: string) => post<{ id: string; url: string }>('/api/synchronizace/propojit', { server }),
  synchronizacePropojeni: (id: string) => get<{ stav: string; chyba?: string | null }>(`/api/synchronizace/propojeni/${seg(id)}`),
  synchronizaceTed: () => post<unknown>('/api/synchronizace/ted', {}),
  synchronizaceOdpojit: () => post<unknown>('/api/synchronizace/odpojit', {}),
  synchronizaceUcty: () => get<{ balik: Balik }>('/api/synchronizace/ucty'),
  synchronizaceUctyPoslat: (heslo: string) => post<Poslani>('/api/synchronizace/ucty/poslat', { heslo }),
  synchronizaceUctyPrijmout: (heslo: string) => post<Prijeti>('/api/synchronizace/ucty/prijmout', { heslo }),
  prenosUctu: () => get<{ doWebu: Balik; doAppky: Balik }>('/api/prenos-uctu'),
  prenosUctuPoslat: (heslo: string) => post<Poslani>('/api/prenos-uctu/poslat', { heslo }),
  prenosUctuPrijmout: (heslo: string) => post<Prijeti>('/api/prenos-uctu/prijmout', { heslo }),
  prenosUctuZahodit: (smer: 'doWebu' | 'doAppky') => smaz<unknown>(`/api/prenos-uctu/${seg(smer)}`),
  /** Never called in this build. */
  zarizeni: () => get<Zaznam[]>('/api/zarizeni'),
  /** Never called in this build. */
  odeberZarizeni: (id: string) => smaz<unknown>(`/api/zarizeni/${seg(id)}`),
  /** Never called in this build. */
  prohlizece: () => get<Zaznam[]>('/api/prihlaseni/prohlizece'),
  /** Never called in this build. */
  zapomenProhlizec: (id: string) => post<unknown>('/api/prihlaseni/prohlizece/zapomen', { id }),
  /** Never called in this build. */
  zapomenVsechnyProhlizece: () => post<unknown>('/api/prihlaseni/prohlizece/zapomen', { vse: true }),
  /** Never called in this build. */
  odhlasitVsude: () => post<unknown>('/api/prihlaseni/odhlasit-vsude', {}),
};
