// When a snoozed message comes back: the offered times, their short form and the custom time.
import { LOKALY, jazyk, t } from './texty';

export type KlicOdlozeni = 'evening' | 'tomorrow' | 'weekend' | 'nextWeek';

export interface CasOdlozeni {
  key: KlicOdlozeni;
  at: Date;
}

function vHodinu(od: Date, dni: number, hodina: number): Date {
  const d = new Date(od.getFullYear(), od.getMonth(), od.getDate() + dni, hodina, 0, 0, 0);
  return d;
}

/** The presets still ahead of `now`, in order, without two at the same moment. */
export function casyOdlozeni(now: Date = new Date()): CasOdlozeni[] {
  const den = now.getDay();
  const kandidati: CasOdlozeni[] = [
    { key: 'evening', at: vHodinu(now, 0, 18) },
    { key: 'tomorrow', at: vHodinu(now, 1, 8) },
  ];
  if (den >= 1 && den <= 5) {
    let doSoboty = (6 - den + 7) % 7;
    if (doSoboty === 0 && now.getHours() >= 8) doSoboty = 7;
    kandidati.push({ key: 'weekend', at: vHodinu(now, doSoboty, 8) });
  }
  let doPondeli = (1 - den + 7) % 7;
  if (doPondeli === 0) doPondeli = 7;
  kandidati.push({ key: 'nextWeek', at: vHodinu(now, doPondeli, 8) });

  const vysledek: CasOdlozeni[] = [];
  for (const k of kandidati) {
    if (k.at.getTime() <= now.getTime()) continue;
    if (vysledek.some((v) => v.at.getTime() === k.at.getTime())) continue;
    vysledek.push(k);
  }
  return vysledek;
}

const dvojcifrne = (n: number) => String(n).padStart(2, '0');

/** Hours and minutes today; otherwise the short weekday, day and month before them. */
export function kratkyCas(at: Date, now: Date = new Date()): string {
  const lokal = LOKALY[jazyk()];
  const cas = new Intl.DateTimeFormat(lokal, { hour: '2-digit', minute: '2-digit', hour12: false }).format(at);
  const dnes = at.getFullYear() === now.getFullYear() && at.getMonth() === now.getMonth() && at.getDate() === now.getDate();
  if (dnes) return cas;
  const den = new Intl.DateTimeFormat(lokal, { weekday: 'short', day: 'numeric', month: 'numeric' }).format(at);
  return `${den} ${cas}`;
}

/** The value a date-and-time field starts with: year-month-day, T, hours:minutes, local time. */
export function hodnotaPole(at: Date): string {
  return `${at.getFullYear()}-${dvojcifrne(at.getMonth() + 1)}-${dvojcifrne(at.getDate())}T${dvojcifrne(at.getHours())}:${dvojcifrne(at.getMinutes())}`;
}

/** A date-and-time field's value read as local time; null for anything that is not one. */
export function prectiCas(hodnota: string): Date | null {
  const m = /^\s*(\d{1,6})-(\d{1,2})-(\d{1,2})(?:[T ](\d{1,2})?(?::(\d{1,2}))?(?::\d{1,2}(?:\.\d+)?)?)?\s*$/.exec(hodnota);
  if (!m) return null;
  const [r, mes, den] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const [h, min] = [Number(m[4] ?? 0), Number(m[5] ?? 0)];
  if (!r || !mes || !den || mes > 12 || den > 31 || h > 23 || min > 59) return null;
  const d = new Date(r, mes - 1, den, h, min, 0, 0);
  // 31 February would silently become March: such a date is refused rather than moved.
  if (d.getMonth() !== mes - 1 || d.getDate() !== den) return null;
  return d;
}

export type OdpovedCasu = { druh: 'zruseno' } | { druh: 'spatne' } | { druh: 'cas'; at: Date };

/** Judges what the custom prompt answered: cancelled, refused (not a time, or not in the future), or a time. */
export function posudVlastniCas(odpoved: string | null, now: Date = new Date()): OdpovedCasu {
  if (odpoved === null) return { druh: 'zruseno' };
  const at = prectiCas(odpoved);
  if (!at || at.getTime() <= now.getTime()) return { druh: 'spatne' };
  return { druh: 'cas', at };
}

/** The label of a preset in the snooze submenu. */
export function popisOdlozeni(c: CasOdlozeni, now: Date = new Date()): string {
  return `${t(`snooze.${c.key}`)} — ${kratkyCas(c.at, now)}`;
}
