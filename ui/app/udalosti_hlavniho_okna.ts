import { vAplikaci } from '../core/platforma';
import { ukazHlasku } from '../core/hlasky.svelte';
import { ukazZaznamPresunu } from '../look/hlasky_presunu';
import {
  poslouchejOhlaseni,
  poslouchejZnovuOtevrit,
  poslouchejZnovuOtevritPsani,
  type MistoZpravy,
  type OhlaseniZOkna,
} from '../core/udalosti_oken';

// What the main window does with the events its message and compose windows send.

export interface CileUdalosti {
  /** A message window came back: show it in the message popup. */
  znovuOtevri: (m: MistoZpravy) => void;
  /** A compose window came back with its saved draft. */
  znovuOtevriPsani?: (m: MistoZpravy) => void;
  /** The rule suggestion of a move made in another window. */
  navrhniPravidlo?: (navrh: NonNullable<OhlaseniZOkna['navrh']>) => void;
  obnovTise: (duvod: string) => void;
  nactiOdesilane: () => void;
  hlaska?: typeof ukazHlasku;
}

const jeMisto = (m: unknown): m is MistoZpravy =>
  !!m && typeof (m as MistoZpravy).account === 'string' && typeof (m as MistoZpravy).folder === 'string' && Number.isFinite(Number((m as MistoZpravy).uid));

/** Shows the notices (an entry with undo data gets Undo), offers the suggestion, then refreshes. */
export function prijmiOhlaseni(o: OhlaseniZOkna, c: CileUdalosti): void {
  const hlasky = Array.isArray(o?.hlasky) ? o.hlasky : [];
  for (const h of hlasky) {
    if (!h || typeof h.text !== 'string') continue;
    ukazZaznamPresunu({ text: h.text, kind: h.druh, ms: h.ms, vratit: Array.isArray(h.vratit) ? h.vratit : undefined }, undefined, c.hlaska);
  }
  if (o?.navrh && typeof o.navrh.account === 'string') c.navrhniPravidlo?.(o.navrh);
  c.obnovTise('z-okna');
  c.nactiOdesilane();
}

/** Registers the main window's listeners (desktop and phone shells only); returns their removal. */
export function poslouchejOkna(c: CileUdalosti): () => void {
  if (!vAplikaci()) return () => {};
  const odhlasit = [
    poslouchejOhlaseni((o) => prijmiOhlaseni(o, c)),
    poslouchejZnovuOtevrit((m) => {
      if (jeMisto(m)) c.znovuOtevri({ account: m.account, folder: m.folder, uid: Number(m.uid) });
    }),
    poslouchejZnovuOtevritPsani((m) => {
      if (jeMisto(m)) c.znovuOtevriPsani?.({ account: m.account, folder: m.folder, uid: Number(m.uid) });
    }),
  ];
  return () => {
    for (const o of odhlasit) o();
  };
}
