import { prectiAdresu, rozdelJmeno, seradKontakty, zapisAdresu, type Kontakt, type Udaj } from '../core/kontakty';

// vCard 3.0 as phones and other mail programs exchange it. Reading is forgiving (whatever cards
// can be read are kept); writing gives one unfolded line per property.

interface Radek {
  nazev: string;
  parametry: Map<string, string[]>;
  hodnota: string;
}

const rozvin = (text: string) => text.replace(/(\r\n|\n|\r)[ \t]/g, '');

// Older phones wrap quoted-printable values with a soft break ("=" at the end) and no leading
// space; the rest of such a value is on the next lines and would otherwise be lost.
function spojMekkeZlomy(radky: string[]): string[] {
  const vysledek: string[] = [];
  for (let i = 0; i < radky.length; i++) {
    let radek = radky[i];
    const hlava = radek.slice(0, Math.max(0, radek.indexOf(':')));
    if (/QUOTED-PRINTABLE/i.test(hlava)) {
      while (/=$/.test(radek.trimEnd()) && i + 1 < radky.length) radek = radek.trimEnd() + '\n' + radky[++i];
    }
    vysledek.push(radek);
  }
  return vysledek;
}

function dekodujQp(hodnota: string): string {
  const bezZlomu = hodnota.replace(/=(\r\n|\n|\r)/g, '');
  const bajty: number[] = [];
  for (let i = 0; i < bezZlomu.length; i++) {
    const m = /^=([0-9A-Fa-f]{2})/.exec(bezZlomu.slice(i, i + 3));
    if (m) {
      bajty.push(parseInt(m[1], 16));
      i += 2;
    } else {
      // characters outside the escapes are ASCII in a well-formed value; others pass as UTF-8
      bajty.push(...new TextEncoder().encode(bezZlomu[i]));
    }
  }
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(new Uint8Array(bajty));
  } catch {
    return bezZlomu;
  }
}

function prectiRadek(radek: string): Radek | null {
  const dvojtecka = radek.indexOf(':');
  if (dvojtecka < 0) return null;
  const [jmeno, ...casti] = radek.slice(0, dvojtecka).split(';');
  const nazev = jmeno.slice(jmeno.lastIndexOf('.') + 1).toUpperCase();
  const parametry = new Map<string, string[]>();
  for (const cast of casti) {
    const rovnitko = cast.indexOf('=');
    const klic = rovnitko < 0 ? 'TYPE' : cast.slice(0, rovnitko).trim().toUpperCase();
    const surova = (rovnitko < 0 ? cast : cast.slice(rovnitko + 1)).trim().replace(/^"(.*)"$/, '$1');
    const hodnoty = surova.split(',').map((v) => v.trim());
    parametry.set(klic, [...(parametry.get(klic) ?? []), ...hodnoty]);
  }
  let hodnota = radek.slice(dvojtecka + 1);
  if ((parametry.get('ENCODING') ?? []).some((e) => e.toUpperCase() === 'QUOTED-PRINTABLE')) hodnota = dekodujQp(hodnota);
  return { nazev, parametry, hodnota };
}

const odescapuj = (v: string) => v.replace(/\\[nN]/g, '\n').replace(/\\([,;\\])/g, '$1');

function stitekZTypu(parametry: Map<string, string[]>, vychozi: string): string {
  const typy = (parametry.get('TYPE') ?? []).map((t) => t.toUpperCase());
  if (typy.includes('CELL') || typy.includes('MOBILE')) return 'mobil';
  if (typy.includes('WORK')) return 'prace';
  if (typy.includes('HOME')) return 'domu';
  return vychozi;
}

interface RozepsanaKarta {
  kontakt: Kontakt;
  fn: string | null;
}

function pridejUdaj(k: Kontakt, druh: string, stitek: string, hodnota: string) {
  if (!hodnota.trim()) return;
  k.udaje.push({ druh, stitek, hodnota, poradi: k.udaje.length });
}

function nastavPole(k: Kontakt, pole: 'organizace' | 'pozice' | 'narozeniny' | 'poznamka', hodnota: string) {
  const v = hodnota.trim();
  if (v) k[pole] = v;
  else delete k[pole];
}

function pouzijRadek(karta: RozepsanaKarta, { nazev, parametry, hodnota }: Radek) {
  const k = karta.kontakt;
  const v = odescapuj(hodnota);
  switch (nazev) {
    case 'N': {
      const c = hodnota.split(/(?<!\\);/).map((x) => odescapuj(x).trim());
      k.prijmeni = c[0] ?? '';
      k.jmeno = c[1] ?? '';
      return;
    }
    case 'FN':
      karta.fn = v;
      return;
    case 'EMAIL':
      return pridejUdaj(k, 'email', stitekZTypu(parametry, 'jiny'), v.trim().replace(/^mailto:/i, ''));
    case 'TEL':
      return pridejUdaj(k, 'tel', stitekZTypu(parametry, 'mobil'), v.trim());
    case 'URL':
      return pridejUdaj(k, 'web', stitekZTypu(parametry, 'web'), v.trim());
    case 'ORG':
      return nastavPole(k, 'organizace', odescapuj(hodnota.split(/(?<!\\);/)[0] ?? ''));
    case 'TITLE':
      return nastavPole(k, 'pozice', v);
    case 'BDAY':
      return nastavPole(k, 'narozeniny', v);
    case 'NOTE':
      return nastavPole(k, 'poznamka', v);
    case 'CATEGORIES':
      for (const s of hodnota.split(/(?<!\\),/)) {
        const skupina = odescapuj(s).trim();
        if (skupina && !k.skupiny.includes(skupina)) k.skupiny.push(skupina);
      }
      return;
    case 'ADR': {
      const c = hodnota.split(/(?<!\\);/).map((x) => odescapuj(x).trim());
      const json = zapisAdresu({ ulice: c[2], mesto: c[3], psc: c[5], zeme: c[6] });
      if (json) pridejUdaj(k, 'adresa', stitekZTypu(parametry, 'domu'), json);
      return;
    }
    case 'X-KORVELIN-ICO':
      return pridejUdaj(k, 'ico', '', v.trim());
    case 'X-ABLABEL':
      return;
    default:
      if (nazev.startsWith('X-')) pridejUdaj(k, 'vlastni', nazev.slice(2).replace(/-/g, ' '), v);
  }
}

