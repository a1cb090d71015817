import type { DetailZpravy } from '../core/klient/typy';

// The addresses an opened message teaches the address book: its sender, recipients and reply
// address, each header cut at commas, keeping only the parts that hold an address.

export function adresyZpravy(d: Pick<DetailZpravy, 'from' | 'to' | 'cc' | 'replyTo'>): string[] {
  return [d.from, d.to, d.cc, d.replyTo]
    .flatMap((pole) => (typeof pole === 'string' ? pole.split(',') : []))
    .map((cast) => cast.trim())
    .filter((cast) => cast.includes('@'));
}
