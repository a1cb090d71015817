import { describe, expect, it } from 'vitest';
import { ctiPravidlo } from './kalendar';
import {
  formularZUdalosti,
  hosteZTextu,
  jeRozpracovany,
  maOdkazSchuzky,
  minutyCasu,
  mistoSOdkazem,
  novyFormular,
  odkazSchuzky,
  opravenyKonec,
  poZmeneKonce,
  poZmeneZacatku,
  textCasu,
  udalostZFormulare,
  type Formular,
} from './editor_udalosti';

const form = (zmeny: Partial<Formular> = {}): Formular => ({ ...novyFormular(new Date(2026, 2, 10), [{ id: 'a' }, { id: 'b' }]), ...zmeny });

describe('times', () => {
  it.each([
    ['9:05', 545],
    ['23:59', 1439],
    ['24:00', null],
    ['12:60', null],
    ['123:00', null],
    ['9.30', null],
    ['', null],
  ])('%j is %s minutes', (s, m) => expect(minutyCasu(s)).toBe(m));

  it('formatting clamps to the day', () => {
    expect([textCasu(-5), textCasu(1500), textCasu(585)]).toEqual(['00:00', '23:59', '09:45']);
  });

  it.each([
    ['a new start carries the remembered duration', { from: '13:15' }, 90, '14:45'],
    ['no remembered duration means half an hour', { from: '13:15' }, null, '13:45'],
    ['an invalid start keeps the end', { from: '13:', to: '10:00' }, 90, '10:00'],
    ['near midnight the end stops at 23:59', { from: '23:45' }, 60, '23:59'],
  ])('%s', (_, zmeny, trvani, konec) => expect(poZmeneZacatku(form(zmeny), trvani)).toBe(konec));

  it('an end before the start is corrected on leaving the field and not remembered', () => {
    const f = form({ from: '09:00', to: '08:00' });
    expect(poZmeneKonce(f, 60)).toBe(60);
    expect(opravenyKonec(f)).toBe('09:30');
    expect(opravenyKonec(form({ from: '09:00', to: '09:00' }))).toBe('09:30');
    expect(poZmeneKonce(form({ from: '09:00', to: '11:00' }), 60)).toBe(120);
  });
});

describe('guests', () => {
  it('keeps names and drops parts without an address', () => {
    expect(hosteZTextu('Jana Nováková <jana@example.cz>, nobody, "Petr K" <petr@example.cz>,  eva@example.cz ,')).toEqual([
      { email: 'jana@example.cz', name: 'Jana Nováková' },
      { email: 'petr@example.cz', name: 'Petr K' },
      { email: 'eva@example.cz' },
    ]);
  });
});

describe('the event saved from the form', () => {
  it('a timed weekly event with guests', () => {
    const u = udalostZFormulare(
      form({ summary: '  Porada ', from: '13:15', to: '14:45', guests: 'Jana <jana@example.cz>, nikdo', account: 'b', opakovani: 'WEEKLY', poKolika: '2', opakDo: '2026-12-31', remind: '' }),
    );
    expect(u).toMatchObject({ summary: 'Porada', start: new Date(2026, 2, 10, 13, 15).getTime(), end: new Date(2026, 2, 10, 14, 45).getTime(), remindMin: null, account: 'b' });
    expect(u.attendees).toEqual([{ email: 'jana@example.cz', name: 'Jana' }]);
    expect(u).not.toHaveProperty('location');
    expect(u.rrule).not.toMatch(/^RRULE:/);
    expect(ctiPravidlo(u.rrule)).toMatchObject({ freq: 'WEEKLY', interval: 2, until: new Date(2026, 11, 31, 23, 59).getTime() });
  });

  it('an all-day event ends at the next midnight; no guests send no account', () => {
    const u = udalostZFormulare(form({ summary: 'Dovolená', allDay: true, opakovani: 'DAILY', poKolika: 'x' }));
    expect(u.end! - u.start).toBe(86_400_000);
    expect(u.rrule).toBe('FREQ=DAILY');
    expect(u).not.toHaveProperty('account');
    expect(u.remindMin).toBe(10);
  });

  it('an opened event gives the form back', () => {
    const puvodni = udalostZFormulare(form({ summary: 'X', guests: 'Jana <jana@example.cz>', account: 'b', opakovani: 'MONTHLY', opakDo: '2026-06-30', remind: '30' }));
    const f = formularZUdalosti({ ...puvodni, id: 7 }, [{ id: 'a' }]);
    expect(f).toMatchObject({ id: 7, date: '2026-03-10', from: '09:00', to: '10:00', guests: 'Jana <jana@example.cz>', account: 'b', remind: '30', opakovani: 'MONTHLY', poKolika: '1', opakDo: '2026-06-30' });
  });
});

it.each([
  [{}, false],
  [{ summary: ' ' }, false],
  [{ guests: 'a@b.cz' }, true],
  [{ to: '11:00' }, true],
  [{ remind: '' }, true],
  [{ account: 'b', date: '2027-01-01' }, false],
])('started work %j → %s', (zmeny, ano) => expect(jeRozpracovany(form(zmeny))).toBe(ano));

describe('meeting-room link', () => {
  it('is built from the random values', () => {
    expect(odkazSchuzky([1, 2 + 16, 0, 1, 31, 32, 10, 9])).toBe('https://meet.jit.si/korvelin-zelena-vydra-ab9akj');
    expect(odkazSchuzky()).toMatch(/^https:\/\/meet\.jit\.si\/korvelin-[a-z]+-[a-z]+-[a-km-np-z2-9]{6}$/);
  });

  it.each([
    ['https://meet.jit.si/x', true],
    ['meet.jit.si/x', true],
    ['Room · https://www.meet.jit.si/x', true],
    ['notmeet.jit.si', false],
    ['Room 4', false],
  ])('%j holds a link: %s', (misto, ano) => expect(maOdkazSchuzky(misto)).toBe(ano));

  it('is appended to the location', () => {
    expect(mistoSOdkazem('  Room 4 ', 'L')).toBe('Room 4 · L');
    expect(mistoSOdkazem(' ', 'L')).toBe('L');
  });
});
