// Records the engine answers with, as far as the interface reads them: taken from the description
// in `odpovedi.ts`, which the contract test holds against the real engine.
import type { z } from 'zod';
import type * as O from './odpovedi';

export type Ucet = z.infer<typeof O.ucet>;
export type Servery = z.infer<typeof O.servery>;
export type Slozka = z.infer<typeof O.slozka>;
export type SouhrnZpravy = z.infer<typeof O.souhrnZpravy>;
export type Priloha = z.infer<typeof O.priloha>;
export type Reakce = z.infer<typeof O.reakce>;
export type DetailZpravy = z.infer<typeof O.detailZpravy>;
export type SeznamZprav = z.infer<typeof O.seznamZprav>;
export type VysledekPresunu = z.infer<typeof O.vysledekPresunu>;
export type Stitek = z.infer<typeof O.stitek>;
export type Blok = z.infer<typeof O.blok>;
/** One label of the All-mail summary: how many messages carry it. */
export type StitekSouhrnu = z.infer<typeof O.stitekSouhrnu>;
/** The All-mail summary of the engine (`/api/unified/summary`). */
export type SouhrnPosty = z.infer<typeof O.souhrnPosty>;

/** A record the page hands to the engine as it is (a form's fields, a filter). */
export type Zaznam = { [pole: string]: unknown };
export type CilUlozeni = { path: string } | { dir: string };
