import { get, post } from './pozadavek';
import type { Ucet } from './typy';
import type { Odpoved } from './odpovedi';

export interface CertifikatUloziste {
  thumbprint: string;
  name: string;
  subject?: string;
  type?: string;
  emails: string[];
  validTo?: string | null;
  expired?: boolean;
}

/** S/MIME signing of an account; each answers the updated account record. */
export const podepisovani = {
  signingStore: () => get<Odpoved<'signingStore'>>('/api/signing/store'),
  signingUseStore: (account: string, thumbprint: string) => post<Odpoved<'signingUseStore'>>('/api/signing/store', { account, thumbprint }),
  signingUsePfx: (account: string, soubor: Uint8Array, password: string) =>
    post<Odpoved<'signingUsePfx'>>('/api/signing/pfx', { account, pfx: naBase64(soubor), password }),
  signingToggle: (account: string, enabled: boolean) => post<Odpoved<'signingToggle'>>('/api/signing/toggle', { account, enabled }),
  signingRemove: (account: string) => post<Odpoved<'signingRemove'>>('/api/signing/toggle', { account, remove: true }),
  signingTest: (account: string) => post<Odpoved<'signingTest'>>('/api/signing/test', { account }),
};

/** Standard base64 of bytes, in chunks so a large file does not overflow the argument list. */
export function naBase64(bajty: Uint8Array): string {
  let text = '';
  for (let i = 0; i < bajty.length; i += 0x8000) text += String.fromCharCode(...bajty.subarray(i, i + 0x8000));
  return btoa(text);
}
