// Dates and times of the calendar written in the interface language.
import { LOKALY, jazyk, t, tVolne } from '../look/texty';
import { efektivniKonec, radekOpakovani, textPripominky, type Udalost } from './kalendar';

const lokal = () => LOKALY[jazyk()];

export function cas(ms: number): string {
  return new Date(ms).toLocaleTimeString(lokal(), { hour: '2-digit', minute: '2-digit', hour12: false });
}

export function dlouheDatum(d: Date | number): string {
  return new Date(d).toLocaleDateString(lokal(), { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' });
}

export function kratkeDatum(d: Date | number): string {
  return new Date(d).toLocaleDateString(lokal());
}

export function kratkyDenTydne(d: Date): string {
  return d.toLocaleDateString(lokal(), { weekday: 'short' });
}

/** Month view: "March 2026"; week view: "23 Feb – 1 Mar 2026". */
export function titulek(pohled: 'mesic' | 'tyden', datum: Date, dny: Date[]): string {
  if (pohled === 'mesic') return datum.toLocaleDateString(lokal(), { month: 'long', year: 'numeric' });
  const prvni = dny[0].toLocaleDateString(lokal(), { day: 'numeric', month: 'short' });
  const posledni = dny[dny.length - 1].toLocaleDateString(lokal(), { day: 'numeric', month: 'short', year: 'numeric' });
  return `${prvni} – ${posledni}`;
}

export function textCasu(u: Udalost): string {
  if (u.allDay) return t('cal.allDay');
  return u.end != null ? `${cas(u.start)} – ${cas(efektivniKonec(u))}` : cas(u.start);
}

export function textOpakovani(u: Udalost): string | null {
  const r = radekOpakovani(u);
  if (!r) return null;
  const hlavni = tVolne(r.klic, r.n != null ? { n: r.n } : undefined);
  return r.until != null ? `${hlavni} · ${t('cal.repeatTo', { date: kratkeDatum(r.until) })}` : hlavni;
}

export function textPripominkyUdalosti(min: number | null | undefined): string {
  const r = textPripominky(min);
  return tVolne(r.klic, r.n != null ? { n: r.n } : undefined);
}

/** Guests shown by name, else by address. */
export function textHosti(u: Udalost): string {
  return (u.attendees ?? []).map((h) => h.name || h.email).join(', ');
}
