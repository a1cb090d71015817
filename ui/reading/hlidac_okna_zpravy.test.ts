import { beforeAll, describe, expect, it, vi } from 'vitest';
import { nastavVolbuJazyka } from '../look/texty';
import { priZavreniOknaZpravy, type ProstrediZavreni } from './hlidac_okna_zpravy';

beforeAll(() => nastavVolbuJazyka('en'));

function prostredi(z: { ztrati?: () => number; ano?: boolean; znicSelze?: boolean }) {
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
  it.each([
    ['nothing to lose: goes without asking', {}, { ptal: false, zavreno: true, znic: 1 }],
    ['a half-written reply, the user cancels: the window stays', { ztrati: () => 1 }, { ptal: true, zavreno: false, znic: 0 }],
    ['a half-written reply, the user agrees: destroyed', { ztrati: () => 1, ano: true }, { ptal: true, zavreno: true, znic: 1 }],
    ['a check that throws: logged, and the window goes', { ztrati: () => { throw new Error('boom'); } }, { ptal: false, zavreno: true, znic: 1 }],
  ])('%s', async (_, z, o) => {
    const p = prostredi(z);
    await expect(priZavreniOknaZpravy(p)).resolves.toBe(o.zavreno);
    expect(p.potvrd).toHaveBeenCalledTimes(o.ptal ? 1 : 0);
    expect(p.znic).toHaveBeenCalledTimes(o.znic);
    expect(p.log).toHaveBeenCalledTimes(z.ztrati && o.zavreno && !o.ptal ? 1 : 0);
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
