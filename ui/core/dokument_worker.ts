// Office documents come from strangers and the parsers have known weaknesses, so they are read
// here, away from the page; the page ends this worker when it takes too long, and the unpacking
// stops at a fixed size, so a document cannot take the worker's memory either.
import { preved, type ZadostDokumentu, type OdpovedDokumentu } from './prevod_dokumentu';

export type { ZadostDokumentu, OdpovedDokumentu };

self.onmessage = async (e: MessageEvent<ZadostDokumentu>) => {
  let odpoved: OdpovedDokumentu;
  try {
    odpoved = { html: await preved(e.data) };
  } catch (chyba) {
    odpoved = { chyba: chyba instanceof Error ? chyba.message : String(chyba) };
  }
  (self as unknown as Worker).postMessage(odpoved);
};
