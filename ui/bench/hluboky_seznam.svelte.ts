import type { Kontakt } from '../core/kontakty';

// The contact list as a deep reactive proxy: what the address book's store held before it was
// made a plain array, kept here as the measure of what the proxy costs a key press.
export class HlubokySeznam {
  seznam = $state<Kontakt[]>([]);
}
