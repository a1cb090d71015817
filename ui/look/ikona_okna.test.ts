import { describe, it, expect, vi, afterEach } from 'vitest';
import { IkonaOkna, sadaIkon, velikostIkony } from './ikona_okna';
import { vlozMost, nastavUA, UA_LINUX, UA_WINDOWS } from '../tests/most_dvojnik';

afterEach(() => {
  delete window.__KORVELIN__;
});

const SOUBORY = Object.fromEntries(
  [32, 48, 64, 96].flatMap((n) => [
    [`../look/obrazky/ikona-vanoce-korvelin-${n}.png`, `/assets/ikona-vanoce-korvelin-${n}-h.png`],
    ...(n === 32 ? [] : [[`../look/obrazky/ikona-mikulas-korvelin-${n}.png`, `/assets/ikona-mikulas-korvelin-${n}-h.png`]]),
  ]),
);

describe('window icon', () => {
  it('a season counts only with all four sizes', () => {
    expect(sadaIkon('vanoce', SOUBORY)?.[96]).toBe('/assets/ikona-vanoce-korvelin-96-h.png');
    expect(sadaIkon('mikulas', SOUBORY)).toBeNull();
    expect(sadaIkon(null, SOUBORY)).toBeNull();
  });

  it.each([
    [1, false, 32], [1.5, false, 48], [2, false, 64], [2.5, false, 96], [1, true, 96],
  ])('ratio %d, Linux %s → %i px', (pomer, linux, n) => {
    expect(velikostIkony(pomer, linux)).toBe(n);
  });

  it('sets the seasonal bytes once, the default when the season ends, and retries after a failure', async () => {
    nastavUA(UA_LINUX);
    let selhat = true;
    const m = vlozMost({
      'plugin:window|set_icon': () => {
        if (selhat) throw 'ikonu nelze nastavit';
        return null;
      },
    });
    vi.stubGlobal('fetch', vi.fn(async () => new Response(new Uint8Array([137, 80, 78, 71]))));
    const varovani = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const ikona = new IkonaOkna(SOUBORY);

    await ikona.pouzij(null);
    expect(m.invoke).not.toHaveBeenCalled();
    await ikona.pouzij('vanoce');
    expect(varovani).toHaveBeenCalledWith('ikona okna:', expect.anything());
    selhat = false;
    await ikona.pouzij('vanoce');
    await ikona.pouzij('vanoce');
    await ikona.pouzij(null);
    const volani = m.invoke.mock.calls.map((c) => [[...(c[1] as Uint8Array)], c[2]]);
    expect(volani).toEqual([
      [[137, 80, 78, 71], { headers: { label: 'main' } }],
      [[137, 80, 78, 71], { headers: { label: 'main' } }],
      [[], { headers: { label: 'main' } }],
    ]);
    expect(vi.mocked(fetch).mock.calls[0][0]).toBe('/assets/ikona-vanoce-korvelin-96-h.png');
  });

  it('outside Linux the size follows the pixel ratio', async () => {
    nastavUA(UA_WINDOWS);
    vi.spyOn(window, 'devicePixelRatio', 'get').mockReturnValue(1.5);
    vlozMost({ 'plugin:window|set_icon': () => null });
    vi.stubGlobal('fetch', vi.fn(async () => new Response(new Uint8Array([1]))));
    await new IkonaOkna(SOUBORY).pouzij('vanoce');
    expect(vi.mocked(fetch).mock.calls[0][0]).toBe('/assets/ikona-vanoce-korvelin-48-h.png');
  });
});
