import { get, post, seg, smaz } from './pozadavek';
import type { Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

type Balik = { ucty: unknown; kdy: number } | null;
type Poslani = { ok?: boolean; ucty?: unknown; chyba?: string };
type Prijeti = { ok?: boolean; vysledek?: unknown; chyba?: string };

export const synchronizace = {
  synchronizace: () =>
    get<Odpoved<'synchronizace'>>('/api/synchronizace'),
  synchronizacePropojit: (server: string) => post<Odpoved<'synchronizacePropojit'>>('/api/synchronizace/propojit', { server }),
  synchronizacePropojeni: (id: string) => get<Odpoved<'synchronizacePropojeni'>>(`/api/synchronizace/propojeni/${seg(id)}`),
  synchronizaceTed: () => post<Odpoved<'synchronizaceTed'>>('/api/synchronizace/ted', {}),
  synchronizaceOdpojit: () => post<Odpoved<'synchronizaceOdpojit'>>('/api/synchronizace/odpojit', {}),
  synchronizaceUcty: () => get<Odpoved<'synchronizaceUcty'>>('/api/synchronizace/ucty'),
  synchronizaceUctyPoslat: (heslo: string) => post<Odpoved<'synchronizaceUctyPoslat'>>('/api/synchronizace/ucty/poslat', { heslo }),
  synchronizaceUctyPrijmout: (heslo: string) => post<Odpoved<'synchronizaceUctyPrijmout'>>('/api/synchronizace/ucty/prijmout', { heslo }),
  prenosUctu: () => get<Odpoved<'prenosUctu'>>('/api/prenos-uctu'),
  prenosUctuPoslat: (heslo: string) => post<Odpoved<'prenosUctuPoslat'>>('/api/prenos-uctu/poslat', { heslo }),
  prenosUctuPrijmout: (heslo: string) => post<Odpoved<'prenosUctuPrijmout'>>('/api/prenos-uctu/prijmout', { heslo }),
  prenosUctuZahodit: (smer: 'doWebu' | 'doAppky') => smaz<Odpoved<'prenosUctuZahodit'>>(`/api/prenos-uctu/${seg(smer)}`),
  /** Never called in this build. */
  zarizeni: () => get<Odpoved<'zarizeni'>>('/api/zarizeni'),
  /** Never called in this build. */
  odeberZarizeni: (id: string) => smaz<Odpoved<'odeberZarizeni'>>(`/api/zarizeni/${seg(id)}`),
  /** Never called in this build. */
  prohlizece: () => get<Odpoved<'prohlizece'>>('/api/prihlaseni/prohlizece'),
  /** Never called in this build. */
  zapomenProhlizec: (id: string) => post<Odpoved<'zapomenProhlizec'>>('/api/prihlaseni/prohlizece/zapomen', { id }),
  /** Never called in this build. */
  zapomenVsechnyProhlizece: () => post<Odpoved<'zapomenVsechnyProhlizece'>>('/api/prihlaseni/prohlizece/zapomen', { vse: true }),
  /** Never called in this build. */
  odhlasitVsude: () => post<Odpoved<'odhlasitVsude'>>('/api/prihlaseni/odhlasit-vsude', {}),
};
