import { describe, it, expect } from 'vitest';
import { prvniCast } from './prvni_cast';

describe('prvniCast', () => {
  it.each([
    ['a short body stays whole', '<p>abc</p>', 100, { html: '<p>abc</p>', zkraceno: false }],
    ['a body of exactly the limit stays whole', '<p>ab</p>', 9, { html: '<p>ab</p>', zkraceno: false }],
    ['the cut falls before the tag it would split', '<p>aaaa</p><img src="https://x.test/a.png">', 20, { html: '<p>aaaa</p>', zkraceno: true }],
    ['a long text without tags is cut at the limit', `<p>${'x'.repeat(40)}`, 20, { html: `<p>${'x'.repeat(17)}`, zkraceno: true }],
  ])('%s', (_, html, delka, vysledek) => {
    expect(prvniCast(html, delka)).toEqual(vysledek);
  });
});
