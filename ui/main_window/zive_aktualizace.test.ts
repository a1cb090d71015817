import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  HlidacIndexu, PametOdesilanych, ZiveAktualizace, sklidAdresy, slozkaOdeslanych, spojTitulek, textNovePosty, textReakce,
} from './zive_aktualizace';
import { vytvorObnovu, type ObnovaDeps, type StavObnovy } from './nacitani_seznamu';
import { CitacGeneraci } from '../core/spojeni_motoru';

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
  ])('new mail: %s', (_n, d, u, text) => {
    expect(spojTitulek(textNovePosty(d, u))).toBe(text);
  });

  it('a reaction without a sender shows "?"', () => {
    expect(textReakce({ emoji: '👍', from: ' ', subject: ' Plán ' })).toBe('? reacted 👍 to “Plán”');
  });

  it('an outbox item sent meanwhile is reported once; one handled in the outbox view is not', () => {
    const p = new PametOdesilanych();
    expect(p.porovnej([{ id: 1, subject: 'A' }, { id: 2, subject: 'B' }])).toEqual([]);
    p.vyrizeno(2);
    expect(p.porovnej([])).toEqual(['A']);
    expect(p.porovnej([])).toEqual([]);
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

describe('refresh', () => {
  function obnova(stav: Partial<StavObnovy>, klient: Partial<ObnovaDeps['klient']> = {}) {
    const s: StavObnovy = { account: 'a', folder: 'INBOX', unified: false, hledani: '', obnovuje: false, pocetRadku: 120, razeni: { by: 'date', dir: 'desc' }, stitek: null, ...stav };
    const d = {
      stav: () => s,
      klient: {
        folders: vi.fn(async () => []),
        messages: vi.fn(async () => ({ messages: [{ uid: 1 }, { uid: 2 }] as never[], total: 2 })),
        unified: vi.fn(async () => ({ messages: [], total: 0, pending: [] })),
        ...klient,
      },
      citacSlozek: new CitacGeneraci(),
      citacSeznamu: new CitacGeneraci(),
      nastavObnovuje: vi.fn((b: boolean) => (s.obnovuje = b)),
      nastavNacitaSeznam: vi.fn(),
      ulozSlozky: vi.fn(),
      ulozSeznam: vi.fn(),
      nactiSouhrn: vi.fn(),
      nactiJineUcty: vi.fn(),
      ukazChybu: vi.fn(),
    };
    return { d, obnov: vytvorObnovu(d) };
  }

  it('asks for as many rows as shown, newest first, and turns them for the ascending order', async () => {
    const { d, obnov } = obnova({ razeni: { by: 'date', dir: 'asc' } });
    await obnov(true, 'casovac');
    expect(d.klient.folders).toHaveBeenCalledWith('a', 'casovac');
    expect(d.klient.messages).toHaveBeenCalledWith('a', 'INBOX', 120, 0, 'date', 'desc', undefined);
    expect(d.ulozSeznam.mock.calls[0][0].messages.map((m: { uid: number }) => m.uid)).toEqual([2, 1]);
    expect(d.nastavObnovuje).not.toHaveBeenCalled();
  });

  it.each([
    ['no account', { account: null }],
    ['a search query', { hledani: 'x' }],
    ['a refresh already spinning', { obnovuje: true }],
  ])('does nothing with %s', async (_n, stav) => {
    const { d, obnov } = obnova(stav);
    await obnov();
    expect(d.klient.folders).not.toHaveBeenCalled();
  });

  it('a failure shows only when not quiet, and the button stops spinning', async () => {
    const chyba = new Error('imap down');
    const { d, obnov } = obnova({}, { folders: vi.fn(async () => Promise.reject(chyba)) });
    await obnov(true);
    expect(d.ukazChybu).not.toHaveBeenCalled();
    await obnov(false);
    expect(d.ukazChybu).toHaveBeenCalledWith(chyba);
    expect(d.nastavObnovuje.mock.calls).toEqual([[true], [false]]);
  });
});
