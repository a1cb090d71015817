// The reply and forward headers of every language, always at hand without loading the other
// languages' tables: a draft written in one language is still known as a reply in another.
// They repeat the tables' "compose.quote" and "compose.forwardHeader"; a test keeps them equal.

import type { Jazyk } from './jazyky';

export interface HlavickyCitace {
  quote: string;
  forwardHeader: string;
}

export const HLAVICKY_CITACE: Readonly<Record<Jazyk, HlavickyCitace>> = {
  en: {
    quote: '--- On {date} {from} wrote: ---',
    forwardHeader: '---------- Forwarded message ----------\nFrom: {from}\nDate: {date}\nSubject: {subject}\nTo: {to}',
  },
  cs: {
    quote: '--- Dne {date} napsal(a) {from}: ---',
    forwardHeader: '---------- Přeposlaná zpráva ----------\nOd: {from}\nDatum: {date}\nPředmět: {subject}\nKomu: {to}',
  },
  es: {
    quote: '--- El {date}, {from} escribió: ---',
    forwardHeader: '---------- Mensaje reenviado ----------\nDe: {from}\nFecha: {date}\nAsunto: {subject}\nPara: {to}',
  },
  uk: {
    quote: '--- {date} {from} пише: ---',
    forwardHeader: '---------- Пересланий лист ----------\nВід: {from}\nДата: {date}\nТема: {subject}\nКому: {to}',
  },
  de: {
    quote: '--- Am {date} schrieb {from}: ---',
    forwardHeader:
      '---------- Weitergeleitete Nachricht ----------\nVon: {from}\nDatum: {date}\nBetreff: {subject}\nAn: {to}',
  },
  sk: {
    quote: '--- Dňa {date} napísal(a) {from}: ---',
    forwardHeader: '---------- Preposlaná správa ----------\nOd: {from}\nDátum: {date}\nPredmet: {subject}\nKomu: {to}',
  },
};
