import { describe, expect, it } from 'vitest';
import { aktualniVyraz, odeberToken, pridejAdresu, rozdelNaTokeny, rozeberAdresu, tokenNaPozici, vezmiAdresu, vezmiSkupinu } from './tokeny_adres';

describe('splitting a recipient text', () => {
  it.each<[string, string[]]>([
    ['a@x.cz, b@x.cz', ['a@x.cz', 'b@x.cz']],
    ['"Nová, Jana" <jana@x.cz>, petr@x.cz', ['"Nová, Jana" <jana@x.cz>', 'petr@x.cz']],
    ['Jana <jana@x.cz, omyl>, b@x.cz', ['Jana <jana@x.cz, omyl>', 'b@x.cz']],
    [' ,, a@x.cz ,  ', ['a@x.cz']],
    ['', []],
  ])('%j', (text, tokeny) => {
    expect(rozdelNaTokeny(text).map((t) => t.text)).toEqual(tokeny);
  });

  it('keeps the offsets of the trimmed token', () => {
    const text = 'a@x.cz,   Jana <j@x.cz>  , b';
    for (const t of rozdelNaTokeny(text)) expect(text.slice(t.od, t.do)).toBe(t.text);
    expect(tokenNaPozici(text, 10)?.text).toBe('Jana <j@x.cz>');
    expect(tokenNaPozici(text, 23)?.text).toBe('Jana <j@x.cz>');
    expect(tokenNaPozici(text, 8)).toBeNull();
  });
});

describe('parsing an address token', () => {
  it.each([
    ['Jana Nová <jana@x.cz>', { jmeno: 'Jana Nová', adresa: 'jana@x.cz' }],
    ['"Nová, Jana" <jana@x.cz>', { jmeno: 'Nová, Jana', adresa: 'jana@x.cz' }],
    ['  jana@x.cz ', { jmeno: '', adresa: 'jana@x.cz' }],
    ['kdo', null],
    ['a@b@c', null],
    ['Jana <>', null],
    ['jana nova@x.cz', null],
  ])('%j', (token, vysledek) => {
    expect(rozeberAdresu(token)).toEqual(vysledek);
  });
});

describe('changing the text', () => {
  it('removes one token and normalises the separators', () => {
    const text = 'a@x.cz,b@x.cz ,c@x.cz';
    expect(odeberToken(text, rozdelNaTokeny(text)[1])).toBe('a@x.cz, c@x.cz, ');
    expect(odeberToken('a@x.cz', rozdelNaTokeny('a@x.cz')[0])).toBe('');
  });

  it.each([
    ['adds at the end', 'a@x.cz', 'Jana <b@x.cz>', 'a@x.cz, Jana <b@x.cz>, '],
    ['an address already there in other case stays once', 'Jana <JANA@x.cz>,b@x.cz', 'jana@X.cz', 'Jana <JANA@x.cz>, b@x.cz, '],
    ['into an empty field', '', ' b@x.cz ', 'b@x.cz, '],
    ['a text that is no address is still added', 'a@x.cz', 'kdo', 'a@x.cz, kdo, '],
  ])('%s', (_, text, nova, vysledek) => {
    expect(pridejAdresu(text, nova)).toBe(vysledek);
  });

  it('takes a suggestion in place of the typed term', () => {
    expect(aktualniVyraz('a@x.cz,   jan')).toBe('jan');
    expect(vezmiAdresu('a@x.cz, jan', 'Jana <jana@x.cz>')).toBe('a@x.cz, Jana <jana@x.cz>, ');
    expect(vezmiAdresu('jan', 'jana@x.cz')).toBe('jana@x.cz, ');
  });

  it('takes a group, adding each member once', () => {
    const skupina = ['Jana <jana@x.cz>', 'Petr <petr@x.cz>', 'Eva <eva@x.cz>'];
    expect(vezmiSkupinu('PETR@x.cz, rod', skupina)).toBe('PETR@x.cz, Jana <jana@x.cz>, Eva <eva@x.cz>, ');
  });
});
