// The four seasons the interface dresses for; the first that applies wins.

export type Obdobi = 'vanoce' | 'mikulas' | 'valentyn' | 'velikonoce';

const OKNA: [Obdobi, number, number][] = [
  ['vanoce', 1220, 106],
  ['mikulas', 1205, 1206],
  ['valentyn', 208, 214],
];

/** Easter Sunday of a year (anonymous Gregorian algorithm) as [month 1-12, day]. */
export function velikonocniNedele(rok: number): [number, number] {
  const a = rok % 19;
  const b = Math.floor(rok / 100);
  const c = rok % 100;
  const d = Math.floor(b / 4);
  const e = b % 4;
  const f = Math.floor((b + 8) / 25);
  const g = Math.floor((b - f + 1) / 3);
  const h = (19 * a + b - d - g + 15) % 30;
  const i = Math.floor(c / 4);
  const k = c % 4;
  const l = (32 + 2 * e + 2 * i - h - k) % 7;
  const m = Math.floor((a + 11 * h + 22 * l) / 451);
  const x = h + l - 7 * m + 114;
  return [Math.floor(x / 31), (x % 31) + 1];
}

const DEN = 86_400_000;

/** The season of a local calendar date, or null. */
export function obdobiData(datum: Date): Obdobi | null {
  const md = (datum.getMonth() + 1) * 100 + datum.getDate();
  for (const [id, od, az] of OKNA) {
    if (od <= az ? od <= md && md <= az : md >= od || md <= az) return id;
  }
  const rok = datum.getFullYear();
  const [mesic, den] = velikonocniNedele(rok);
  // Calendar days, free of daylight-saving shifts.
  const rozdil = Math.round((Date.UTC(rok, datum.getMonth(), datum.getDate()) - Date.UTC(rok, mesic - 1, den)) / DEN);
  return rozdil >= -3 && rozdil <= 1 ? 'velikonoce' : null;
}

class StavObdobi {
  hodnota = $state<Obdobi | null>(obdobiData(new Date()));
  #posluchaci = new Set<(o: Obdobi | null) => void>();

  /** Recomputes; listeners hear only of a real change. */
  prepocitej(ted = new Date()): void {
    const nove = obdobiData(ted);
    if (nove === this.hodnota) return;
    this.hodnota = nove;
    for (const f of this.#posluchaci) f(nove);
  }

  priZmene(f: (o: Obdobi | null) => void): () => void {
    this.#posluchaci.add(f);
    return () => this.#posluchaci.delete(f);
  }
}

/** The current season, shared by all components of the page. */
export const obdobi = new StavObdobi();

/** Keeps the season current: every 30 s and whenever the page becomes visible. */
export function sledujObdobi(): () => void {
  const interval = setInterval(() => obdobi.prepocitej(), 30_000);
  const priZobrazeni = () => {
    if (document.visibilityState === 'visible') obdobi.prepocitej();
  };
  document.addEventListener('visibilitychange', priZobrazeni);
  return () => {
    clearInterval(interval);
    document.removeEventListener('visibilitychange', priZobrazeni);
  };
}
