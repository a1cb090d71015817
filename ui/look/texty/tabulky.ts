// The six text tables, read whole by the lookup and by the quote-header detection.

import type { KlicTextu } from './katalog';
import type { Jazyk } from '../../core/jazyky';
import { en } from './en';
import { cs } from './cs';
import { es } from './es';
import { uk } from './uk';
import { de } from './de';
import { sk } from './sk';

export type TabulkaTextu = Readonly<Record<KlicTextu, string>>;

export const tabulky: Readonly<Record<Jazyk, TabulkaTextu>> = { en, cs, es, uk, de, sk };
