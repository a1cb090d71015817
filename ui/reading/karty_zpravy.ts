// What the cards between a message's header and its attachments work out: the signature or
// encryption of the message, the reaction chips and quick buttons, and the invitation's time.
import type { Reakce } from '../core/klient/typy';

export interface ZabezpeceniZpravy {
  kind: 'smime' | 'pgp';
  signed: boolean;
  sealed: boolean;
  hiddenIndexes: number[];
}

const PODPISY: Record<string, 'smime' | 'pgp'> = {
  'application/pkcs7-signature': 'smime',
  'application/x-pkcs7-signature': 'smime',
  'application/pgp-signature': 'pgp',
};
const JMENA_PODPISU: Record<string, 'smime' | 'pgp'> = { 'smime.p7s': 'smime', 'signature.asc': 'pgp' };
const SIFRY: Record<string, 'smime' | 'pgp'> = {
  'application/pkcs7-mime': 'smime',
  'application/x-pkcs7-mime': 'smime',
  'application/pgp-encrypted': 'pgp',
};
const JMENA_SIFER: Record<string, 'smime' | 'pgp'> = { 'smime.p7m': 'smime', 'encrypted.asc': 'pgp', 'msg.asc': 'pgp' };

export function zjistiZabezpeceni(
  prilohy: readonly { index: number; filename?: string | null; contentType?: string | null }[],
  text: string | null | undefined,
): ZabezpeceniZpravy | null {
  let kind: 'smime' | 'pgp' | null = null;
  let signed = false;
  let sealed = false;
  const hiddenIndexes: number[] = [];
  for (const p of prilohy) {
    const typ = (p.contentType ?? '').split(';')[0].trim().toLowerCase();
    const jmeno = (p.filename ?? '').trim().toLowerCase();
    const podpis = PODPISY[typ] ?? JMENA_PODPISU[jmeno];
    if (podpis) {
      kind ??= podpis;
      signed = true;
      hiddenIndexes.push(p.index);
      continue;
    }
    const sifra = SIFRY[typ] ?? JMENA_SIFER[jmeno];
    if (sifra) {
      kind ??= sifra;
      sealed = true;
    }
  }
  const telo = text ?? '';
  if (telo.includes('-----BEGIN PGP SIGNED MESSAGE-----')) {
    kind ??= 'pgp';
    signed = true;
  }
  if (telo.includes('-----BEGIN PGP MESSAGE-----')) {
    kind ??= 'pgp';
    sealed = true;
  }
  if (!kind || (!signed && !sealed)) return null;
  return { kind, signed, sealed, hiddenIndexes };
}

export interface Cip {
  emoji: string;
  pocet: number;
  kdo: string[];
  moje: boolean;
}

/** Chips in the order each emoji first occurs, reactions taken by time. */
export function cipyReakci(reakce: readonly Reakce[], cekajici?: { emoji: string; ja: string } | null): Cip[] {
  const zdroj: Pick<Reakce, 'emoji' | 'from' | 'fromText' | 'mine'>[] = [...reakce].sort((a, b) => (a.ts ?? 0) - (b.ts ?? 0));
  const seznam = cekajici ? [...zdroj.filter((r) => !r.mine), { emoji: cekajici.emoji, from: cekajici.ja, fromText: cekajici.ja, mine: true }] : zdroj;
  const cipy = new Map<string, Cip>();
  for (const r of seznam) {
    for (const emoji of String(r.emoji ?? '').split(/\s+/).filter(Boolean)) {
      const c = cipy.get(emoji) ?? { emoji, pocet: 0, kdo: [], moje: false };
      c.pocet++;
      c.kdo.push(r.fromText || r.from);
      c.moje ||= r.mine === true;
      cipy.set(emoji, c);
    }
  }
  return [...cipy.values()];
}

export const VYCHOZI_REAKCE = ['👍', '❤️', '😄', '🎉', '🙏'];

/** The five quick buttons: most sent first, ties in the defaults' order, other counted ones after. */
export function rychleReakce(pocty: Readonly<Record<string, number>>): string[] {
  const vse = [...VYCHOZI_REAKCE, ...Object.keys(pocty).filter((e) => !VYCHOZI_REAKCE.includes(e))];
  return vse
    .map((emoji, poradi) => ({ emoji, poradi, n: pocty[emoji] ?? 0 }))
    .sort((a, b) => b.n - a.n || a.poradi - b.poradi)
    .slice(0, 5)
    .map((x) => x.emoji);
}

export interface TerminPozvanky {
  start?: string | number | null;
  end?: string | number | null;
  allDay?: boolean;
}

const DEN = 86_400_000;
const dve = (n: number) => String(n).padStart(2, '0');
const cas = (d: Date) => `${dve(d.getHours())}:${dve(d.getMinutes())}`;
const stejnyDen = (a: Date, b: Date) => a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

/** An all-day date as written, without a shift by the time zone. */
function datumDne(v: string | number): Date {
  if (typeof v === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(v)) {
    const [r, m, d] = v.split('-').map(Number);
    return new Date(r, m - 1, d);
  }
  return new Date(v);
}

/** The invitation's time; the end of an all-day event is exclusive. */
export function textTerminu(p: TerminPozvanky, lokal: string, celyDen: string): string {
  if (p.start === null || p.start === undefined || p.start === '') return '';
  const dlouhe = new Intl.DateTimeFormat(lokal, { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' });
  if (p.allDay) {
    const od = datumDne(p.start);
    const konec = p.end !== null && p.end !== undefined && p.end !== '' ? datumDne(p.end) : null;
    const posledni = konec ? new Date(konec.getFullYear(), konec.getMonth(), konec.getDate() - 1) : od;
    if (!konec || posledni.getTime() - od.getTime() < DEN / 2) return `${dlouhe.format(od)} (${celyDen})`;
    return `${dlouhe.format(od)} – ${dlouhe.format(posledni)}`;
  }
  const od = new Date(p.start);
  if (p.end === null || p.end === undefined || p.end === '') return `${dlouhe.format(od)}, ${cas(od)}`;
  const konec = new Date(p.end);
  if (stejnyDen(od, konec)) return `${dlouhe.format(od)}, ${cas(od)}–${cas(konec)}`;
  return `${dlouhe.format(od)} ${cas(od)} – ${dlouhe.format(konec)} ${cas(konec)}`;
}

/** The text key of an attendee's answer. */
export function klicOdpovedi(status: string | null | undefined): string {
  switch (String(status ?? '').toUpperCase()) {
    case 'ACCEPTED':
      return 'invite.statusAccepted';
    case 'DECLINED':
      return 'invite.statusDeclined';
    case 'TENTATIVE':
      return 'invite.statusTentative';
    default:
      return 'invite.statusNone';
  }
}

/** The organizer as the name with the e-mail in parentheses, or the e-mail alone. */
export function popisOrganizatora(o: { name?: string | null; email?: string | null } | null | undefined): string {
  const email = (o?.email ?? '').trim();
  const jmeno = (o?.name ?? '').trim();
  return jmeno && jmeno !== email ? (email ? `${jmeno} (${email})` : jmeno) : email;
}

/** Whether the message's date lies after the certificate's end, both readable as dates. */
export function jePoPlatnosti(datumZpravy: string | number | null | undefined, platnostDo: string | number | null | undefined): boolean {
  if (datumZpravy === null || datumZpravy === undefined || platnostDo === null || platnostDo === undefined) return false;
  const a = new Date(datumZpravy).getTime();
  const b = new Date(platnostDo).getTime();
  return Number.isFinite(a) && Number.isFinite(b) && a > b;
}
