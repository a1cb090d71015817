// Contacts as the engine keeps them, and what every screen asks of one: its name, its main
// address, how it sorts, and the address texts made from it.

export type DruhUdaje = 'email' | 'tel' | 'adresa' | 'web' | 'ico' | 'vlastni';

export interface Udaj {
  druh: DruhUdaje | string;
  stitek: string;
  hodnota: string;
  poradi?: number;
  /** Custom details only: may leave this computer in exports and transfers. */
  ven?: boolean;
}

export interface Kontakt {
  id?: number;
  jmeno: string;
  prijmeni: string;
  organizace?: string;
  pozice?: string;
  narozeniny?: string;
  poznamka?: string;
  udaje: Udaj[];
  skupiny: string[];
  // fields of newer versions travel untouched
  [pole: string]: unknown;
}

export interface PostovniAdresa {
  ulice?: string;
  mesto?: string;
  psc?: string;
  zeme?: string;
}

const POLE_ADRESY = ['ulice', 'mesto', 'psc', 'zeme'] as const;

const orez = (v: unknown): string => (typeof v === 'string' ? v.trim() : '');

export const razeni = new Intl.Collator('cs');

export function hlavniEmail(k: Pick<Kontakt, 'udaje'>): string {
  let nejlepsi: Udaj | null = null;
  for (const u of k.udaje ?? []) {
    if (u.druh !== 'email' || !orez(u.hodnota)) continue;
    if (!nejlepsi || (u.poradi ?? 0) < (nejlepsi.poradi ?? 0)) nejlepsi = u;
  }
  return nejlepsi ? orez(nejlepsi.hodnota) : '';
}

export function zobrazovaneJmeno(k: Kontakt): string {
  const jmeno = [orez(k.jmeno), orez(k.prijmeni)].filter(Boolean).join(' ');
  return jmeno || orez(k.organizace) || hlavniEmail(k);
}

export function klicRazeni(k: Kontakt): string {
  if (orez(k.prijmeni) || orez(k.jmeno)) return `${orez(k.prijmeni)} ${orez(k.jmeno)}`.trim().toLowerCase();
  return zobrazovaneJmeno(k).toLowerCase();
}

export function seradKontakty<T extends Kontakt>(kontakty: readonly T[]): T[] {
  return [...kontakty].sort((a, b) => razeni.compare(klicRazeni(a), klicRazeni(b)));
}

/** "Name <address>" for the message header a contact would get. */
export function jmenoSAdresou(k: Kontakt): string {
  const email = hlavniEmail(k);
  if (!email) return '';
  const jmeno = zobrazovaneJmeno(k);
  return !jmeno || jmeno === email ? email : `${jmeno} <${email}>`;
}

