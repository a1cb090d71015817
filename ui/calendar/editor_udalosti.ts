// The event editor's form: its defaults, the time rules, guests and the repeat fields turned into
// the event the engine stores.
import { ctiPravidlo, zapisPravidlo, type Frekvence, type Host, type Udalost } from './kalendar';

export interface Formular {
  id?: string | number;
  summary: string;
  date: string;
  from: string;
  to: string;
  allDay: boolean;
  location: string;
  note: string;
  guests: string;
  account: string;
  remind: string;
  opakovani: '' | Frekvence;
  poKolika: string;
  opakDo: string;
}

export const PRIPOMINKY = ['', '0', '5', '10', '30', '60', '1440'] as const;
export const VYCHOZI_TRVANI = 60;
const NAHRADNI_TRVANI = 30;

const dve = (n: number) => String(n).padStart(2, '0');

export function datumText(d: Date | number): string {
  const x = new Date(d);
  return `${x.getFullYear()}-${dve(x.getMonth() + 1)}-${dve(x.getDate())}`;
}

/** Minutes after midnight of an "H:MM"/"HH:MM" text, or null when it is not a valid time. */
export function minutyCasu(s: string): number | null {
  const m = /^(\d{1,2}):(\d{2})$/.exec(s.trim());
  if (!m) return null;
  const h = Number(m[1]);
  const min = Number(m[2]);
  return h <= 23 && min <= 59 ? h * 60 + min : null;
}

export function textCasu(minuty: number): string {
  const m = Math.min(1439, Math.max(0, Math.round(minuty)));
  return `${dve(Math.floor(m / 60))}:${dve(m % 60)}`;
}

export function novyFormular(den: Date, ucty: { id: string }[]): Formular {
  return {
    summary: '',
    date: datumText(den),
    from: '09:00',
    to: '10:00',
    allDay: false,
    location: '',
    note: '',
    guests: '',
    account: ucty[0]?.id ?? '',
    remind: '10',
    opakovani: '',
    poKolika: '1',
    opakDo: '',
  };
}

const hmText = (ms: number) => {
  const d = new Date(ms);
  return `${dve(d.getHours())}:${dve(d.getMinutes())}`;
};

export function formularZUdalosti(u: Udalost, ucty: { id: string }[]): Formular {
  const casovana = !u.allDay && u.end != null;
  const p = ctiPravidlo(u.rrule);
  return {
    id: u.id,
    summary: u.summary ?? '',
    date: datumText(u.start),
    from: u.allDay ? '09:00' : hmText(u.start),
    to: casovana ? hmText(u.end as number) : '10:00',
    allDay: !!u.allDay,
    location: u.location ?? '',
    note: u.description ?? '',
    guests: (u.attendees ?? []).map((h) => (h.name ? `${h.name} <${h.email}>` : h.email)).join(', '),
    account: u.account || ucty[0]?.id || '',
    remind: u.remindMin == null ? '' : String(u.remindMin),
    opakovani: p?.freq ?? '',
    poKolika: String(p?.interval ?? 1),
    opakDo: p?.until != null ? datumText(p.until) : '',
  };
}

/** The duration the end follows when the start moves, taken from the opened times. */
export function trvaniFormulare(f: Formular): number | null {
  const od = minutyCasu(f.from);
  const doCasu = minutyCasu(f.to);
  return od != null && doCasu != null && doCasu > od ? doCasu - od : null;
}

/** A new start moves the end by the remembered duration; an invalid start leaves it. */
export function poZmeneZacatku(f: Formular, trvani: number | null): string {
  const od = minutyCasu(f.from);
  return od == null ? f.to : textCasu(od + (trvani ?? NAHRADNI_TRVANI));
}

/** The duration to remember after the end was typed, or the old one when the end is not after the start. */
export function poZmeneKonce(f: Formular, trvani: number | null): number | null {
  return trvaniFormulare(f) ?? trvani;
}

/** An end not after the start becomes start + 30 minutes. */
export function opravenyKonec(f: Formular): string {
  const od = minutyCasu(f.from);
  if (od == null) return f.to;
  const doCasu = minutyCasu(f.to);
  return doCasu != null && doCasu > od ? f.to : textCasu(od + NAHRADNI_TRVANI);
}

