import { afterEach, describe, expect, test, vi } from 'vitest';

vi.mock('../core/klient_motoru', () => {
  const clenove: Record<string, unknown> = {};
  return { klientMotoru: new Proxy(clenove, { get: (o, k: string) => (o[k] ??= vi.fn(async () => null)) }) };
});

import { klientMotoru } from '../core/klient_motoru';
import { t } from '../look/texty';
import type { PlochaPosty } from './plocha_posty';
import { OvladaniZprav, type VyberSeznamu } from './ovladani_zprav.svelte';

const SLOZKY = [
  { path: 'INBOX', name: 'INBOX', delimiter: '/' },
  { path: 'Archive', name: 'Archiv', delimiter: '/' },
];
const VYBRANE = ['a|INBOX|1', 'a|INBOX|2'];

/** The main view as far as the menus read it: one account, its inbox open, two rows selected. */
function prostredi(ucty: { id: string; user: string; barva?: string }[] = [{ id: 'a', user: 'ja@x.test' }]) {
  const posta = {
    vybranyUcet: 'a',
    ucty,
    slozky: SLOZKY,
    slozka: 'INBOX',
    vsechnaPosta: false,
    vybrana: null,
    detail: null,
    zpravy: [],
    radek: (k: string) => ({ uid: Number(k.split('|')[2]), seen: true }),
    klicRadku: () => '',
    odeberZeSeznamu: vi.fn(),
  };
  const plocha = {
    posta, popup: null, ukazChybu: vi.fn(), zavriPopup: vi.fn(), obnovTise: vi.fn(), obnovPopup: vi.fn(), otevriNastaveni: vi.fn(),
  } as unknown as PlochaPosty;
  const seznam: VyberSeznamu & { zrusVyber: ReturnType<typeof vi.fn> } = {
    vyber: { keys: new Set(VYBRANE) },
    poOdebrani: vi.fn(),
    zrusVyber: vi.fn(),
  };
  return { ovladani: new OvladaniZprav(plocha, seznam), seznam, plocha };
}

afterEach(() => {
  vi.mocked(klientMotoru.moveMany).mockReset();
  vi.mocked(klientMotoru.copyMany).mockReset();
});

// Move and Copy of the multi-selection go through the folder picker; the other bulk actions clear
// the selection once done, and so do these, unless the server refused.
describe('moving and copying the multi-selection', () => {
  const zBaru = (o: OvladaniZprav, kopie: boolean) => o.hromadnyPresun(10, 20, kopie);
  const zNabidky = (o: OvladaniZprav, kopie: boolean) => {
    o.otevriNabidkuVyberu(10, 20);
    o.nabidka!.items.find((p) => p.id === (kopie ? 'kopirovat' : 'presunout'))!.panel!(30, 40);
  };
  test.each([
    ['the bar: a move clears the selection', zBaru, false, true, 1],
    ['the bar: a copy clears the selection', zBaru, true, true, 1],
    ['the bar: a failed move keeps it', zBaru, false, false, 0],
    ['the bar: a failed copy keeps it', zBaru, true, false, 0],
    ['the narrow bulk menu: a move clears the selection', zNabidky, false, true, 1],
    ['the narrow bulk menu: a copy clears the selection', zNabidky, true, true, 1],
    ['the narrow bulk menu: a failed move keeps it', zNabidky, false, false, 0],
  ])('%s', async (_, otevri, kopie, uspech, zruseni) => {
    const server = vi.mocked(kopie ? klientMotoru.copyMany : klientMotoru.moveMany);
    server.mockImplementation(async () => {
      if (!uspech) throw new Error('server spadl');
      return {};
    });
    const { ovladani, seznam } = prostredi();
    otevri(ovladani, kopie);
    expect(ovladani.vyber).toMatchObject({ keys: VYBRANE, kopie });
    await ovladani.vybranaSlozka('Archive');
    expect(server).toHaveBeenCalledWith('a', 'INBOX', [1, 2], 'Archive');
    expect(seznam.zrusVyber).toHaveBeenCalledTimes(zruseni);
  });

  test('a row menu opened outside the selection leaves the selection alone', async () => {
    vi.mocked(klientMotoru.copyMany).mockResolvedValue({});
    const { ovladani, seznam } = prostredi();
    ovladani.otevriNabidkuRadku('a|INBOX|9', 10, 20, VYBRANE);
    ovladani.nabidka!.items.find((p) => p.id === 'kopirovat')!.panel!(30, 40);
    await ovladani.vybranaSlozka('Archive');
    expect(klientMotoru.copyMany).toHaveBeenCalledWith('a', 'INBOX', [9], 'Archive');
    expect(seznam.zrusVyber).not.toHaveBeenCalled();
  });
});

describe('the folder picker', () => {
  test('paints each account in its own colour, else in the automatic one of its place in the list', () => {
    const { ovladani } = prostredi([
      { id: 'a', user: 'ja@x.test', barva: '#112233' },
      { id: 'b', user: 'prace@x.test' },
      { id: 'c', user: 'spolek@x.test', barva: 'p:7' },
    ]);
    const v = ovladani.vlastnostiVyberu({ x: 0, y: 0, keys: ['a|INBOX|1'], exclude: null, kopie: false });
    expect(v.domaci.styl).toContain('--uc-sv:#112233');
    expect(Object.fromEntries(v.ucty.map((u) => [u.id, u.styl]))).toEqual({
      b: '--uc-sv:#e86776;--uc-tm:#b51f42',
      c: '--uc-sv:#948abe;--uc-tm:#615a7d',
    });
  });
});

describe('the label submenu without labels', () => {
  test('brings an open popup back into the reading pane, then opens the label settings', () => {
    const { ovladani, plocha } = prostredi();
    const polozka = ovladani.nabidkaStitkuPro(['a|INBOX|1']).find((p) => p.label === t('labels.noneYet'))!;
    polozka.action!();
    const obnov = vi.mocked(plocha.obnovPopup);
    const nastaveni = vi.mocked(plocha.otevriNastaveni);
    expect(nastaveni).toHaveBeenCalledWith('labels', null);
    expect(obnov).toHaveBeenCalledTimes(1);
    expect(obnov.mock.invocationCallOrder[0]).toBeLessThan(nastaveni.mock.invocationCallOrder[0]);
  });
});
