import { get, post } from './pozadavek';
import type { Zaznam } from './typy';

export const preklad = {
  prekladStav: () =>
    get<{ kDispozici: boolean; stahuje?: { chyba?: string | null } & Zaznam; stazene: { klic: string; uplny: boolean }[] } & Zaznam>(
      '/api/preklad/stav',
    ),
  prelozZpravu: (text: string, z: string, doJazyka: string, html = false) =>
    post<{ text: string; jeHtml: boolean; pohon: string }>('/api/preklad', { text, z, do: doJazyka, html }),
  prekladStahni: (klic: string) => post<unknown>('/api/preklad/stahni', { klic }),
  prekladSmaz: (klic: string) => post<unknown>('/api/preklad/smaz', { klic }),
  prekladRejstrik: () => post<unknown>('/api/preklad/rejstrik', {}),
};
