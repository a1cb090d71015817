import { describe, expect, it, vi } from 'vitest';
import { CitacGeneraci } from '../core/spojeni_motoru';
import { vytvorHledani, vytvorNacitaniDalsich, type StavHledani, type StavStrankovani } from './akce_seznamu';

const zpravy = (od: number, n: number) => Array.from({ length: n }, (_, i) => ({ uid: od - i })) as never[];

describe('load more', () => {
  function dalsi(stav: Partial<StavStrankovani>) {
    const s: StavStrankovani = {
      misto: { account: 'a', folder: 'INBOX', unified: false }, hledani: '', nacitaDalsi: false, pocetRadku: 50, total: 120,
      razeni: { by: 'date', dir: 'desc' }, stitek: null, ...stav,
    };
    const d = {
      stav: () => s,
      klient: { messages: vi.fn(async () => ({ messages: zpravy(70, 50), total: 121 })), unified: vi.fn(), folders: vi.fn() },
      citacSeznamu: new CitacGeneraci(),
      nastavNacitaDalsi: vi.fn(), nastavNacitaSeznam: vi.fn(), smazBanner: vi.fn(), pridej: vi.fn(), ukazChybu: vi.fn(),
    };
    return { d, nacti: vytvorNacitaniDalsich(d as never) };
  }

  it('asks 50 rows from the rows shown and appends them', async () => {
    const { d, nacti } = dalsi({});
    await nacti();
    expect(d.klient.messages).toHaveBeenCalledWith('a', 'INBOX', 50, 50, 'date', 'desc', undefined);
    expect(d.pridej).toHaveBeenCalledWith(expect.objectContaining({ total: 121 }), false);
    expect(d.nastavNacitaDalsi.mock.calls).toEqual([[true], [false]]);
  });

  it('in the ascending date order asks newest first and puts the reversed page before the rows', async () => {
    const { d, nacti } = dalsi({ razeni: { by: 'date', dir: 'asc' } });
    await nacti();
    expect(d.klient.messages).toHaveBeenCalledWith('a', 'INBOX', 50, 50, 'date', 'desc', undefined);
    const [stranka, napred] = d.pridej.mock.calls[0];
    expect(napred).toBe(true);
    expect(stranka.messages[0].uid).toBe(21);
  });

  it.each([
    ['during a search', { hledani: 'x' }],
    ['without a place', { misto: { account: 'a', folder: null, unified: false } }],
    ['while loading more', { nacitaDalsi: true }],
    ['with every row shown', { pocetRadku: 120 }],
  ])('does nothing %s', async (_n, stav) => {
    const { d, nacti } = dalsi(stav);
    await nacti();
    expect(d.klient.messages).not.toHaveBeenCalled();
  });

  it('a page that comes back after the place changed is dropped', async () => {
    const { d, nacti } = dalsi({});
    const bezi = nacti();
    d.citacSeznamu.zacni();
    await bezi;
    expect(d.pridej).not.toHaveBeenCalled();
  });
});

describe('search', () => {
  const TED = new Date(2025, 2, 15, 12);
  function hledani(stav: Partial<StavHledani>, chyba?: Error) {
    const s: StavHledani = { misto: { account: 'a', folder: 'INBOX', unified: false }, rozsah: 'folder', ucetHledani: null, obdobi: 'vse', od: '', do: '', ...stav };
    const odpoved = async <T,>(v: T) => (chyba ? Promise.reject(chyba) : v);
    const d = {
      stav: () => s,
      klient: {
        search: vi.fn(() => odpoved(zpravy(9, 2))),
        searchAccount: vi.fn(() => odpoved({ messages: zpravy(9, 3), slozky: 4 })),
        searchAll: vi.fn(() => odpoved({ messages: zpravy(9, 1), slozky: 7 })),
        unifiedSearch: vi.fn(() => odpoved({ messages: [], pending: [{ account: 'a', folder: 'X' }] })),
      },
      citacSeznamu: new CitacGeneraci(),
      zacniHledat: vi.fn(), uloz: vi.fn(), dohledano: vi.fn(), mimoIndex: vi.fn(), ukazChybu: vi.fn(), ted: () => TED,
    };
    return { d, hledej: vytvorHledani(d as never) };
  }

  it.each([
    ['folder', {}, 'search', ['a', 'INBOX', 'q', 50, { od: null, do: null }], { messages: zpravy(9, 2) }],
    ['account (the search account)', { rozsah: 'account', ucetHledani: 'b' }, 'searchAccount', ['b', 'q', 50, { od: null, do: null }], { messages: zpravy(9, 3), slozky: 4 }],
    ['all accounts', { rozsah: 'all' }, 'searchAll', ['q', 50, { od: null, do: null }], { messages: zpravy(9, 1), slozky: 7 }],
    ['All mail', { misto: { account: 'a', folder: null, unified: true } }, 'unifiedSearch', ['q', 50, { od: null, do: null }], { messages: [], pending: [{ account: 'a', folder: 'X' }] }],
  ] as const)('scope %s', async (_n, stav, volani, args, ulozeno) => {
    const { d, hledej } = hledani(stav as Partial<StavHledani>);
    await hledej('q');
    expect(d.klient[volani]).toHaveBeenCalledWith(...args);
    expect(d.uloz).toHaveBeenCalledWith(ulozeno);
    expect(d.dohledano).toHaveBeenCalled();
  });

  it('dates typed by the user win over the preset; swapped dates are turned', async () => {
    const { d, hledej } = hledani({ obdobi: 'dny7', od: '2024-05-10', do: '2024-05-01' });
    await hledej('q');
    expect((d.klient.search.mock.calls[0] as unknown[])[4]).toEqual({ od: new Date(2024, 4, 1).getTime(), do: new Date(2024, 4, 10, 23, 59, 59, 999).getTime() });
  });

  it('a folder not indexed for the period gives an empty list and the notice, not an error', async () => {
    const { d, hledej } = hledani({ obdobi: 'dny30' }, new Error('obdobi-mimo-index: za toto období složka ještě není zaindexovaná'));
    await hledej('q');
    expect(d.uloz).toHaveBeenCalledWith({ messages: [] });
    expect(d.mimoIndex).toHaveBeenCalled();
    expect(d.ukazChybu).not.toHaveBeenCalled();
  });

  it('nothing without a place to search', async () => {
    const { d, hledej } = hledani({ misto: { account: 'a', folder: null, unified: false } });
    await hledej('q');
    expect(d.zacniHledat).not.toHaveBeenCalled();
  });
});
