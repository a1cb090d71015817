// Whether a message may load pictures from other computers: blocked unless the user turned the
// blocking off, allowed this message once, or always allows its sender.
import type { DetailZpravy } from './klient/typy';
import { normalizujAdresy, volby } from './volby.svelte';
import { normalizujAdresu } from './adresati_odpovedi';

const NEJVIC_ZPRAV = 1000;

type Zprava = Pick<DetailZpravy, 'messageId' | 'uid' | 'fromAddress' | 'from'>;

/** The Message-ID, else account, folder and UID; none when any of them is missing. */
export function identitaZpravy(z: Zprava, account?: string | null, folder?: string | null): string | null {
  if (z.messageId) return z.messageId;
  if (!account || !folder || z.uid === undefined || z.uid === null) return null;
  return `${account} ${folder} ${z.uid}`;
}

export function blokujiVzdalene(): boolean {
  return volby.blockRemote.hodnota;
}

export function nastavBlokovani(blokovat: boolean): void {
  volby.blockRemote.hodnota = blokovat;
}

export function povolObrazkyZpravy(identita: string | null): void {
  if (!identita) return;
  const seznam = volby.allowRemote.hodnota.filter((i) => i !== identita);
  seznam.push(identita);
  volby.allowRemote.hodnota = seznam.slice(-NEJVIC_ZPRAV);
}

export function jeOdesilatelPovolen(adresa: string): boolean {
  const a = normalizujAdresu(adresa);
  return a !== '' && volby.allowSenders.hodnota.includes(a);
}

export function povolOdesilatele(adresa: string): void {
  volby.allowSenders.hodnota = normalizujAdresy([...volby.allowSenders.hodnota, adresa]);
}

export function odeberOdesilatele(adresa: string): void {
  const a = normalizujAdresu(adresa);
  volby.allowSenders.hodnota = volby.allowSenders.hodnota.filter((x) => x !== a);
}

export function vymazOdesilatele(): void {
  volby.allowSenders.hodnota = [];
}

export function jeBlokovano(z: Zprava, account?: string | null, folder?: string | null): boolean {
  if (!blokujiVzdalene()) return false;
  const identita = identitaZpravy(z, account, folder);
  if (identita && volby.allowRemote.hodnota.includes(identita)) return false;
  return !jeOdesilatelPovolen(z.fromAddress || z.from || '');
}
