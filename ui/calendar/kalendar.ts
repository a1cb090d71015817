// Date arithmetic of the calendar grids, the day lists and the repeat rules. Everything runs in the
// computer's local time zone; weeks start on Monday.

export const DEN_MS = 86_400_000;
export const VYSKA_HODINY = 42;
export const NEJMENSI_VYSKA = 18;

export interface Host {
  email: string;
  name?: string;
}

export interface Udalost {
  id: string | number;
  occurrence?: string | number;
  summary?: string;
  location?: string;
  description?: string;
  start: number;
  end?: number | null;
  allDay?: boolean;
  remindMin?: number | null;
  attendees?: Host[];
  account?: string;
  rrule?: string | null;
  recurring?: boolean;
  source?: 'local' | 'invite' | string;
  cancelled?: boolean;
  organizer?: string | { email?: string; name?: string };
  myStatus?: string;
  msgFolder?: string;
  msgUid?: number;
}

export type Frekvence = 'DAILY' | 'WEEKLY' | 'MONTHLY' | 'YEARLY';

export interface Pravidlo {
  freq: Frekvence;
  interval: number;
  byDay: string[];
  count: number | null;
  /** Epoch milliseconds of the last allowed start, or null for no end. */
  until: number | null;
}

export const klicUdalosti = (u: Pick<Udalost, 'id' | 'occurrence' | 'start'>): string => `${u.id}-${u.occurrence ?? u.start}`;

export function pulnoc(d: Date | number): Date {
  const x = new Date(d);
  return new Date(x.getFullYear(), x.getMonth(), x.getDate());
}

/** Calendar days, not 24-hour steps: a DST change keeps every day at midnight. */
export function pridejDny(d: Date, n: number): Date {
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() + n);
}

export function stejnyDen(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** Monday on or before the day. */
export function zacatekTydne(d: Date): Date {
  const p = pulnoc(d);
  return pridejDny(p, -((p.getDay() + 6) % 7));
}

export type Pohled = 'mesic' | 'tyden';

/** The shown days: whole weeks around the month, or the date's Monday-to-Sunday week. */
export function dnyPohledu(pohled: Pohled, datum: Date): Date[] {
  const od = pohled === 'tyden' ? zacatekTydne(datum) : zacatekTydne(new Date(datum.getFullYear(), datum.getMonth(), 1));
  const posledni = new Date(datum.getFullYear(), datum.getMonth() + 1, 0);
  const pocet = pohled === 'tyden' ? 7 : Math.round((pridejDny(zacatekTydne(posledni), 7).getTime() - od.getTime()) / DEN_MS);
  return Array.from({ length: pocet }, (_, i) => pridejDny(od, i));
}

/** The request range for the shown days: first midnight to the midnight after the last day. */
export function rozsah(dny: Date[]): { from: number; to: number } {
  return { from: dny[0].getTime(), to: pridejDny(dny[dny.length - 1], 1).getTime() };
}

/** Previous/next step: one month, or seven days. */
export function posun(pohled: Pohled, datum: Date, smer: 1 | -1): Date {
  if (pohled === 'tyden') return pridejDny(datum, 7 * smer);
  return new Date(datum.getFullYear(), datum.getMonth() + smer, 1);
}

export function efektivniKonec(u: Udalost): number {
  if (u.end == null) return u.start;
  return u.allDay ? u.end - 1 : u.end;
}

export function patriKeDni(u: Udalost, den: Date): boolean {
  const od = pulnoc(den).getTime();
  const dalsi = pridejDny(pulnoc(den), 1).getTime();
  return u.start < dalsi && Math.max(efektivniKonec(u), u.start) >= od;
}

export function udalostiDne(udalosti: Udalost[], den: Date): Udalost[] {
  return udalosti
    .filter((u) => patriKeDni(u, den))
    .sort((a, b) => Number(!!b.allDay) - Number(!!a.allDay) || a.start - b.start);
}

/** Where a timed event sits in a day column of the week grid, in pixels. */
export function umisteni(u: Udalost, den: Date): { top: number; height: number } {
  const od = pulnoc(den).getTime();
  const posledniMs = pridejDny(pulnoc(den), 1).getTime() - 1;
  const zacatek = Math.max(u.start, od);
  const konec = Math.min(efektivniKonec(u), posledniMs);
  return {
    top: ((zacatek - od) / 60_000 / 60) * VYSKA_HODINY,
    height: Math.max(NEJMENSI_VYSKA, ((konec - zacatek) / 3_600_000) * VYSKA_HODINY),
  };
}

const DNY_TYDNE = new Set(['SU', 'MO', 'TU', 'WE', 'TH', 'FR', 'SA']);
const FREKVENCE = new Set<string>(['DAILY', 'WEEKLY', 'MONTHLY', 'YEARLY']);

function ctiUntil(s: string): number | null {
  const m = /^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2})(Z)?)?$/.exec(s);
  if (!m) return null;
  const [r, mes, d, h, min, sek] = [1, 2, 3, 4, 5, 6].map((i) => Number(m[i] ?? 0));
  const ms = m[7] ? Date.UTC(r, mes - 1, d, h, min, sek) : new Date(r, mes - 1, d, h, min, sek).getTime();
  return Number.isFinite(ms) ? ms : null;
}

