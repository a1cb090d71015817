import { describe, it, expect } from 'vitest';
import { idVlakna, podpisVeVlakne, pridejVlakno } from './podpis_ve_vlakne';

describe('the thread of a reply', () => {
  it.each([
    ['<a@x> <b@x>', '<b@x>', '<a@x>'],
    [null, ' <b@x> ', '<b@x>'],
    ['', '', null],
    [null, null, null],
  ])('references %j, in-reply-to %j → %j', (refs, naCo, id) => {
    expect(idVlakna(refs, naCo)).toBe(id);
  });
});

describe('a signature already in the thread', () => {
  const podpis = 'Jana Nováková<br>Účetní oddělení, Lumeka s.r.o.<br>+420 777 000 111';
  it.each([
    ['the whole signature quoted', `Díky.\n\n> Jana  Nováková\n> Účetní oddělení, Lumeka s.r.o.\n> +420 777 000 111`, true],
    ['only its longest line, in other case', 'díky\n> ÚČETNÍ ODDĚLENÍ, LUMEKA S.R.O.', true],
    ['a short line alone does not count', 'díky\n> +420 777 000 111', false],
    ['an empty body', '', false],
  ])('%s', (_, telo, ano) => {
    expect(podpisVeVlakne(podpis, telo)).toBe(ano);
  });

  it('a signature of eleven characters never counts', () => {
    expect(podpisVeVlakne('Jana Novák.', '> Jana Novák.')).toBe(false);
    expect(podpisVeVlakne('Jana Nováková', '> Jana Nováková')).toBe(true);
  });
});

describe('the no-signature list', () => {
  it('keeps the newest 200, a repeated thread moved last', () => {
    const plny = Array.from({ length: 200 }, (_, i) => `<${i}@x>`);
    const novy = pridejVlakno(plny, '<novy@x>');
    expect(novy).toHaveLength(200);
    expect(novy[0]).toBe('<1@x>');
    expect(novy.at(-1)).toBe('<novy@x>');
    expect(pridejVlakno(['<a@x>', '<b@x>'], '<a@x>')).toEqual(['<b@x>', '<a@x>']);
  });
});
