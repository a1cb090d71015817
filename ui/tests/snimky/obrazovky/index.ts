import type { Zastaveni } from '../pruchod';
import { hlavniOkno } from './hlavni_okno';
import { adresar } from './adresar';
import { psani } from './psani';

// The walk in order; each area adds its file's list here.
export const ZASTAVENI: Zastaveni[] = [...hlavniOkno, ...adresar, ...psani];