/** Reads the repeat-rule subset the calendar understands; null when the rule is unreadable. */
export function ctiPravidlo(text: string | null | undefined): Pravidlo | null {
  if (!text) return null;
  const casti = new Map<string, string>();
  for (const par of text.trim().replace(/^rrule:/i, '').split(';')) {
    const i = par.indexOf('=');
    if (i > 0) casti.set(par.slice(0, i).trim().toUpperCase(), par.slice(i + 1).trim());
  }
  const freq = (casti.get('FREQ') ?? '').toUpperCase();
  if (!FREKVENCE.has(freq)) return null;
  const interval = Number.parseInt(casti.get('INTERVAL') ?? '', 10);
  const count = Number.parseInt(casti.get('COUNT') ?? '', 10);
  const byDay = (casti.get('BYDAY') ?? '')
    .split(',')
    .map((s) => s.trim().slice(-2).toUpperCase())
    .filter((s) => DNY_TYDNE.has(s));
  return {
    freq: freq as Frekvence,
    interval: Number.isFinite(interval) && interval >= 1 ? interval : 1,
    byDay,
    count: Number.isFinite(count) && count >= 1 ? count : null,
    until: ctiUntil(casti.get('UNTIL') ?? ''),
  };
}

const dve = (n: number) => String(n).padStart(2, '0');

/** The rule the editor writes: frequency, interval above 1, and the end as a UTC stamp. */
export function zapisPravidlo(freq: Frekvence, interval: number, until: number | null): string {
  const casti = [`FREQ=${freq}`];
  if (interval > 1) casti.push(`INTERVAL=${Math.floor(interval)}`);
  if (until != null) {
    const d = new Date(until);
    casti.push(
      `UNTIL=${d.getUTCFullYear()}${dve(d.getUTCMonth() + 1)}${dve(d.getUTCDate())}T${dve(d.getUTCHours())}${dve(d.getUTCMinutes())}${dve(d.getUTCSeconds())}Z`,
    );
  }
  return casti.join(';');
}

/** Text keys and values of an event's repeat line, or null when it does not repeat. */
export function radekOpakovani(u: Pick<Udalost, 'rrule' | 'recurring'>): { klic: string; n?: number; until?: number } | null {
  if (!u.rrule) return u.recurring ? { klic: 'invite.recurring' } : null;
  const p = ctiPravidlo(u.rrule);
  if (!p) return { klic: 'invite.recurring' };
  const klic =
    p.interval > 1 ? 'cal.repeatEveryN' : { DAILY: 'cal.repeatDaily', WEEKLY: 'cal.repeatWeekly', MONTHLY: 'cal.repeatMonthly', YEARLY: 'cal.repeatYearly' }[p.freq];
  return { klic, ...(p.interval > 1 ? { n: p.interval } : {}), ...(p.until != null ? { until: p.until } : {}) };
}

/** Text key and value for a reminder offset in minutes. */
export function textPripominky(min: number | null | undefined): { klic: string; n?: number } {
  if (min == null) return { klic: 'cal.remindNever' };
  if (min === 0) return { klic: 'cal.remindAtStart' };
  if (min === 1440) return { klic: 'cal.remindDay' };
  if (min < 60) return { klic: 'cal.remindMin', n: min };
  return { klic: 'cal.remindHour', n: min / 60 };
}

/** Splits a plain text into text and web-address pieces so addresses can be shown as links. */
export function castiSOdkazy(text: string): { text: string; odkaz?: string }[] {
  const casti: { text: string; odkaz?: string }[] = [];
  let posledni = 0;
  for (const m of text.matchAll(/\b(?:https?:\/\/|www\.)[^\s<>"]+/gi)) {
    const adresa = m[0].replace(/[.,;:!?)\]]+$/, '');
    if (m.index > posledni) casti.push({ text: text.slice(posledni, m.index) });
    casti.push({ text: adresa, odkaz: /^www\./i.test(adresa) ? `https://${adresa}` : adresa });
    posledni = m.index + adresa.length;
  }
  if (posledni < text.length) casti.push({ text: text.slice(posledni) });
  return casti;
}
