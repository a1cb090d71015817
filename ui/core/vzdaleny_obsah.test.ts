import { describe, it, expect, beforeEach } from 'vitest';
import { volby } from './volby.svelte';
import { identitaZpravy, jeBlokovano, odeberOdesilatele, povolObrazkyZpravy, povolOdesilatele, vymazOdesilatele } from './vzdaleny_obsah';

const z = (m: Partial<{ messageId: string | null; uid: number; fromAddress: string; from: string }> = {}) => ({
  messageId: '<m@a.test>', uid: 5, fromAddress: 'ann@a.test', from: 'Ann <ann@a.test>', ...m,
});

beforeEach(() => {
  localStorage.clear();
  for (const v of [volby.blockRemote, volby.allowRemote, volby.allowSenders]) v.nactiZnovu();
});

describe('remote content allow lists', () => {
  it.each([
    [null, true],
    ['1', true],
    ['yes', true],
    ['0', false],
  ])('a stored blocking preference of %j blocks: %s', (ulozeno, blokovano) => {
    if (ulozeno !== null) localStorage.setItem('korvelin.blockRemote', ulozeno);
    volby.blockRemote.nactiZnovu();
    expect(jeBlokovano(z())).toBe(blokovano);
  });

  it('one message allowed once loads, others stay blocked', () => {
    povolObrazkyZpravy(identitaZpravy(z()));
    expect(jeBlokovano(z())).toBe(false);
    expect(jeBlokovano(z({ messageId: '<other@a.test>' }))).toBe(true);
  });

  it('allowing a 1001st message drops the oldest', () => {
    localStorage.setItem('korvelin.allowRemote', JSON.stringify(Array.from({ length: 1000 }, (_, i) => `<${i}@a.test>`)));
    volby.allowRemote.nactiZnovu();
    povolObrazkyZpravy('<1000@a.test>');
    const seznam = JSON.parse(localStorage.getItem('korvelin.allowRemote')!);
    expect(seznam).toHaveLength(1000);
    expect(seznam[0]).toBe('<1@a.test>');
  });

  it('identity without Message-ID, and none when a part is missing', () => {
    expect(identitaZpravy(z({ messageId: null }), 'acc', 'INBOX')).toBe('acc INBOX 5');
    expect(identitaZpravy(z({ messageId: null }), 'acc', null)).toBeNull();
  });

  it('senders are normalised, unique and sorted, and can be removed and cleared', () => {
    povolOdesilatele(' Zed <ZED@z.test> ');
    povolOdesilatele('ann@a.test');
    povolOdesilatele('ANN@a.test');
    expect(volby.allowSenders.hodnota).toEqual(['ann@a.test', 'zed@z.test']);
    expect(jeBlokovano(z())).toBe(false);
    odeberOdesilatele('Ann <ann@A.test>');
    expect(jeBlokovano(z())).toBe(true);
    vymazOdesilatele();
    expect(volby.allowSenders.hodnota).toEqual([]);
  });
});
