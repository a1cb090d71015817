import { get, post } from './pozadavek';
import type { Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

export const preklad = {
  prekladStav: () =>
    get<Odpoved<'prekladStav'>>(
      '/api/preklad/stav',
    ),
  prelozZpravu: (text: string, z: string, doJazyka: string, html = false) =>
    post<Odpoved<'prelozZpravu'>>('/api/preklad', { text, z, do: doJazyka, html }),
  prekladStahni: (klic: string) => post<Odpoved<'prekladStahni'>>('/api/preklad/stahni', { klic }),
  prekladSmaz: (klic: string) => post<Odpoved<'prekladSmaz'>>('/api/preklad/smaz', { klic }),
  prekladRejstrik: () => post<Odpoved<'prekladRejstrik'>>('/api/preklad/rejstrik', {}),
};
