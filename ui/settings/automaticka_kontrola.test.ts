import { describe, expect, it, vi } from 'vitest';
import { automatickaKontrola, ODKLAD_KONTROLY, type ZavislostiAutomatickeKontroly } from './automaticka_kontrola';
import type { Instalace, Interval, Rezim, ZaznamVerze } from './aktualizace';

const DEN = 86_400_000;
const TED = Date.UTC(2026, 11, 17, 9);

function zaznam(version = '1.8.0'): ZaznamVerze {
  return {
    version, released: '', download: 'https://example.cz/stahnout', downloadMsi: 'https://example.cz/msi',
    downloadDeb: 'https://example.cz/deb', downloadAppImage: 'https://example.cz/appimage', notes: '', newer: version !== '1.7.1',
  };
}

function kontrola({
  interval = 'weekly' as Interval,
  posledni = TED - 8 * DEN,
  rezim = 'zeptat' as Rezim,
  fakta = { druh: 'vlastni', tvar: 'appimage', prava: false } as Instalace,
  verze = zaznam(),
  souhlas = true,
  overVerzi = undefined as (() => Promise<ZaznamVerze>) | undefined,
} = {}) {
  let ted = TED;
  const z = {
    ted: () => ted,
    cekej: vi.fn(async (ms: number) => void (ted += ms)),
    interval: () => interval,
    posledniKontrola: () => posledni,
    rezim: () => rezim,
    fakta: async () => fakta,
    overVerzi: vi.fn(overVerzi ?? (async () => verze)),
    text: (k: string, h?: Record<string, string>) => (h ? `${k} ${JSON.stringify(h)}` : k),
    hlaska: vi.fn(),
    potvrd: vi.fn(async () => souhlas),
    otevriOdkaz: vi.fn(async () => {}),
    nainstaluj: vi.fn(async () => {}),
  } satisfies ZavislostiAutomatickeKontroly;
  return z;
}

describe('the automatic update check', () => {
  it.each([
    ['manual never checks', { interval: 'manual' as Interval, posledni: 0 }, false],
    ['weekly, checked 6 days ago: not due', { posledni: TED - 6 * DEN }, false],
    ['weekly, checked 7 days ago: due', { posledni: TED - 7 * DEN }, true],
    ['daily, never checked: due', { interval: 'daily' as Interval, posledni: 0 }, true],
  ])('%s', async (_, volby, kontroluje) => {
    const z = kontrola(volby);
    await automatickaKontrola(z);
    expect(z.overVerzi).toHaveBeenCalledTimes(kontroluje ? 1 : 0);
    if (kontroluje) expect(z.cekej).toHaveBeenCalledWith(ODKLAD_KONTROLY);
  });

  it('a check made meanwhile (from the settings tab) ends the wait without a second one', async () => {
    let posledni = TED - 8 * DEN;
    const z = { ...kontrola(), posledniKontrola: () => posledni };
    z.cekej.mockImplementation(async () => void (posledni = TED));
    await automatickaKontrola(z);
    expect(z.overVerzi).not.toHaveBeenCalled();
  });

  it.each([
    ['own copy, mode "samo": installs without asking', { rezim: 'samo' as Rezim }, 'instaluje'],
    ['own copy, mode "zeptat": asks, installs after yes', { rezim: 'zeptat' as Rezim }, 'pta-se-instaluje'],
    ['own copy, mode "zeptat": "Later" installs nothing', { souhlas: false }, 'pta-se'],
    ['managed without rights, mode "samo": only the announcement', {
      rezim: 'samo' as Rezim, fakta: { druh: 'spravovana', tvar: 'appimage', prava: false } as Instalace }, 'oznamuje'],
    ['a package-manager copy is only told about it', {
      rezim: 'samo' as Rezim, fakta: { druh: 'vlastni', tvar: 'deb', prava: true } as Instalace }, 'oznamuje'],
    ['the same version: nothing', { verze: zaznam('1.7.1') }, 'nic'],
    ['an unreachable version file: nothing, quietly', { overVerzi: async () => Promise.reject(new Error('HTTP 503')) }, 'nic'],
  ])('%s', async (_, volby, ocekavano) => {
    const z = kontrola(volby);
    await automatickaKontrola(z);
    expect(z.potvrd).toHaveBeenCalledTimes(ocekavano.startsWith('pta-se') ? 1 : 0);
    expect(z.nainstaluj).toHaveBeenCalledTimes(ocekavano === 'instaluje' || ocekavano === 'pta-se-instaluje' ? 1 : 0);
    const oznameni = z.hlaska.mock.calls.filter((c) => String(c[0]).startsWith('about.newVersion'));
    expect(oznameni).toHaveLength(ocekavano === 'oznamuje' ? 1 : 0);
  });

  it('the announcement lasts 15 s and its button opens the download of the package format', async () => {
    const z = kontrola({ rezim: 'oznamit', fakta: { druh: 'vlastni', tvar: 'appimage', prava: false } });
    await automatickaKontrola(z);
    const [text, druh, ms, akce, duvod] = z.hlaska.mock.calls[0]!;
    expect([text, druh, ms, duvod]).toEqual(['about.newVersion {"v":"1.8.0","cur":"1.7.1"}', 'info', 15_000, 'udalost']);
    akce!.run();
    expect(z.otevriOdkaz).toHaveBeenCalledWith('https://example.cz/appimage');
  });

  it('an rpm copy has no download link, so the announcement has no button', async () => {
    const z = kontrola({ fakta: { druh: 'vlastni', tvar: 'rpm', prava: true } });
    await automatickaKontrola(z);
    expect(z.hlaska.mock.calls[0]![3]).toBeUndefined();
  });

  it('a managed installation with rights is asked, naming the administrator prompt', async () => {
    const z = kontrola({ fakta: { druh: 'spravovana', tvar: 'appimage', prava: true } });
    await automatickaKontrola(z);
    const [otazka, volby] = z.potvrd.mock.calls[0]! as unknown as [string, { okLabel: string; cancelLabel: string }];
    expect(otazka.split('\n\n')).toEqual(['about.askNew {"v":"1.8.0","cur":"1.7.1"}', 'about.askHint', 'about.adminPrompt']);
    expect(volby).toMatchObject({ okLabel: 'about.installNow', cancelLabel: 'about.later' });
  });
});
