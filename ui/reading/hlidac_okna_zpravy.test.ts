import { beforeAll, describe, expect, it, vi } from 'vitest';
import { nastavVolbuJazyka } from '../look/texty';
import { priZavreniOknaZpravy, type ProstrediZavreni } from './hlidac_okna_zpravy';

beforeAll(() => nastavVolbuJazyka('en'));

interface Nastaveni {
  ztrati?: () => number;
  ano?: boolean;
  znicSelze?: boolean;
}

function prostredi(z: Nastaveni) {
  const p = {
    kolikSeZtrati: vi.fn(z.ztrati ?? (() => 0)),
    potvrd: vi.fn(async () => z.ano ?? false),
    znic: vi.fn(async () => {
      if (z.znicSelze) throw new Error('destroy refused');
    }),
    zavri: vi.fn(async () => {}),
    odeberHlidani: vi.fn(),
    log: vi.fn(),
  } satisfies ProstrediZavreni;
  return p;
}

describe('closing a message window', () => {
  const selze = (): number => {
    throw new Error('boom');
  };
  const pripady: [string, Nastaveni, { ptal: boolean; zavreno: boolean; log: boolean }][] = [
    ['nothing to lose: goes without asking', {}, { ptal: false, zavreno: true, log: false }],
    ['a half-written reply, the user cancels: the window stays', { ztrati: () => 1 }, { ptal: true, zavreno: false, log: false }],
    ['a half-written reply, the user agrees: destroyed', { ztrati: () => 1, ano: true }, { ptal: true, zavreno: true, log: false }],
    ['a check that throws: logged, and the window goes', { ztrati: selze }, { ptal: false, zavreno: true, log: true }],
  ];
  it.each(pripady)('%s', async (_, z, o) => {
    const p = prostredi(z);
    await expect(priZavreniOknaZpravy(p)).resolves.toBe(o.zavreno);
    expect(p.potvrd).toHaveBeenCalledTimes(o.ptal ? 1 : 0);
    expect(p.znic).toHaveBeenCalledTimes(o.zavreno ? 1 : 0);
    expect(p.log).toHaveBeenCalledTimes(o.log ? 1 : 0);
  });

  it('asks in the window words with a dangerous "Close anyway"', async () => {
    const p = prostredi({ ztrati: () => 2 });
    await priZavreniOknaZpravy(p);
    expect(p.potvrd).toHaveBeenCalledWith(expect.stringContaining('Closing this window now loses'), {
      okLabel: 'Close anyway',
      cancelLabel: 'Cancel',
      danger: true,
    });
  });

  it('when destroying fails, takes its guard away and closes normally', async () => {
    const p = prostredi({ znicSelze: true });
    await priZavreniOknaZpravy(p);
    expect(p.odeberHlidani).toHaveBeenCalledTimes(1);
    expect(p.zavri).toHaveBeenCalledTimes(1);
  });
});
