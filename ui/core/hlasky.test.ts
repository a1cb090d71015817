import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest';

type H = typeof import('./hlasky.svelte');
let h: H;

beforeEach(async () => {
  vi.useFakeTimers();
  vi.resetModules();
  h = await import('./hlasky.svelte');
});
afterEach(() => vi.useRealTimers());

const viditelna = () => h.hlasky.viditelne.map((x) => x.message);

describe('toast queue', () => {
  it('ids increase from 1; the default is a 4 s success for an action', () => {
    expect(h.ukazHlasku('a')).toBe(1);
    expect(h.hlasky.viditelne[0]).toMatchObject({ id: 1, kind: 'success', ms: 4000, duvod: 'akce' });
    expect(h.ukazHlasku('b')).toBe(2);
    vi.advanceTimersByTime(4000);
    expect(viditelna()).toEqual([]);
  });

  it('a notice waits behind an error toast and shows when it times out', () => {
    h.ukazHlasku('chyba', 'error', 5000);
    h.ukazHlasku('nová pošta', 'info', 4000, undefined, 'udalost');
    expect(viditelna()).toEqual(['chyba']);
    vi.advanceTimersByTime(5000);
    expect(viditelna()).toEqual(['nová pošta']);
  });

  it('four notices behind an action toast: only the last three follow, one after another', () => {
    const akce = h.ukazHlasku('uloženo', 'success', 0);
    for (const n of ['1', '2', '3', '4']) h.ukazHlasku(n, 'info', 1000, undefined, 'udalost');
    expect(h.cekajiciHlasky().map((x) => x.message)).toEqual(['2', '3', '4']);
    h.zavriHlasku(akce);
    const videne: string[][] = [viditelna()];
    for (let i = 0; i < 3; i++) {
      vi.advanceTimersByTime(1000);
      videne.push(viditelna());
    }
    expect(videne).toEqual([['2'], ['3'], ['4'], []]);
  });

  it('an action toast replaces a visible notice at once, and notices replace notices', () => {
    h.ukazHlasku('n1', 'info', 4000, undefined, 'udalost');
    h.ukazHlasku('n2', 'info', 4000, undefined, 'udalost');
    expect(viditelna()).toEqual(['n2']);
    h.ukazHlasku('akce');
    expect(viditelna()).toEqual(['akce']);
  });

  it('a replaced toast timer finds nothing; dismissing a queued toast drops it', () => {
    h.ukazHlasku('a', 'success', 1000);
    h.ukazHlasku('b', 'success', 5000);
    const cekajici = h.ukazHlasku('c', 'info', 1000, undefined, 'udalost');
    vi.advanceTimersByTime(1000);
    expect(viditelna()).toEqual(['b']);
    h.zavriHlasku(cekajici);
    vi.advanceTimersByTime(4000);
    expect(viditelna()).toEqual([]);
  });
});
