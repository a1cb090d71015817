import { stav, nastaveni } from './klient/stav';

/** The engine client: one member per engine operation the interface uses. */
export const klientMotoru = {
  ...stav,
  ...nastaveni,
};

export type KlientMotoru = typeof klientMotoru;
