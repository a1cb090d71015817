import type { Zastaveni } from '../pruchod';
import { hlavniOkno } from './hlavni_okno';

// The walk in order; each area adds its file's list here.
export const ZASTAVENI: Zastaveni[] = [...hlavniOkno];
