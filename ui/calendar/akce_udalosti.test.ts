import { describe, expect, it, vi } from 'vitest';
import { smazUdalost, ulozUdalost, type Sluzby } from './akce_udalosti';
import type { Udalost } from './kalendar';

function sluzby(zmeny: Partial<Sluzby> = {}) {
  const hlasky: [string, string | undefined][] = [];
  const s: Sluzby = {
    saveEvent: vi.fn(async (u: Udalost) => ({ ...u, id: u.id ?? 9 })),
    deleteEvent: vi.fn(async () => ({})),
    deleteOccurrence: vi.fn(async () => ({})),
    inviteToEvent: vi.fn(async (_id, _m, _method, onlyTo) => ({ sentTo: onlyTo ?? ['a', 'b'] })),
    t: (k, h) => (h ? `${k} ${JSON.stringify(h)}` : k),
    hlaska: (text, druh) => void hlasky.push([text, druh]),
    potvrd: vi.fn(async () => true),
    kdy: () => '10:00',
    ...zmeny,
  };
  return { s, hlasky };
}

const jana = { email: 'jana@example.cz', name: 'Jana' };
const petr = { email: 'petr@example.cz' };
const udalost = (zmeny: Partial<Udalost> = {}): Udalost => ({ id: 3, summary: 'Porada', start: 0, end: 3_600_000, source: 'local', ...zmeny });

describe('saving', () => {
  it('without guests only says saved', async () => {
    const { s, hlasky } = sluzby();
    expect(await ulozUdalost(s, udalost({ attendees: [] }))).toBe(true);
    expect(s.inviteToEvent).not.toHaveBeenCalled();
    expect(hlasky).toEqual([['cal.saved', undefined]]);
  });

  it('tells removed guests alone first, then invites the rest', async () => {
    const { s } = sluzby({ saveEvent: vi.fn(async (u: Udalost) => ({ ...u, removedAttendees: [petr] })) });
    await ulozUdalost(s, udalost({ attendees: [jana] }));
    const volani = vi.mocked(s.inviteToEvent).mock.calls;
    expect(volani.map((c) => [c[2] ?? 'REQUEST', c[3] ?? null])).toEqual([
      ['CANCEL', [petr]],
      ['REQUEST', null],
    ]);
    expect(volani[0][1].subject).toContain('cal.removedSubject');
  });

  it('a failed invitation keeps the saved event and says why', async () => {
    const { s, hlasky } = sluzby({ inviteToEvent: vi.fn(async () => Promise.reject(new Error('SMTP down'))) });
    expect(await ulozUdalost(s, udalost({ attendees: [jana] }))).toBe(true);
    expect(hlasky).toEqual([['cal.inviteFailed {"err":"SMTP down"}', 'error']]);
  });

  it('a failed save sends nothing', async () => {
    const { s, hlasky } = sluzby({ saveEvent: vi.fn(async () => Promise.reject(new Error('disk full'))) });
    expect(await ulozUdalost(s, udalost({ attendees: [jana] }))).toBe(false);
    expect(s.inviteToEvent).not.toHaveBeenCalled();
    expect(hlasky[0]).toEqual(['cal.saveFailed {"err":"disk full"}', 'error']);
  });
});

describe('deleting', () => {
  it.each([
    [true, 'deleteEvent', 'cal.deletedSeries'],
    [false, 'deleteOccurrence', 'cal.deletedOne'],
  ] as const)('an occurrence, whole series %s', async (cela, metoda, hlaska) => {
    const { s, hlasky } = sluzby({ potvrd: vi.fn(async () => cela) });
    expect(await smazUdalost(s, udalost({ occurrence: 111, rrule: 'FREQ=DAILY' }))).toBe(true);
    expect(s[metoda]).toHaveBeenCalledTimes(1);
    expect(hlasky).toEqual([[hlaska, undefined]]);
  });

  it('a local event with guests sends the cancellation to all before deleting', async () => {
    const poradi: string[] = [];
    const { s } = sluzby({
      inviteToEvent: vi.fn(async (_i, _m, method) => (poradi.push(String(method)), { sentTo: [] })),
      deleteEvent: vi.fn(async () => poradi.push('delete')),
    });
    await smazUdalost(s, udalost({ attendees: [jana, petr] }));
    expect(s.potvrd).toHaveBeenCalledWith('cal.confirmDeleteInvited {"n":2}', { danger: true });
    expect(poradi).toEqual(['CANCEL', 'delete']);
    expect(vi.mocked(s.inviteToEvent).mock.calls[0][3]).toBeUndefined();
  });

  it('a failed cancellation still deletes; declining deletes nothing', async () => {
    const a = sluzby({ inviteToEvent: vi.fn(async () => Promise.reject(new Error('x'))) });
    expect(await smazUdalost(a.s, udalost({ attendees: [jana] }))).toBe(true);
    expect(a.s.deleteEvent).toHaveBeenCalled();
    expect(a.hlasky.map((h) => h[0])).toEqual(['cal.cancelFailed {"err":"x"}', 'cal.deleted']);

    const b = sluzby({ potvrd: vi.fn(async () => false) });
    expect(await smazUdalost(b.s, udalost({ source: 'invite', attendees: [jana] }))).toBe(false);
    expect(b.s.potvrd).toHaveBeenCalledWith('cal.confirmDelete', { danger: true });
    expect(b.s.deleteEvent).not.toHaveBeenCalled();
  });

  it('a failed delete reports it', async () => {
    const { s, hlasky } = sluzby({ deleteEvent: vi.fn(async () => Promise.reject(new Error('gone'))) });
    expect(await smazUdalost(s, udalost())).toBe(false);
    expect(hlasky).toEqual([['cal.saveFailed {"err":"gone"}', 'error']]);
  });
});
