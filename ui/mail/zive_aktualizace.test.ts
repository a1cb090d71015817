import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  HlidacIndexu, ZiveAktualizace, sklidAdresy, slozkaOdeslanych, spojTitulek, textNovePosty, textReakce,
} from './zive_aktualizace';

describe('timers and the event stream', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function zive() {
    const d = {
      obnov: vi.fn(), nactiOdesilane: vi.fn(), nactiNaplanovane: vi.fn(), nactiStavIndexu: vi.fn(), nactiUklidAi: vi.fn(),
      upozorneni: vi.fn(), reakce: vi.fn(),
    };
    const proudy: string[] = [];
    const z = new ZiveAktualizace({
      ...d,
      vytvorProud: (url) => {
        proudy.push(url);
        return Object.assign(new EventTarget(), { close() {}, readyState: 1 }) as unknown as EventSource;
      },
    });
    return { z, d, proudy };
  }

  it('refreshSeconds 0 starts no timer; changing it to 60 starts one at once', () => {
    const { z, d } = zive();
    z.nastavCasovac(0);
    vi.advanceTimersByTime(3_600_000);
    expect(d.obnov).not.toHaveBeenCalled();
    z.nastavCasovac(60);
    vi.advanceTimersByTime(60_000);
    expect(d.obnov).toHaveBeenCalledWith(true, 'casovac');
    z.zastav();
    vi.advanceTimersByTime(600_000);
    expect(d.obnov).toHaveBeenCalledTimes(1);
  });

  it('queues load at mount and every 30 s, the index every 4 s, a focus refreshes quietly', () => {
    const { z, d } = zive();
    z.spust();
    expect(d.nactiOdesilane).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(30_000);
    expect(d.nactiNaplanovane).toHaveBeenCalledTimes(2);
    expect(d.nactiStavIndexu).toHaveBeenCalledTimes(7);
    window.dispatchEvent(new Event('focus'));
    expect(d.obnov).toHaveBeenCalledWith(true, 'navrat-do-okna');
    z.zastav();
    window.dispatchEvent(new Event('focus'));
    vi.advanceTimersByTime(60_000);
    expect(d.obnov).toHaveBeenCalledTimes(1);
    expect(d.nactiStavIndexu).toHaveBeenCalledTimes(7);
  });

  it('switching folders keeps the stream, switching accounts reopens it', () => {
    const { z, proudy } = zive();
    z.sledujUcet('a', 'Work');
    z.sledujUcet('a', 'INBOX');
    z.sledujUcet('b', null);
    expect(proudy.map((u) => new URL(u).searchParams.get('account'))).toEqual(['a', 'b']);
    expect(new URL(proudy[0]).searchParams.get('folder')).toBe('Work');
  });
});

describe('notices', () => {
  const ucty = [{ id: 'a', label: 'Práce' }, { id: 'b', label: '' }];
  it.each([
    ['only a subject', { account: 'b', subject: ' Hi ' }, [{ id: 'b' }], 'New mail: Hi'],
    ['the labelled of two accounts', { account: 'a', from: 'Jana', subject: 'Oběd' }, ucty, 'New mail in Práce: Jana — Oběd'],
    ['an unlabelled of two', { account: 'b', from: 'Jana' }, ucty, 'New mail: Jana'],
    ['nothing to say', { account: 'a' }, [{ id: 'a', label: 'X' }], 'New mail'],
    // the sender as the engine sends it: the From header's name and address
    ['a sender with a name', { account: 'b', from: 'Petr Malý <petr@example.cz>', subject: 'Oběd' }, [{ id: 'b' }], 'New mail: Petr Malý — Oběd'],
    ['a quoted name', { account: 'b', from: '"Malý, Petr" <petr@example.cz>' }, [{ id: 'b' }], 'New mail: Malý, Petr'],
    ['a bare address', { account: 'b', from: 'petr@example.cz' }, [{ id: 'b' }], 'New mail: petr@example.cz'],
  ])('new mail: %s', (_n, d, u, text) => {
    expect(spojTitulek(textNovePosty(d, u))).toBe(text);
  });

  it('a reaction without a sender shows "?"', () => {
    expect(textReakce({ emoji: '👍', from: ' ', subject: ' Plán ' })).toBe('? reacted 👍 to “Plán”');
  });

});

describe('index status', () => {
  it('reloads the list once syncing has ended, and drops a stale answer', async () => {
    const odpovedi = [{ syncing: true, indexed: 10, bodies: 1 }, { syncing: false, indexed: 10, bodies: 10 }];
    let misto = { account: 'a' as string | null, folder: 'INBOX' as string | null };
    const uloz = vi.fn();
    const doSynchronizovano = vi.fn();
    const h = new HlidacIndexu({ misto: () => misto, indexStatus: async () => odpovedi.shift()!, uloz, doSynchronizovano });
    await h.nacti();
    await h.nacti();
    expect(doSynchronizovano).toHaveBeenCalledOnce();
    let pust!: (v: unknown) => void;
    const h2 = new HlidacIndexu({ misto: () => misto, indexStatus: () => new Promise((r) => (pust = r as never)), uloz, doSynchronizovano });
    const bezi = h2.nacti();
    misto = { account: null, folder: null };
    await h2.nacti();
    pust({ syncing: false, indexed: 1, bodies: 1 });
    await bezi;
    expect(uloz).toHaveBeenLastCalledWith(null);
  });
});

describe('address harvest', () => {
  it.each([
    [[{ path: 'INBOX' }, { path: 'Archiv', specialUse: '\\Sent' }, { path: 'Sent' }], 'Archiv'],
    [[{ path: 'INBOX' }, { path: 'INBOX.Sent Items' }], 'INBOX.Sent Items'],
    [[{ path: 'Odeslaná pošta' }], 'Odeslaná pošta'],
    [[{ path: 'Unsent' }], null],
  ])('the Sent folder of %j', (slozky, cekam) => {
    expect(slozkaOdeslanych(slozky)).toBe(cekam);
  });

  it('250 sent messages take offsets 0, 100, 200 four seconds apart; the next run asks once from 250', async () => {
    const posun = { hodnota: 0 };
    const cekani: number[] = [];
    const harvest = vi.fn(async (_a: string, _f: string, _l: number, od: number) => ({ addresses: [`x${od}@a.cz`, 'bez zavinace'], total: 250 }));
    const zapamatuj = vi.fn();
    const d = { harvest, posun: () => posun, zapamatuj, cekej: async (ms: number) => void cekani.push(ms) };
    await sklidAdresy('a', [{ path: 'Sent' }], d);
    expect(harvest.mock.calls.map((c) => c[3])).toEqual([0, 100, 200]);
    expect(cekani).toEqual([4000, 4000]);
    expect(posun.hodnota).toBe(250);
    expect(zapamatuj).toHaveBeenCalledWith(['x0@a.cz']);
    await sklidAdresy('a', [{ path: 'Sent' }], d);
    expect(harvest.mock.calls.map((c) => c[3])).toEqual([0, 100, 200, 250]);
  });

  it('stops at 3000 messages', async () => {
    const posun = { hodnota: 0 };
    const harvest = vi.fn(async () => ({ addresses: [], total: 10_000 }));
    await sklidAdresy('a', [{ path: 'Sent' }], { harvest, posun: () => posun, zapamatuj: () => {}, cekej: async () => {} });
    expect(harvest).toHaveBeenCalledTimes(30);
    expect(posun.hodnota).toBe(3000);
  });
});
