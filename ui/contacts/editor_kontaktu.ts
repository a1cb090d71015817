import { normalizujIco, platneIco, prectiAdresu, zapisAdresu, type Kontakt, type Udaj } from '../core/kontakty';

// The contact editor's rules: which details exist with which labels, and filling a contact from
// the company register.

export const STITKY: Readonly<Record<string, readonly string[]>> = {
  email: ['domu', 'prace', 'jiny'],
  tel: ['mobil', 'prace', 'domu'],
  adresa: ['domu', 'prace'],
  web: ['web', 'prace'],
  ico: [],
  vlastni: [],
};
export const DRUHY = Object.keys(STITKY);

export const novyUdaj = (druh: string): Udaj => ({ druh, stitek: STITKY[druh]?.[0] ?? '', hodnota: '' });

export function novyKontakt(zIco = false): Kontakt {
  const email: Udaj = { druh: 'email', stitek: 'jiny', hodnota: '' };
  return { jmeno: '', prijmeni: '', udaje: zIco ? [novyUdaj('ico'), email] : [email], skupiny: [] };
}

/** The groups field: "a, b" in, a clean list out. */
export const skupinyZTextu = (text: string): string[] => text.split(',').map((s) => s.trim()).filter(Boolean);

export interface OdpovedFirmy {
  fyzickaOsoba?: boolean;
  jmeno?: string;
  prijmeni?: string;
  oznaceni?: string;
  nazev?: string;
  adresa?: { ulice?: string; mesto?: string; psc?: string; zeme?: string } | null;
  rejstrik?: string;
}

const prazdne = (v: unknown) => typeof v !== 'string' || !v.trim();

/** Fills only what the user left empty; adds the seat as a work address when the contact has none. */
export function pouzijFirmu(k: Kontakt, f: OdpovedFirmy): { klic: 'contacts.regFoundPerson' | 'contacts.regFound'; hodnoty: { nazev: string; rejstrik: string } } {
  if (f.fyzickaOsoba) {
    if (prazdne(k.jmeno) && f.jmeno) k.jmeno = f.jmeno;
    if (prazdne(k.prijmeni) && f.prijmeni) k.prijmeni = f.prijmeni;
    if (prazdne(k.organizace) && f.oznaceni) k.organizace = f.oznaceni;
  } else if (prazdne(k.organizace) && f.nazev) {
    k.organizace = f.nazev;
  }
  const maAdresu = k.udaje.some((u) => u.druh === 'adresa' && zapisAdresu(prectiAdresu(u.hodnota)));
  if (!maAdresu && f.adresa && (f.adresa.ulice || f.adresa.mesto)) {
    k.udaje.push({ druh: 'adresa', stitek: 'prace', hodnota: zapisAdresu(f.adresa) });
  }
  const nazev = f.nazev || [f.jmeno, f.prijmeni].filter(Boolean).join(' ') || f.oznaceni || '';
  return { klic: f.fyzickaOsoba ? 'contacts.regFoundPerson' : 'contacts.regFound', hodnoty: { nazev, rejstrik: f.rejstrik ?? '' } };
}

export function klicChybyFirmy(chyba: unknown): 'contacts.regNotFound' | 'contacts.regInvalid' | 'contacts.regOffline' {
  const text = chyba instanceof Error ? chyba.message : String(chyba ?? '');
  if (text.includes('nenalezeno')) return 'contacts.regNotFound';
  if (text.includes('neplatne')) return 'contacts.regInvalid';
  return 'contacts.regOffline';
}

export type Zprava = { klic: string; hodnoty?: Record<string, unknown>; chyba?: boolean } | null;

/**
 * One look-up per number shown in the field: typing the last digit and then leaving the field
 * ask once, also when the answer came in between; changing the number (or retyping it) asks
 * again. An answer to a look-up that a newer one replaced is dropped.
 */
export class HledaniFirmy {
  private posledni: string | null = null;
  private pozadavek = 0;

  constructor(
    private firma: (ico: string) => Promise<OdpovedFirmy>,
    private kontakt: () => Kontakt | null,
    private zprava: (z: Zprava) => void,
  ) {}

  async hledej(hodnota: string): Promise<void> {
    const ico = normalizujIco(hodnota);
    if (!this.kontakt()) return;
    if (!platneIco(ico)) {
      this.posledni = null;
      return;
    }
    if (this.posledni === ico) return;
    this.posledni = ico;
    const moje = ++this.pozadavek;
    this.zprava({ klic: 'contacts.regLoading' });
    try {
      const odpoved = await this.firma(ico);
      const k = this.kontakt();
      if (moje !== this.pozadavek || !k) return;
      const { klic, hodnoty } = pouzijFirmu(k, odpoved ?? {});
      this.zprava({ klic, hodnoty });
    } catch (e) {
      if (moje === this.pozadavek) this.zprava({ klic: klicChybyFirmy(e), chyba: true });
    }
  }
}
