import { describe, expect, it } from 'vitest';
import { odhadniJazyk, potrebujeStazeni, pripravTextKPrekladu, rozhodniNabidku, vyberPohon, type StavPrekladu } from './preklad_zpravy';

describe('the language guess', () => {
  it('tells Slovak from Czech by its words and letters', () => {
    expect(odhadniJazyk('Dobrý deň, ďakujem vám za správu, pošlem to zajtra ráno. Môžeme sa stretnúť aj vo štvrtok?').jazyk).toBe('sk');
    expect(odhadniJazyk('Dobrý den, děkuji vám za zprávu, pošlu to zítra ráno. Můžeme se sejít také ve čtvrtek?').jazyk).toBe('cs');
  });

  it('gives nothing when Czech and Slovak score the same', () => {
    expect(odhadniJazyk('a na je že to v s do za ale vás vám dobrý prosím')).toEqual({ jazyk: null, jistota: 0 });
  });

  it.each([
    ['four words', 'the and of to'],
    ['addresses, digits and mail addresses only', 'https://x.cz/a 123 456 a@b.cz c@d.cz e@f.cz'],
    ['no known words', 'zzz qqq www xxx yyy kkk'],
  ])('gives nothing for %s', (_, text) => {
    expect(odhadniJazyk(text).jazyk).toBeNull();
  });
});

describe('the translation offer', () => {
  const zaklad = { predmet: 'Meeting', jazykAppky: 'cs', umiSmery: ['encs'], zapnuto: true, vzdyOd: [] as string[], odesilatel: 'a@x.com' };
  const anglicky = 'Dear Jana, thank you for the report. Please send me the figures for this year and we will have a call.';

  it.each([
    ['switched off', { ...zaklad, zapnuto: false, text: anglicky }, false, 'vypnuto'],
    ['an English message in a Czech interface', { ...zaklad, text: anglicky }, true, 'ok'],
    ['without the direction', { ...zaklad, umiSmery: ['decs'], text: anglicky }, false, 'neni-model'],
    ['a Czech message', { ...zaklad, text: 'Dobrý den, děkuji za zprávu a posílám to, co jsme chtěli. Byl to dobrý den.' }, false, 'stejny-jazyk'],
    ['four words', { ...zaklad, predmet: '', text: 'the and of to' }, false, 'neznamy-jazyk'],
  ])('%s', (_, v, nabidnout, duvod) => {
    expect(rozhodniNabidku(v)).toMatchObject({ nabidnout, duvod });
  });

  it('translates at once from a listed sender', () => {
    expect(rozhodniNabidku({ ...zaklad, vzdyOd: ['a@x.com'], text: anglicky }).rovnou).toBe(true);
  });

  it('picks the engine by preference', () => {
    expect(vyberPohon('auto', true, true, true)).toBe('ollama');
    expect(vyberPohon('auto', true, true, false)).toBe('bergamot');
    expect(vyberPohon(null, false, true, false)).toBe('ollama');
    expect(vyberPohon('bergamot', false, true, true)).toBeNull();
  });

  it('prepares the text: no parenthesised addresses, no address lines, at most one blank line', () => {
    expect(pripravTextKPrekladu('Ahoj (https://x.cz/a)\r\n\r\n\r\n\r\nhttps://y.cz\r\n  konec  ', false)).toBe('Ahoj\n\n  konec');
    expect(pripravTextKPrekladu('   odsazeno\n\u00a0x', true)).toBe('odsazeno\nx');
  });
});

describe('a model to download first', () => {
  const vestaveny = { klic: 'bergamot', smery: ['encs'] };
  const server = { klic: 'ollama', smery: ['encs'], pripraven: true, prekladac: true };
  it.each<[string, Partial<StavPrekladu>, boolean]>([
    ['built-in, nothing downloaded', { pohony: [vestaveny], stazene: [] }, true],
    ['built-in, the download is incomplete', { pohony: [vestaveny], stazene: [{ klic: 'encs', uplny: false }] }, true],
    ['built-in, another direction downloaded', { pohony: [vestaveny], stazene: [{ klic: 'csen', uplny: true }] }, true],
    ['built-in, complete', { pohony: [vestaveny], stazene: [{ klic: 'encs', uplny: true }] }, false],
    ['auto picks the local translator', { pohony: [vestaveny, server], stazene: [] }, false],
    ['built-in preferred over the local translator', { pohon: 'bergamot', pohony: [vestaveny, server], stazene: [] }, true],
    ['no engine has the direction', { pohony: [{ klic: 'bergamot', smery: ['csen'] }], stazene: [] }, false],
  ])('%s', (_, s, ocekavano) => {
    expect(potrebujeStazeni({ kDispozici: true, smery: ['encs'], ...s }, 'encs')).toBe(ocekavano);
  });
});
