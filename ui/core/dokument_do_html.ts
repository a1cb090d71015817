// Office content as HTML for previews and print sheets. The parsing runs in a worker that is
// ended after a time limit, so a document built to stall the parser cannot stall the page.
import type { OdpovedDokumentu, ZadostDokumentu } from './dokument_worker';
import { ocistiHtml } from './ocisteni_html';

export const LIMIT_PREVODU_MS = 15_000;

export class PrevodTrvalPrilisDlouho extends Error {
  constructor() {
    super('Převod dokumentu trval příliš dlouho.');
  }
}

export type VytvorWorker = () => Worker;

const vychoziWorker: VytvorWorker = () => new Worker(new URL('./dokument_worker.ts', import.meta.url), { type: 'module' });

/** The worker's HTML for the bytes, cleaned; rejects on a parser error or after `limitMs`. */
export function prevedBajty(
  druh: ZadostDokumentu['druh'],
  bajty: ArrayBuffer,
  limitMs = LIMIT_PREVODU_MS,
  vytvor: VytvorWorker = vychoziWorker,
): Promise<string> {
  return new Promise((resolve, reject) => {
    const w = vytvor();
    const casovac = setTimeout(() => {
      w.terminate();
      reject(new PrevodTrvalPrilisDlouho());
    }, limitMs);
    const konec = () => {
      clearTimeout(casovac);
      w.terminate();
    };
    w.onmessage = (e: MessageEvent<OdpovedDokumentu>) => {
      konec();
      if ('html' in e.data) resolve(ocistiHtml(e.data.html));
      else reject(new Error(e.data.chyba));
    };
    w.onerror = (e) => {
      konec();
      reject(new Error(e.message || 'worker'));
    };
    w.postMessage({ druh, bajty } satisfies ZadostDokumentu, [bajty]);
  });
}

export async function dokumentDoHtml(adresa: string, druh: ZadostDokumentu['druh'], limitMs = LIMIT_PREVODU_MS): Promise<string> {
  const r = await fetch(adresa);
  if (!r.ok) throw new Error(`HTTP ${r.status}`);
  return prevedBajty(druh, await r.arrayBuffer(), limitMs);
}
