import { describe, expect, it } from 'vitest';
import { jednaSam, kratkyNazev, navicZaVolby, stavPropojeni, textRozsahu, uctyProSchvaleni, vychoziVolby } from './ai';

describe('AI scope grants', () => {
  it.each([
    [{}, []],
    [{ kontakty: 'rovnou', posta: 'navrhy', odeslat: true }, ['contacts_navrh', 'contacts_auto', 'mail_navrh', 'mail_odeslat']],
    [{ posta: 'rovnou', kabatky: true }, ['mail_navrh', 'mail_auto', 'kabatky']],
    [{ kontakty: 'navrhy' }, ['contacts_navrh']],
  ] as const)('%j → %j', (zmeny, navic) => {
    expect(navicZaVolby({ ...vychoziVolby(), ...zmeny })).toEqual(navic);
  });

  it('grants all accounts when there is only one', () => {
    expect(uctyProSchvaleni({ ...vychoziVolby(), account: 'a1' }, 1)).toBeNull();
    expect(uctyProSchvaleni({ ...vychoziVolby(), account: 'a1' }, 2)).toBe('a1');
    expect(uctyProSchvaleni(vychoziVolby(), 2)).toBeNull();
  });

  it('marks clients that act without approval and reads scopes', () => {
    expect(jednaSam(['read', 'draft'])).toBe(false);
    expect(jednaSam(['read', 'mail_auto'])).toBe(true);
    expect(textRozsahu(['read', 'neznamy'], (k) => `<${k}>`)).toBe('<ai.scopeRead> · neznamy');
  });
});

describe('connectors and folders', () => {
  it.each([
    [[], 'chybi'],
    [[{ stav: 'pripojeno' }, { stav: 'neplatna-konfigurace' }], 'necitelne'],
    [[{ stav: 'pripojeno' }], 'pripojeno'],
    [[{ stav: 'pripojeno' }, { stav: 'zastarale' }], 'opravit'],
    [[{ stav: 'jine' }], 'pripojit'],
  ])('%j → %s', (instalace, stav) => expect(stavPropojeni(instalace)).toBe(stav));

  it('names a folder by its last segment', () => {
    expect(['INBOX.Archiv.2024', 'Work/Newsletters', 'INBOX'].map(kratkyNazev)).toEqual(['2024', 'Newsletters', 'INBOX']);
  });
});
