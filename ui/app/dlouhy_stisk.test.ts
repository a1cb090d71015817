import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DlouhyStisk } from './dlouhy_stisk';

const bod = (pointerType: string, clientX = 0, clientY = 0) => ({ pointerType, clientX, clientY });

describe('long press on a bar button', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    ['a finger held 550 ms acts and its click is swallowed', 'touch', 0, 550, 1, false],
    ['a pen held 550 ms acts too', 'pen', 0, 550, 1, false],
    ['a finger let go at 549 ms only clicks', 'touch', 0, 549, 0, true],
    ['a finger moved 11 px is cancelled', 'touch', 11, 600, 0, true],
    ['a finger moved 10 px still acts', 'touch', 10, 600, 1, false],
    ['a mouse never acts', 'mouse', 0, 2000, 0, true],
  ])('%s', (_, druh, posun, ms, akci, klikPlati) => {
    const akce = vi.fn();
    const s = new DlouhyStisk(akce);
    s.dolu(bod(druh));
    s.pohyb(bod(druh, posun as number, 0));
    vi.advanceTimersByTime(ms as number);
    expect(akce).toHaveBeenCalledTimes(akci as number);
    expect(s.klik()).toBe(klikPlati);
    // the next plain click goes through again
    expect(s.klik()).toBe(true);
  });
});