/** One address token; a name that would split the field at a comma goes in quotes. */
export function adresaSeJmenem(jmeno: string, adresa: string): string {
  const j = orez(jmeno);
  if (!j || j === adresa) return adresa;
  const bezpecne = /[,;<>"]/.test(j) ? `"${j.replace(/"/g, "'")}"` : j;
  return `${bezpecne} <${adresa}>`;
}

export function rozdelJmeno(text: string): { jmeno: string; prijmeni: string } {
  const slova = text.trim().split(/\s+/).filter(Boolean);
  if (slova.length === 0) return { jmeno: '', prijmeni: '' };
  if (slova.length === 1) return { jmeno: slova[0], prijmeni: '' };
  return { jmeno: slova.slice(0, -1).join(' '), prijmeni: slova[slova.length - 1] };
}

/** A contact made from "Name <address>" or a bare address; null without an "@". */
export function kontaktZAdresy(token: string): Kontakt | null {
  const t = token.trim();
  const m = /^(.*)<([^<>]*)>\s*$/.exec(t);
  const adresa = (m ? m[2] : t).trim();
  if (!adresa.includes('@')) return null;
  const jmeno = (m ? m[1] : '').trim().replace(/^"(.*)"$/, '$1');
  return { ...rozdelJmeno(jmeno), udaje: [{ druh: 'email', stitek: 'jiny', hodnota: adresa, poradi: 0 }], skupiny: [] };
}

export function normalizujIco(text: string): string {
  return text.replace(/\s+/g, '').padStart(8, '0');
}

/** The check digit of a Czech (and Slovak) company ID. */
export function platneIco(text: string): boolean {
  const cisla = text.replace(/\s+/g, '');
  if (!/^\d{1,8}$/.test(cisla)) return false;
  const c = cisla.padStart(8, '0');
  let s = 0;
  for (let i = 0; i < 7; i++) s += Number(c[i]) * (8 - i);
  const r = s % 11;
  const kontrolni = r === 0 ? 1 : r === 1 ? 0 : 11 - r;
  return kontrolni === Number(c[7]);
}

/** Blank details dropped; null when nothing would identify the contact. */
export function normalizujKontakt(k: Kontakt): Kontakt | null {
  const udaje = (k.udaje ?? []).filter((u) => orez(u.hodnota));
  const n = { ...k, udaje };
  if (!orez(n.jmeno) && !orez(n.prijmeni) && !orez(n.organizace) && !hlavniEmail(n)) return null;
  return n;
}

export function kontaktPodleEmailu<T extends Kontakt>(kontakty: readonly T[], adresa: string): T | undefined {
  const hledana = adresa.trim().toLowerCase();
  if (!hledana) return undefined;
  return kontakty.find((k) => (k.udaje ?? []).some((u) => u.druh === 'email' && orez(u.hodnota).toLowerCase() === hledana));
}

export function vsechnySkupiny(kontakty: readonly Kontakt[]): string[] {
  const vse = new Set<string>();
  for (const k of kontakty) for (const s of k.skupiny ?? []) if (orez(s)) vse.add(orez(s));
  return [...vse].sort(razeni.compare);
}

export function zapisAdresu(a: PostovniAdresa): string {
  const o: PostovniAdresa = {};
  for (const pole of POLE_ADRESY) if (orez(a[pole])) o[pole] = orez(a[pole]);
  return Object.keys(o).length ? JSON.stringify(o) : '';
}

/** A JSON object gives its four fields; any other text counts as the street alone. */
export function prectiAdresu(hodnota: string): PostovniAdresa {
  if (!hodnota) return {};
  try {
    const o: unknown = JSON.parse(hodnota);
    if (o && typeof o === 'object' && !Array.isArray(o)) {
      const a: PostovniAdresa = {};
      for (const pole of POLE_ADRESY) {
        const v = (o as Record<string, unknown>)[pole];
        if (typeof v === 'string' && v) a[pole] = v;
      }
      return a;
    }
  } catch {
    // plain text
  }
  return { ulice: hodnota };
}

const OMEZENI_ADRES = 6;
const OMEZENI_SKUPIN = 3;

/**
 * What the address fields search while the user types, prepared once per contact list: every
 * e-mail detail with its contact's name, and every group membership, lower-cased in advance.
 */
export interface IndexHledani {
  adresy: readonly { jmeno: string; adresa: string; navrh: string }[];
  skupiny: readonly { klic: string; nazev: string; navrh: string }[];
}

export function pripravHledani(kontakty: readonly Kontakt[]): IndexHledani {
  const adresy: { jmeno: string; adresa: string; navrh: string }[] = [];
  const skupiny: { klic: string; nazev: string; navrh: string }[] = [];
  for (const k of kontakty) {
    const jmeno = zobrazovaneJmeno(k);
    const jmenoMale = jmeno.toLowerCase();
    for (const u of k.udaje ?? []) {
      if (u.druh !== 'email' || !u.hodnota) continue;
      adresy.push({ jmeno: jmenoMale, adresa: u.hodnota.toLowerCase(), navrh: adresaSeJmenem(jmeno, u.hodnota) });
    }
    const email = hlavniEmail(k);
    if (!email) continue;
    for (const s of k.skupiny ?? []) skupiny.push({ klic: s.toLowerCase(), nazev: s, navrh: adresaSeJmenem(jmeno, email) });
  }
  return { adresy, skupiny };
}

/** Addresses for the recipient field, from the local list only: it runs on every key press. */
export function hledejAdresy(index: IndexHledani, vyraz: string): string[] {
  const hledany = vyraz.trim().toLowerCase();
  if (!hledany) return [];
  const vysledek: string[] = [];
  for (const a of index.adresy) {
    if (!a.jmeno.includes(hledany) && !a.adresa.includes(hledany)) continue;
    if (!vysledek.includes(a.navrh)) vysledek.push(a.navrh);
    if (vysledek.length >= OMEZENI_ADRES) break;
  }
  return vysledek;
}

export interface NavrhSkupiny {
  nazev: string;
  adresy: string[];
}

export function hledejSkupiny(index: IndexHledani, vyraz: string): NavrhSkupiny[] {
  const hledany = vyraz.trim().toLowerCase();
  if (!hledany) return [];
  const skupiny = new Map<string, string[]>();
  for (const s of index.skupiny) {
    if (!s.klic.includes(hledany)) continue;
    if (!skupiny.has(s.nazev)) skupiny.set(s.nazev, []);
    skupiny.get(s.nazev)!.push(s.navrh);
  }
  return [...skupiny.entries()]
    .sort(([a], [b]) => razeni.compare(a, b))
    .slice(0, OMEZENI_SKUPIN)
    .map(([nazev, adresy]) => ({ nazev, adresy }));
}

export const navrhyAdres = (kontakty: readonly Kontakt[], vyraz: string): string[] => hledejAdresy(pripravHledani(kontakty), vyraz);
export const navrhySkupin = (kontakty: readonly Kontakt[], vyraz: string): NavrhSkupiny[] => hledejSkupiny(pripravHledani(kontakty), vyraz);
