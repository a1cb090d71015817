import { describe, it, expect } from 'vitest';
import { TabulkaEmoji, doplnKod, hledejEmoji, kodPredKurzorem, nedavneEmoji, smajlikNaKonci, zapamatujEmoji } from './emoji';

function pamet(pocatek: Record<string, string> = {}) {
  const d = new Map(Object.entries(pocatek));
  return { getItem: (k: string) => d.get(k) ?? null, setItem: (k: string, v: string) => void d.set(k, v) };
}

describe('code completion', () => {
  it('offers at most seven emoji in table order, each with its first matching code', () => {
    expect(doplnKod('sm')).toEqual([
      { emoji: '😀', code: 'smile' },
      { emoji: '😃', code: 'smiley' },
      { emoji: '🙂', code: 'smile' },
      { emoji: '😊', code: 'smile' },
      { emoji: '🥰', code: 'smiling_hearts' },
      { emoji: '😏', code: 'smirk' },
      { emoji: '😈', code: 'smiling_imp' },
    ]);
  });

  it.each([
    ['hello :sm', 'sm'],
    [':SM', 'sm'],
    ['(:+1', '+1'],
    ['text:sm', null],
    ['hello :', null],
    ['a : b', null],
  ])('the term before the caret of %j is %j', (text, term) => {
    expect(kodPredKurzorem(text)).toBe(term);
  });
});

describe('emoticons', () => {
  it.each([
    ['word :)', { emoticon: ':)', emoji: '🙂' }],
    [':-)', { emoticon: ':-)', emoji: '🙂' }],
    ['ok </3', { emoticon: '</3', emoji: '💔' }],
    ['ok <3', { emoticon: '<3', emoji: '❤️' }],
    ["so :'(", { emoticon: ":'(", emoji: '😢' }],
    ['XD', { emoticon: 'XD', emoji: '😆' }],
    ['word:)', null],
    ['a</3b', null],
  ])('%j ends with %j', (text, vysledek) => {
    expect(smajlikNaKonci(text)).toEqual(vysledek);
  });
});

describe('emoji table and search', () => {
  it('holds 139 distinct emoji with lower-case codes', () => {
    expect(TabulkaEmoji).toHaveLength(139);
    expect(new Set(TabulkaEmoji.map((r) => r.emoji)).size).toBe(139);
    for (const r of TabulkaEmoji) for (const k of r.kody) expect(k).toBe(k.toLowerCase());
  });

  it('finds by any part of a code, once each', () => {
    expect(hledejEmoji('  PARTY ')).toEqual(['🥳', '🎉']);
    expect(hledejEmoji('')).toHaveLength(139);
    expect(hledejEmoji('zzzz-none')).toEqual([]);
  });
});

describe('recent emoji', () => {
  it('keeps the newest first, distinct and at most 24', () => {
    const u = pamet();
    for (const e of hledejEmoji('').slice(0, 30)) zapamatujEmoji(e, u);
    zapamatujEmoji('😃', u);
    const n = nedavneEmoji(u);
    expect(n).toHaveLength(24);
    expect(n[0]).toBe('😃');
    expect(n.filter((e) => e === '😃')).toHaveLength(1);
  });

  it.each(['{"a":1}', 'not json', '["😀", 3]'])('reads %j as a list of texts only', (ulozeno) => {
    expect(nedavneEmoji(pamet({ 'korvelin.emojiRecent': ulozeno }))).toEqual(ulozeno.startsWith('[') ? ['😀'] : []);
  });
});
