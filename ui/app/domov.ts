import { t, type KlicTextu } from '../look/texty';
import type { UdalostKalendare } from '../core/klient/kalendar';

// The home page's texts that depend on the clock.

/** Before 9:00 a morning greeting, before 18:00 a plain one, else an evening one. */
export function klicPozdravu(ted: Date): KlicTextu {
  const h = ted.getHours();
  if (h < 9) return 'home.morning';
  if (h < 18) return 'home.day';
  return 'home.evening';
}

const stejnyDen = (a: Date, b: Date) => a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

/** "Today 09:30", "Tue 4. 3. 14:00"; an all-day event without the time. */
export function casUdalosti(u: Pick<UdalostKalendare, 'start' | 'allDay'>, ted: Date, lokal: string): string {
  const d = new Date(typeof u.start === 'number' ? u.start : Date.parse(String(u.start ?? '')));
  if (Number.isNaN(d.getTime())) return '';
  const den = stejnyDen(d, ted) ? t('home.todayWord') : d.toLocaleDateString(lokal, { weekday: 'short', day: 'numeric', month: 'numeric' });
  if (u.allDay) return den;
  return `${den} ${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

/** A repeated event's rows differ by occurrence. */
export const klicUdalosti = (u: UdalostKalendare) => (u.occurrence != null ? `${u.id}-${u.occurrence}` : String(u.start));

/** The new-contact action is a split button only where company look-ups by ID exist. */
export const rozdelenyKontakt = (jazyk: string) => jazyk === 'cs' || jazyk === 'uk' || jazyk === 'sk';