/** Whether closing the editor would throw away something the user typed. */
export function jeRozpracovany(f: Formular): boolean {
  const v = novyFormular(new Date(), []);
  return (
    [f.summary, f.location, f.note, f.guests].some((s) => s.trim() !== '') ||
    f.from !== v.from ||
    f.to !== v.to ||
    f.allDay !== v.allDay ||
    f.remind !== v.remind
  );
}

/** "Name <address>" or a bare address, comma separated; parts without "@" are dropped. */
export function hosteZTextu(text: string): Host[] {
  const hoste: Host[] = [];
  for (const cast of text.split(',')) {
    const s = cast.trim();
    const m = /^(.*?)\s*<([^<>]+)>$/.exec(s);
    const email = (m ? m[2] : s).trim();
    if (!email.includes('@')) continue;
    const name = m ? m[1].trim().replace(/^"(.*)"$/, '$1') : '';
    hoste.push(name ? { email, name } : { email });
  }
  return hoste;
}

function vDatum(datum: string, minuty: number): number {
  const [r, m, d] = datum.split('-').map(Number);
  return new Date(r, m - 1, d, 0, minuty).getTime();
}

export function jeDatum(datum: string): boolean {
  return /^\d{4}-\d{2}-\d{2}$/.test(datum) && Number.isFinite(vDatum(datum, 0));
}

/** The event to save; timed events must have had their end corrected first. */
export function udalostZFormulare(f: Formular): Udalost & { attendees: Host[] } {
  const pulnoc = vDatum(f.date, 0);
  const start = f.allDay ? pulnoc : vDatum(f.date, minutyCasu(f.from) ?? 0);
  const end = f.allDay ? pulnoc + 86_400_000 : vDatum(f.date, minutyCasu(f.to) ?? 0);
  const hoste = hosteZTextu(f.guests);
  const interval = Math.max(1, Number.parseInt(f.poKolika, 10) || 1);
  const doKdy = f.opakDo && jeDatum(f.opakDo) ? vDatum(f.opakDo, 23 * 60 + 59) : null;
  const location = f.location.trim();
  const description = f.note.trim();
  return {
    ...(f.id != null ? { id: f.id } : {}),
    summary: f.summary.trim(),
    ...(location ? { location } : {}),
    ...(description ? { description } : {}),
    start,
    end,
    allDay: f.allDay,
    remindMin: f.remind === '' ? null : Number(f.remind),
    attendees: hoste,
    ...(hoste.length ? { account: f.account } : {}),
    rrule: f.opakovani ? zapisPravidlo(f.opakovani, interval, doKdy) : null,
  } as Udalost & { attendees: Host[] };
}

export const ZAKLAD_SCHUZKY = 'https://meet.jit.si/';
const DOMENA_SCHUZKY = 'meet.jit.si';
const PRIDAVNA = ['modra', 'zelena', 'zluta', 'cervena', 'bila', 'cerna', 'seda', 'rychla', 'ticha', 'jasna', 'mala', 'velka', 'chytra', 'klidna', 'vesela', 'silna'];
const PODSTATNA = ['liska', 'sova', 'vydra', 'jezek', 'ryba', 'kotva', 'veza', 'reka', 'hora', 'louka', 'jehla', 'vlna', 'hvezda', 'lampa', 'kniha', 'cesta'];
const ABECEDA = 'abcdefghijkmnpqrstuvwxyz23456789';

function nahodne(): number[] {
  const v = new Uint32Array(8);
  if (globalThis.crypto?.getRandomValues) globalThis.crypto.getRandomValues(v);
  else for (let i = 0; i < 8; i++) v[i] = Math.floor(Math.random() * 4_294_967_295);
  return [...v];
}

export function odkazSchuzky(hodnoty: number[] = nahodne()): string {
  const kod = Array.from({ length: 6 }, (_, i) => ABECEDA[hodnoty[i + 2] % 32]).join('');
  return `${ZAKLAD_SCHUZKY}korvelin-${PRIDAVNA[hodnoty[0] % 16]}-${PODSTATNA[hodnoty[1] % 16]}-${kod}`;
}

const UZ_MA_ODKAZ = new RegExp(`(?:^|//|\\.)${DOMENA_SCHUZKY.replaceAll('.', '\\.')}`, 'i');

export function maOdkazSchuzky(misto: string): boolean {
  return UZ_MA_ODKAZ.test(misto.trim());
}

export function mistoSOdkazem(misto: string, odkaz = odkazSchuzky()): string {
  const m = misto.trim();
  return m ? `${m} · ${odkaz}` : odkaz;
}
