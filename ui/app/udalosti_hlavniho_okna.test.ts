import { describe, it, expect, vi, afterEach } from 'vitest';
import { vlozMost, nastavUA, UA_LINUX } from '../tests/most_dvojnik';
import { hromadne } from '../core/klient/zpravy';
import { OHLASENI_Z_OKNA, ZNOVU_OTEVRIT } from '../core/udalosti_oken';
import { poslouchejOkna } from './udalosti_hlavniho_okna';

afterEach(() => {
  delete window.__KORVELIN__;
  vi.restoreAllMocks();
});

function cile() {
  return {
    znovuOtevri: vi.fn(),
    navrhniPravidlo: vi.fn(),
    obnovTise: vi.fn(),
    nactiOdesilane: vi.fn(),
    hlaska: vi.fn((..._a: unknown[]) => 1),
  };
}

describe("the main window's listeners for the other windows", () => {
  it('shows every notice, gives the one with undo data an Undo that restores the labels, then refreshes quietly', async () => {
    nastavUA(UA_LINUX);
    const most = vlozMost();
    const vrat = vi.spyOn(hromadne, 'vratStitky').mockResolvedValue({});
    const c = cile();
    poslouchejOkna(c);
    const vratit = [{ account: 'a1', folder: 'Archiv', polozky: [{ uid: 5, klice: ['prace'] }] }];
    most.posli(OHLASENI_Z_OKNA, {
      hlasky: [{ text: 'Odblokováno' }, { text: 'Přesunuto (1), štítky sundány', druh: 'success', ms: 8000, vratit }],
      navrh: { account: 'a1', od: 'x@example.com' },
    });

    expect(c.hlaska).toHaveBeenCalledTimes(2);
    expect(c.hlaska.mock.calls[0]).toEqual(['Odblokováno', 'success', 4000, undefined]);
    const [text, druh, ms, akce] = c.hlaska.mock.calls[1] as [string, string, number, { label: string; run: () => void }];
    expect([text, druh, ms, akce.label]).toEqual(['Přesunuto (1), štítky sundány', 'success', 8000, 'Undo']);
    akce.run();
    await vi.waitFor(() => expect(vrat).toHaveBeenCalledWith('a1', 'Archiv', [{ uid: 5, klice: ['prace'] }]));
    expect(c.navrhniPravidlo).toHaveBeenCalledWith({ account: 'a1', od: 'x@example.com' });
    expect(c.obnovTise).toHaveBeenCalledWith('z-okna');
    expect(c.nactiOdesilane).toHaveBeenCalledTimes(1);
  });

  it('opens a returned message, ignores a malformed one, and stops listening when removed', () => {
    nastavUA(UA_LINUX);
    const most = vlozMost();
    const c = cile();
    const odhlas = poslouchejOkna(c);
    most.posli(ZNOVU_OTEVRIT, { account: 'a1', folder: 'INBOX', uid: 7 });
    most.posli(ZNOVU_OTEVRIT, { account: 'a1' });
    expect(c.znovuOtevri.mock.calls).toEqual([[{ account: 'a1', folder: 'INBOX', uid: 7 }]]);
    odhlas();
    expect(most.pocetPosluchacu(OHLASENI_Z_OKNA)).toBe(0);
    expect(most.pocetPosluchacu(ZNOVU_OTEVRIT)).toBe(0);
  });

  it('registers nothing outside the shell', () => {
    const c = cile();
    poslouchejOkna(c)();
    expect(window.__KORVELIN__).toBeUndefined();
  });
});
