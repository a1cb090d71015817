import { describe, expect, it } from 'vitest';
import { castiTextu, odkazyVTextu, pocitadloHledani, posunNalez } from './text_zpravy';

describe('addresses in a plain-text body', () => {
  it.each([
    ['see www.example.cz.', [{ text: 'see ' }, { text: 'www.example.cz', odkaz: 'http://www.example.cz' }, { text: '.' }]],
    ['(https://a.test/x)', [{ text: '(' }, { text: 'https://a.test/x', odkaz: 'https://a.test/x' }, { text: ')' }]],
    ['https://a.test/wiki/X_(y)', [{ text: 'https://a.test/wiki/X_(y)', odkaz: 'https://a.test/wiki/X_(y)' }]],
    ['<https://a.test/>,', [{ text: '<' }, { text: 'https://a.test/', odkaz: 'https://a.test/' }, { text: '>,' }]],
    ['just http:// here', [{ text: 'just http:// here' }]],
    ['no links', [{ text: 'no links' }]],
    ['', [{ text: '' }]],
  ])('%j', (text, cekam) => {
    expect(odkazyVTextu(text)).toEqual(cekam);
  });

  it('keeps the whole text around the links', () => {
    const text = 'Hi, http://a.test/1 and www.b.test then the word meadow.\n';
    expect(
      odkazyVTextu(text)
        .map((c) => c.text)
        .join(''),
    ).toBe(text);
  });
});

describe('find over a plain-text body', () => {
  it('finds a word after the second link', () => {
    const { casti, pocet } = castiTextu('One http://a.test/ two www.b.test three Meadow.', 'meadow');
    expect(pocet).toBe(1);
    expect(casti.at(-1)!.kusy).toEqual([{ text: ' three ' }, { text: 'Meadow', nalez: 0 }, { text: '.' }]);
  });

  it('marks matches inside link texts in order, never across the link edge', () => {
    const { casti, pocet } = castiTextu('test https://test.cz/test xtest', 'test');
    expect(pocet).toBe(4);
    expect(casti[1]).toEqual({
      odkaz: 'https://test.cz/test',
      kusy: [{ text: 'https://' }, { text: 'test', nalez: 1 }, { text: '.cz/' }, { text: 'test', nalez: 2 }],
    });
    expect(castiTextu('ab http://x.test/ cd', 'b h').pocet).toBe(0);
  });

  it('does not overlap matches', () => {
    expect(castiTextu('aaaa', 'aa').pocet).toBe(2);
  });

  it('without a query leaves the text alone', () => {
    expect(castiTextu('a www.b.test', '')).toEqual({ casti: [{ kusy: [{ text: 'a ' }] }, { odkaz: 'http://www.b.test', kusy: [{ text: 'www.b.test' }] }], pocet: 0 });
  });

  it.each([
    [0, 3, 1, 1],
    [2, 3, 1, 0],
    [0, 3, -1, 2],
    [0, 0, 1, -1],
  ] as const)('from %i of %i by %i goes to %i', (od, pocet, smer, cekam) => {
    expect(posunNalez(od, pocet, smer)).toBe(cekam);
  });

  it.each([
    ['', 0, 0, ''],
    ['x', 0, 0, '0'],
    ['x', 4, 2, '2/4'],
  ] as const)('counter for %j with %i matches', (q, pocet, poradi, cekam) => {
    expect(pocitadloHledani(q, pocet, poradi)).toBe(cekam);
  });
});
