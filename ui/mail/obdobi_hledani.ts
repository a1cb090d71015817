// The search periods as a range of local times in ms; null is an open end.

export const OBDOBI = ['vse', 'oddo', 'dny7', 'dny30', 'mesice3', 'mesice6', 'mesice12', 'lonskyRok'] as const;
export type Obdobi = (typeof OBDOBI)[number];

export interface RozsahObdobi {
  od: number | null;
  do: number | null;
}

const DNU: Partial<Record<Obdobi, number>> = { dny7: 7, dny30: 30, mesice3: 90, mesice6: 180, mesice12: 365 };

const zacatekDne = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
const konecDne = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate(), 23, 59, 59, 999).getTime();

/** A date typed as YYYY-MM-DD, only when that day exists; anything else is an open end. */
export function prectiDatum(text: string | null | undefined): Date | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text ?? '');
  if (!m) return null;
  const [r, mes, den] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (mes < 1 || mes > 12 || den < 1 || den > 31) return null;
  const d = new Date(r, mes - 1, den);
  // 30 February rolls into March: such a day does not exist.
  if (d.getFullYear() !== r || d.getMonth() !== mes - 1 || d.getDate() !== den) return null;
  return d;
}

/** From and to dates typed by the user: swapped when reversed, whole days, never past today. */
export function rozsahDat(od: string | null, doKdy: string | null, ted: Date): RozsahObdobi {
  let a = prectiDatum(od);
  let b = prectiDatum(doKdy);
  if (a && b && a.getTime() > b.getTime()) [a, b] = [b, a];
  const dnes = konecDne(ted);
  return {
    od: a ? Math.min(zacatekDne(a), dnes) : null,
    do: b ? Math.min(konecDne(b), dnes) : null,
  };
}

export function rozsahObdobi(obdobi: Obdobi, od: string | null, doKdy: string | null, ted: Date = new Date()): RozsahObdobi {
  if (obdobi === 'oddo' || od || doKdy) return rozsahDat(od, doKdy, ted);
  const n = DNU[obdobi];
  if (n) {
    const prvni = new Date(ted.getFullYear(), ted.getMonth(), ted.getDate() - (n - 1));
    return { od: zacatekDne(prvni), do: konecDne(ted) };
  }
  if (obdobi === 'lonskyRok') {
    const rok = ted.getFullYear() - 1;
    return { od: new Date(rok, 0, 1).getTime(), do: new Date(rok, 11, 31, 23, 59, 59, 999).getTime() };
  }
  return { od: null, do: null };
}

/** The chooser's title: both ends as local dates, an open end left empty. */
export function popisRozsahu(r: RozsahObdobi, lokal: string): string {
  const f = (ms: number | null) => (ms == null ? '' : new Date(ms).toLocaleDateString(lokal));
  if (r.od == null && r.do == null) return '';
  return `${f(r.od)} – ${f(r.do)}`;
}
