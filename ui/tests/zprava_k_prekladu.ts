// A Czech message for the translation through the local model server, and that server: the
// engine tests' stand-in on the loopback, which speaks the model server's HTTP API and knows
// the words of this message.
import { createRequire } from 'node:module';

export const PREDMET_PREKLADU = 'Faktura za služby';
export const TEXT_PREKLADU = 'Dobrý den,\n\nděkuji za vaši zprávu. Faktura je v příloze a prosím o odpověď zítra.\n\nS pozdravem\nJana Nováková';
/** What the stand-in makes of the text's first line. */
export const PRELOZENY_ZACATEK = 'Good day,';

export function zpravaKPrekladu(): string {
  return [
    'From: Jana Nováková <jana@example.cz>',
    'To: alena@example.cz',
    `Subject: =?UTF-8?B?${Buffer.from(PREDMET_PREKLADU).toString('base64')}?=`,
    `Date: ${new Date(Date.UTC(2025, 2, 14, 9, 30)).toUTCString()}`,
    'Message-ID: <preklad-snimek@example.cz>',
    'MIME-Version: 1.0',
    'Content-Type: text/plain; charset=utf-8',
    'Content-Transfer-Encoding: 8bit',
    '',
    ...TEXT_PREKLADU.split('\n'),
    '',
  ].join('\r\n');
}

export interface FalesnaOllama {
  adresa: string;
  stav: { rezim: string; chaty: unknown[] };
  zavri: () => Promise<void>;
}

export const { spustFalesnouOllamu } = createRequire(import.meta.url)('../../engine/test/falesna_ollama.cjs') as {
  spustFalesnouOllamu: () => Promise<FalesnaOllama>;
};