/** Every card that could be read; a malformed file gives fewer, possibly none. */
export function prectiVcard(text: string): Kontakt[] {
  const vysledek: Kontakt[] = [];
  let karta: RozepsanaKarta | null = null;
  for (const surovy of spojMekkeZlomy(rozvin(text).split(/\r\n|\n|\r/))) {
    const radek = surovy.trim();
    if (!radek) continue;
    const velky = radek.toUpperCase();
    if (velky === 'BEGIN:VCARD') {
      karta = { kontakt: { jmeno: '', prijmeni: '', udaje: [], skupiny: [] }, fn: null };
      continue;
    }
    if (!karta) continue;
    if (velky === 'END:VCARD') {
      const k = karta.kontakt;
      if (!k.jmeno && !k.prijmeni && karta.fn) Object.assign(k, rozdelJmeno(karta.fn));
      if (k.udaje.length || k.jmeno || k.prijmeni || k.organizace) vysledek.push(k);
      karta = null;
      continue;
    }
    const r = prectiRadek(radek);
    if (r) pouzijRadek(karta, r);
  }
  return vysledek;
}

const escapuj = (v: string) => v.replace(/[\\,;]/g, '\\$&').replace(/\r?\n/g, '\\n');

const TYPY: Record<string, string> = { mobil: 'CELL', prace: 'WORK', domu: 'HOME' };
const typStitku = (stitek: string) => TYPY[stitek] ?? 'INTERNET';

function nazevVlastnihoUdaje(stitek: string): string {
  const n = stitek.toUpperCase().replace(/[^A-Z0-9]+/g, '-').replace(/^-+|-+$/g, '');
  return `X-${n || 'UDAJ'}`;
}

function radekUdaje(u: Udaj): string | null {
  const h = u.hodnota.trim();
  if (!h) return null;
  switch (u.druh) {
    case 'email':
      return `EMAIL;TYPE=INTERNET,${typStitku(u.stitek)}:${escapuj(u.hodnota)}`;
    case 'tel':
      return `TEL;TYPE=${typStitku(u.stitek)}:${escapuj(u.hodnota)}`;
    case 'web':
      return `URL:${escapuj(u.hodnota)}`;
    case 'ico':
      return `X-KORVELIN-ICO:${escapuj(u.hodnota)}`;
    case 'adresa': {
      const a = prectiAdresu(u.hodnota);
      const c = [a.ulice, a.mesto, '', a.psc, a.zeme].map((x) => escapuj(x ?? ''));
      return `ADR;TYPE=${typStitku(u.stitek)}:;;${c.join(';')}`;
    }
    case 'vlastni':
      return `${nazevVlastnihoUdaje(u.stitek ?? '')}:${escapuj(u.hodnota)}`;
    default:
      return null;
  }
}

function zapisKartu(k: Kontakt): string[] {
  const r = ['BEGIN:VCARD', 'VERSION:3.0', `N:${escapuj(k.prijmeni ?? '')};${escapuj(k.jmeno ?? '')};;;`];
  const fn = [k.jmeno, k.prijmeni].map((x) => (x ?? '').trim()).filter(Boolean).join(' ') || k.organizace || '';
  r.push(`FN:${escapuj(fn)}`);
  if (k.organizace) r.push(`ORG:${escapuj(k.organizace)}`);
  if (k.pozice) r.push(`TITLE:${escapuj(k.pozice)}`);
  if (k.narozeniny) r.push(`BDAY:${escapuj(k.narozeniny)}`);
  for (const u of k.udaje ?? []) {
    const radek = radekUdaje(u);
    if (radek) r.push(radek);
  }
  if (k.poznamka) r.push(`NOTE:${escapuj(k.poznamka)}`);
  if (k.skupiny?.length) r.push(`CATEGORIES:${k.skupiny.map(escapuj).join(',')}`);
  r.push('END:VCARD');
  return r;
}

export function zapisVcard(kontakty: readonly Kontakt[]): string {
  if (!kontakty.length) return '';
  return kontakty.flatMap(zapisKartu).join('\r\n') + '\r\n';
}

/** The address book for export: sorted, custom details only where the user allowed it. */
export function vcardProVyvoz(kontakty: readonly Kontakt[]): string {
  const venku = seradKontakty(kontakty).map((k) => ({ ...k, udaje: (k.udaje ?? []).filter((u) => u.druh !== 'vlastni' || u.ven === true) }));
  return zapisVcard(venku);
}
