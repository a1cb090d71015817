import { ucty } from './klient/ucty';
import { slozky } from './klient/slozky';
import { seznamy } from './klient/seznamy';
import { zpravy, hromadne } from './klient/zpravy';
import { prilohy } from './klient/prilohy';
import { odesilani } from './klient/odesilani';
import { pravidla } from './klient/pravidla';
import { stav, nastaveni } from './klient/stav';
import { kalendar } from './klient/kalendar';
import { kontakty, kabatky } from './klient/kontakty';
import { isds } from './klient/isds';
import { ocr } from './klient/ocr';
import { preklad } from './klient/preklad';
import { ai } from './klient/ai';
import { synchronizace } from './klient/synchronizace';
import { prenos } from './klient/prenos';
import { udrzba } from './klient/udrzba';
import { podepisovani } from './klient/podepisovani';

/** Mail: accounts, folders, lists and search, messages, attachments, sending, rules and labels. */
export const skupinyPosty = { ucty, slozky, seznamy, zpravy, hromadne, prilohy, odesilani, pravidla };

/** Every other service of the engine. */
export const skupinySluzeb = {
  stav, nastaveni, kalendar, kontakty, kabatky, isds, ocr, preklad, ai, synchronizace, prenos, udrzba, podepisovani,
};

/** The engine client: one member per engine operation the interface uses. */
export const klientMotoru = {
  ...ucty, ...slozky, ...seznamy, ...zpravy, ...hromadne, ...prilohy, ...odesilani, ...pravidla,
  ...stav, ...nastaveni, ...kalendar, ...kontakty, ...kabatky, ...isds, ...ocr, ...preklad, ...ai,
  ...synchronizace, ...prenos, ...udrzba, ...podepisovani,
};

export type KlientMotoru = typeof klientMotoru;
