import { describe, it, expect, afterEach } from 'vitest';
import * as p from './platforma';
import { vlozMost, nastavUA, UA_LINUX, UA_WINDOWS, UA_ANDROID } from '../tests/most_dvojnik';

afterEach(() => {
  delete window.__KORVELIN__;
  delete (window as { EyeDropper?: unknown }).EyeDropper;
});

describe('platform tests', () => {
  it.each([
    // setting, bridge, UA, veShellu, naTelefonu, veWindows, naLinuxu, naPocitaci, vAplikaci, kapatko
    ['our Linux shell', true, UA_LINUX, [true, false, false, true, true, true, true]],
    ['the Windows shell', true, UA_WINDOWS, [true, false, true, false, true, true, true]],
    ['the phone build', true, UA_ANDROID, [true, true, false, false, false, true, false]],
    ['a Linux browser', false, UA_LINUX, [false, false, false, false, false, false, false]],
    ['a phone browser', false, UA_ANDROID, [false, true, false, false, false, false, false]],
    ['android in lower case', true, 'Mozilla/5.0 (linux; android 9)', [true, true, false, false, false, true, false]],
  ] as const)('%s', (_, sMostem, ua, cekane) => {
    nastavUA(ua);
    if (sMostem) vlozMost();
    expect([p.veShellu(), p.naTelefonu(), p.veWindows(), p.naLinuxu(), p.naPocitaci(), p.vAplikaci(), p.lzeKapatko()]).toEqual(cekane);
  });

  it('a phone build opens no message windows but has compose windows', () => {
    nastavUA(UA_ANDROID);
    vlozMost();
    expect([p.lzeOknaZprav(), p.lzeOknaPsani(), p.lzeNahledy(), p.lzeAktualizace()]).toEqual([false, true, false, false]);
  });

  it('text recognition: in the shell, or in a browser when the engine has server languages', () => {
    nastavUA(UA_LINUX);
    expect([p.lzeOcr(false), p.lzeOcr(true)]).toEqual([false, true]);
    vlozMost();
    expect(p.lzeOcr(false)).toBe(true);
  });

  it('a browser offers the picker only with the standard eye-dropper', () => {
    nastavUA(UA_LINUX);
    expect(p.lzeKapatko()).toBe(false);
    (window as { EyeDropper?: unknown }).EyeDropper = class {};
    expect(p.lzeKapatko()).toBe(true);
  });
});
