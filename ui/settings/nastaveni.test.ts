import { describe, it, expect } from 'vitest';
import { nastaveniHledani, nevejdeSe, platnaZalozka, popisIntervalu, popisZpozdeni } from './nastaveni';
import { zNastaveniMotoru, VYCHOZI_NASTAVENI } from './nastaveni_motoru';
import { automatickaBarva, presunPred } from './seznam_uctu';
import { datumPlatnosti, jeProsly, sediAdresa } from './smime';
import { ucet } from '../tests/odpovedi_motoru';

describe('text sizes a screen can take', () => {
  it.each([
    [{ width: 1280, height: 720 }, [150]],
    [{ width: 1920, height: 1080 }, []],
    [{ width: 1024, height: 600 }, [125, 150]],
    [{ width: 1125, height: 700 }, [150]],
  ])('%j disables %j', (plocha, cekane) => {
    expect([...nevejdeSe(plocha)]).toEqual(cekane);
  });
  it('an unknown screen disables nothing', () => {
    expect(nevejdeSe(null).size).toBe(0);
  });
});

describe('labels of the timing selects', () => {
  it.each([
    [0, 'refresh.off', undefined],
    [30, 'refresh.secs', { n: 30 }],
    [120, 'refresh.mins', { n: 2 }],
  ])('check every %i', (s, klic, hodnoty) => {
    expect(popisIntervalu(s)).toEqual(hodnoty ? { klic, hodnoty } : { klic });
  });
  it.each([
    [-1, 'seen.manual'],
    [0, 'seen.now'],
    [5, 'refresh.secs'],
  ])('mark read after %i', (s, klic) => {
    expect(popisZpozdeni(s).klic).toBe(klic);
  });
});

describe('engine settings', () => {
  it('the body cap is lowered to the index cap; a cap above the field maximum goes as typed', () => {
    expect(nastaveniHledani({ indexCap: 300_000, bodyCap: 400_000, suggestRules: true, prilohyDoHledani: false })).toMatchObject({
      indexCap: 300_000,
      bodyCap: 300_000,
    });
  });
  it('reads booleans as "anything but false" and keeps defaults for missing numbers', () => {
    expect(zNastaveniMotoru({ suggestRules: 0, prilohyDoHledani: false, indexCap: 'x' })).toEqual({
      ...VYCHOZI_NASTAVENI,
      suggestRules: true,
      prilohyDoHledani: false,
    });
  });
  it('an unknown start tab opens the accounts', () => {
    expect([platnaZalozka('udrzba'), platnaZalozka('nic'), platnaZalozka(null)]).toEqual(['udrzba', 'accounts', 'accounts']);
  });
});

describe('account order', () => {
  it.each<[string, string, string[] | null]>([
    ['c', 'a', ['c', 'a', 'b']],
    ['a', 'c', ['b', 'a', 'c']],
    ['b', 'b', null],
    ['a', 'b', null],
  ])('%s dropped on %s', (tazeny, cil, cekane) => {
    expect(presunPred(['a', 'b', 'c'], tazeny, cil)).toEqual(cekane);
  });
  it('automatic colours count from 1 and a new account comes last', () => {
    const ucty = [ucet({ id: 'a' }), ucet({ id: 'b' })];
    expect([automatickaBarva(ucty, 'b'), automatickaBarva(ucty, null)]).toEqual([2, 3]);
  });
});

describe('the signing certificate card', () => {
  it.each<[string[] | null, string, boolean]>([
    [[], 'jana@firma.cz', true],
    [null, 'jana@firma.cz', true],
    [['Jana@Firma.CZ'], 'jana@firma.cz', true],
    [['petr@firma.cz'], 'jana@firma.cz', false],
  ])('addresses %j fit %s: %s', (emails, adresa, cekane) => {
    expect(sediAdresa({ emails }, adresa)).toBe(cekane);
  });
  it('expiry and its date', () => {
    const ted = Date.parse('2026-06-01T00:00:00Z');
    expect([jeProsly({ validTo: '2026-01-01' }, ted), jeProsly({ validTo: '2027-01-01' }, ted), jeProsly({}, ted)]).toEqual([true, false, false]);
    expect(datumPlatnosti({ validTo: null }, 'cs-CZ')).toBe('—');
  });
});
