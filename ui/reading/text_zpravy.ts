// A plain-text body as the view draws it: addresses detected by the same rule as inside the content
// frame, and the find matches marked over it. Everything stays text; the view renders the pieces.

export interface KusTextu {
  text: string;
  /** set for a match of the find; its 0-based position among all matches */
  nalez?: number;
}

export interface CastTextu {
  /** the link target for a detected address */
  odkaz?: string;
  kusy: KusTextu[];
}

const ADRESA = /(?:https?:\/\/|www\.)[^\s<>"']+/gi;

function orizni(a: string): string {
  for (;;) {
    const b = a;
    if (/[.,;:!?"'>]$/.test(a)) a = a.slice(0, -1);
    else if (a.endsWith(')') && !a.includes('(')) a = a.slice(0, -1);
    else if (a.endsWith(']') && !a.includes('[')) a = a.slice(0, -1);
    if (a === b) return a;
  }
}

/** The text split into plain runs and detected addresses, in order. */
export function odkazyVTextu(text: string): { text: string; odkaz?: string }[] {
  const vysledek: { text: string; odkaz?: string }[] = [];
  let posledni = 0;
  for (const m of text.matchAll(ADRESA)) {
    const adresa = orizni(m[0]);
    if (!adresa || /^(?:https?:\/\/|www\.)$/i.test(adresa)) continue;
    const kde = m.index ?? 0;
    if (kde > posledni) vysledek.push({ text: text.slice(posledni, kde) });
    vysledek.push({ text: adresa, odkaz: /^www\./i.test(adresa) ? 'http://' + adresa : adresa });
    posledni = kde + adresa.length;
  }
  if (posledni < text.length || !vysledek.length) vysledek.push({ text: text.slice(posledni) });
  return vysledek;
}

/**
 * The body in parts with every case-insensitive match of the query marked. A link's text is searched
 * on its own, as a text node in the frame would be, so a match never spans a link's edge.
 */
export function castiTextu(text: string, hledat = ''): { casti: CastTextu[]; pocet: number } {
  const q = hledat.toLowerCase();
  let pocet = 0;
  const casti = odkazyVTextu(text).map(({ text: t, odkaz }) => {
    const kusy: KusTextu[] = [];
    if (q) {
      const mala = t.toLowerCase();
      let od = 0;
      for (let kde = mala.indexOf(q); kde >= 0; kde = mala.indexOf(q, od)) {
        if (kde > od) kusy.push({ text: t.slice(od, kde) });
        kusy.push({ text: t.slice(kde, kde + q.length), nalez: pocet++ });
        od = kde + q.length;
      }
      if (od < t.length) kusy.push({ text: t.slice(od) });
    } else kusy.push({ text: t });
    return odkaz ? { odkaz, kusy } : { kusy };
  });
  return { casti, pocet };
}

/** The next current match, wrapping around; -1 without matches. */
export function posunNalez(aktualni: number, pocet: number, smer: 1 | -1): number {
  if (pocet <= 0) return -1;
  return (((aktualni + smer) % pocet) + pocet) % pocet;
}

/** The counter of the find bar: nothing for an empty query, "0" without matches, else position/count. */
export function pocitadloHledani(dotaz: string, pocet: number, poradi: number): string {
  if (!dotaz) return '';
  return pocet ? `${poradi}/${pocet}` : '0';
}
