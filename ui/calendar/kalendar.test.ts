import { describe, expect, it } from 'vitest';
import { castiSOdkazy, ctiPravidlo, dnyPohledu, radekOpakovani, rozsah, textPripominky, udalostiDne, umisteni, zapisPravidlo, type Udalost } from './kalendar';

const den = (r: number, m: number, d: number, h = 0, min = 0) => new Date(r, m - 1, d, h, min);
const ud = (id: number, start: Date, end: Date | null, dalsi: Partial<Udalost> = {}): Udalost => ({
  id,
  start: start.getTime(),
  ...(end ? { end: end.getTime() } : {}),
  ...dalsi,
});

describe('shown days', () => {
  it.each([
    // March 2026 starts on a Sunday: six whole weeks.
    ['mesic', den(2026, 3, 15), den(2026, 2, 23), den(2026, 4, 5), 42],
    // February 2027 starts on a Monday and ends on a Sunday: exactly four weeks.
    ['mesic', den(2027, 2, 10), den(2027, 2, 1), den(2027, 2, 28), 28],
    ['tyden', den(2026, 3, 1), den(2026, 2, 23), den(2026, 3, 1), 7],
    // Across the autumn clock change every day still starts at midnight.
    ['tyden', den(2026, 10, 28), den(2026, 10, 26), den(2026, 11, 1), 7],
  ] as const)('%s around %s', (pohled, datum, prvni, posledni, pocet) => {
    const dny = dnyPohledu(pohled, datum);
    expect(dny).toHaveLength(pocet);
    expect(dny[0]).toEqual(prvni);
    expect(dny[dny.length - 1]).toEqual(posledni);
    expect(dny.every((d) => d.getHours() === 0)).toBe(true);
    expect(rozsah(dny)).toEqual({ from: prvni.getTime(), to: new Date(posledni.getFullYear(), posledni.getMonth(), posledni.getDate() + 1).getTime() });
  });
});

describe('events of a day', () => {
  const pozdni = ud(1, den(2026, 3, 10, 23, 30), den(2026, 3, 11, 1, 0));
  const celodenni = ud(2, den(2026, 3, 11), den(2026, 3, 12), { allDay: true });
  const ranni = ud(3, den(2026, 3, 11, 8), null);
  const naPulnoc = ud(4, den(2026, 3, 10, 22), den(2026, 3, 11, 0, 0));

  it('lists an event crossing midnight on both days, all-day first', () => {
    expect(udalostiDne([ranni, pozdni, celodenni, naPulnoc], den(2026, 3, 10)).map((u) => u.id)).toEqual([4, 1]);
    // An event ending exactly at midnight still touches the next day; an all-day end is exclusive.
    expect(udalostiDne([ranni, pozdni, celodenni, naPulnoc], den(2026, 3, 11)).map((u) => u.id)).toEqual([2, 4, 1, 3]);
    expect(udalostiDne([celodenni], den(2026, 3, 12))).toEqual([]);
  });

  it('a backwards end still shows the event on its start day', () => {
    expect(udalostiDne([ud(5, den(2026, 3, 10, 12), den(2026, 3, 9, 12))], den(2026, 3, 10))).toHaveLength(1);
  });

  it.each([
    ['first part of 23:30–01:00', pozdni, den(2026, 3, 10), 23.5 * 42, 21],
    ['second part of 23:30–01:00', pozdni, den(2026, 3, 11), 0, 42],
    ['a 10-minute event keeps the smallest height', ud(6, den(2026, 3, 10, 9), den(2026, 3, 10, 9, 10)), den(2026, 3, 10), 9 * 42, 18],
    ['no end', ranni, den(2026, 3, 11), 8 * 42, 18],
  ])('week grid: %s', (_, u, d, top, height) => {
    const m = umisteni(u, d);
    expect(m.top).toBeCloseTo(top, 5);
    expect(m.height).toBeCloseTo(height, 1);
  });
});

describe('repeat rules', () => {
  it.each([
    ['RRULE:FREQ=WEEKLY;INTERVAL=2;UNTIL=20261231T000000Z', { freq: 'WEEKLY', interval: 2, until: Date.UTC(2026, 11, 31) }],
    ['rrule:freq=daily;interval=x;count=0', { freq: 'DAILY', interval: 1, count: null, until: null }],
    ['FREQ=MONTHLY;BYDAY=1MO,-1FR,XX;COUNT=3;UNTIL=2026-12-31', { freq: 'MONTHLY', byDay: ['MO', 'FR'], count: 3, until: null }],
    ['FREQ=YEARLY;UNTIL=20261231', { until: den(2026, 12, 31).getTime() }],
    ['FREQ=DAILY;UNTIL=20261231T120000', { until: den(2026, 12, 31, 12).getTime() }],
  ])('reads %s', (text, cekane) => {
    expect(ctiPravidlo(text)).toMatchObject(cekane);
  });

  it.each(['FREQ=HOURLY', 'INTERVAL=2', '', 'nonsense'])('%j is unreadable', (text) => {
    expect(ctiPravidlo(text)).toBeNull();
  });

  it('the editor writes what it reads back, without the prefix', () => {
    const doKonce = den(2026, 12, 31, 23, 59).getTime();
    const zapsane = zapisPravidlo('WEEKLY', 2, doKonce);
    expect(zapsane).toMatch(/^FREQ=WEEKLY;INTERVAL=2;UNTIL=\d{8}T\d{6}Z$/);
    expect(ctiPravidlo(zapsane)).toMatchObject({ freq: 'WEEKLY', interval: 2, until: doKonce });
    expect(zapisPravidlo('DAILY', 1, null)).toBe('FREQ=DAILY');
  });

  it.each([
    [{ rrule: 'FREQ=HOURLY' }, { klic: 'invite.recurring' }],
    [{ recurring: true }, { klic: 'invite.recurring' }],
    [{}, null],
    [{ rrule: 'RRULE:FREQ=WEEKLY;INTERVAL=2;UNTIL=20261231T000000Z' }, { klic: 'cal.repeatEveryN', n: 2, until: Date.UTC(2026, 11, 31) }],
    [{ rrule: 'FREQ=YEARLY' }, { klic: 'cal.repeatYearly' }],
  ])('repeat line of %j', (u, cekane) => {
    expect(radekOpakovani(u)).toEqual(cekane);
  });
});

it.each([
  [null, { klic: 'cal.remindNever' }],
  [0, { klic: 'cal.remindAtStart' }],
  [10, { klic: 'cal.remindMin', n: 10 }],
  [120, { klic: 'cal.remindHour', n: 2 }],
  [1440, { klic: 'cal.remindDay' }],
])('reminder %s', (min, cekane) => {
  expect(textPripominky(min)).toEqual(cekane);
});

it('turns web addresses in a location into links, leaving trailing punctuation as text', () => {
  expect(castiSOdkazy('Room 4 · https://meet.example.org/abc, or www.example.cz.')).toEqual([
    { text: 'Room 4 · ' },
    { text: 'https://meet.example.org/abc', odkaz: 'https://meet.example.org/abc' },
    { text: ', or ' },
    { text: 'www.example.cz', odkaz: 'https://www.example.cz' },
    { text: '.' },
  ]);
});
