// The pieces the frame lends every window's page from one area to another (types and keys in
// core/zapujcky). What the settings dialog borrows loads with it: see zapujcky_nastaveni.
import { KLIC_ZAPUJCEK_STRANKY, type ZapujckyStranky } from '../core/zapujcky';
import NabidkaAdresy from '../contacts/NabidkaAdresy.svelte';
import { skladKontaktu } from '../contacts/sklad_kontaktu.svelte';
import { hlaskyPoPsani } from '../writing/psani';

export const zapujckyStranky: ZapujckyStranky = {
  kontakty: skladKontaktu,
  NabidkaAdresy,
  formularPsani: () => import('../writing/FormularPsani.svelte').then((m) => m.default),
  hlaskyPoPsani,
};

/** The context every window's page is mounted with. */
export const kontextStranky = (): Map<symbol, unknown> => new Map([[KLIC_ZAPUJCEK_STRANKY, zapujckyStranky]]);
