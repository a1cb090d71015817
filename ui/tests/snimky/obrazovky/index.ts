import type { Zastaveni } from '../pruchod';
import { hlavniOkno } from './hlavni_okno';
import { seznam } from './seznam';
import { adresar } from './adresar';
import { prilohy, zprava } from './zprava';
import { nastaveni } from './nastaveni';
import { kalendar } from './kalendar';
import { psani } from './psani';
import { preklad } from './preklad';
import { okna } from './okna';
import { datovky } from './datovky';
import { uzke } from './uzke';

// The walk in order; each area adds its file's list here.
export const ZASTAVENI: Zastaveni[] = [...hlavniOkno, ...seznam, ...adresar, ...nastaveni, ...zprava, ...prilohy, ...okna, ...psani, ...preklad, ...kalendar, ...datovky, ...uzke];
