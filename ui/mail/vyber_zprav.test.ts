import { describe, expect, it } from 'vitest';
import { afterRemoval, clear, nav, plain, reset, toggle, type VyberZprav } from './vyber_zprav';

const R = ['a', 'b', 'c', 'd', 'e', 'f'];
const v = (keys: string[], anchor: string | null, caret: string | null): VyberZprav => ({ keys: new Set(keys), anchor, caret });
const tvar = (x: VyberZprav) => ({ keys: [...x.keys].sort(), anchor: x.anchor, caret: x.caret });

describe('multi-selection', () => {
  it.each([
    ['Ctrl+click while another message is open selects both', v([], 'a', 'a'), 'c', false, 'a', { keys: ['a', 'c'], anchor: 'c', caret: 'c' }],
    ['Ctrl+click on the open message itself selects only it', v([], 'a', 'a'), 'a', false, 'a', { keys: ['a'], anchor: 'a', caret: 'a' }],
    ['Ctrl+click on a selected row takes it out', v(['b', 'c'], 'c', 'c'), 'b', false, null, { keys: ['c'], anchor: 'b', caret: 'b' }],
    ['Shift+click joins every row from the anchor', v(['b'], 'b', 'b'), 'e', true, null, { keys: ['b', 'c', 'd', 'e'], anchor: 'b', caret: 'e' }],
    ['Shift+click upward from the anchor', v([], 'e', 'e'), 'c', true, null, { keys: ['c', 'd', 'e'], anchor: 'e', caret: 'c' }],
    ['Shift+click without an anchor toggles', v([], null, null), 'd', true, null, { keys: ['d'], anchor: 'd', caret: 'd' }],
    ['Shift+click with an anchor scrolled out of the rows toggles', v([], 'zz', 'zz'), 'd', true, null, { keys: ['d'], anchor: 'd', caret: 'd' }],
  ])('toggle: %s', (_n, start, key, range, open, cekam) => {
    expect(tvar(toggle(start, key, range, R, open))).toEqual(cekam);
  });

  it.each([
    ['Shift+down twice from the caret on row 3 selects rows 3 to 5', v([], 'c', 'c'), [1, 1], true, 'c', { keys: ['c', 'd', 'e'], anchor: 'c', caret: 'e' }, [null, null]],
    ['down without Shift opens the next row', v([], 'b', 'b'), [1], false, 'b', { keys: [], anchor: 'c', caret: 'c' }, ['c']],
    ['down from nothing opens the first row', v([], null, null), [1], false, null, { keys: [], anchor: 'a', caret: 'a' }, ['a']],
    ['up from nothing opens the last row', v([], null, null), [-1], false, null, { keys: [], anchor: 'f', caret: 'f' }, ['f']],
    ['down at the last row stays and opens nothing more', v([], 'f', 'f'), [1], false, 'f', { keys: [], anchor: 'f', caret: 'f' }, [null]],
    ['a caret scrolled away starts from the open message', v([], 'zz', 'zz'), [-1], false, 'd', { keys: [], anchor: 'c', caret: 'c' }, ['c']],
    ['Shift+up with the anchor gone selects only the new row', v([], 'zz', 'zz'), [-1], true, null, { keys: ['f'], anchor: 'zz', caret: 'f' }, [null]],
  ])('nav: %s', (_n, start, kroky, extend, open, cekam, otevrene) => {
    let x = start;
    let oteviram = open as string | null;
    const otevreno: (string | null)[] = [];
    for (const k of kroky) {
      const p = nav(x, k as 1 | -1, extend, R, oteviram);
      x = p.vyber;
      otevreno.push(p.otevrit);
      if (p.otevrit) oteviram = p.otevrit;
    }
    expect(tvar(x)).toEqual(cekam);
    expect(otevreno).toEqual(otevrene);
  });

  it('nav does nothing on an empty list', () => {
    const x = v(['a'], 'a', 'a');
    expect(nav(x, 1, false, [], null)).toEqual({ vyber: x, otevrit: null });
  });

  it.each([
    ['removing the caret row moves caret and anchor to the next one', v(['b', 'c'], 'b', 'c'), ['c'], null, { keys: ['b'], anchor: 'd', caret: 'd' }],
    ['removing the caret at the end moves to the previous row', v(['e', 'f'], 'e', 'f'), ['e', 'f'], null, { keys: [], anchor: 'd', caret: 'd' }],
    ['removing the open message moves from its place', v([], null, null), ['b'], 'b', { keys: [], anchor: 'c', caret: 'c' }],
    ['removing other rows keeps the caret and gives an unset anchor the caret', v(['a', 'e'], null, 'c'), ['a'], null, { keys: ['e'], anchor: 'c', caret: 'c' }],
    ['a removed anchor is cleared then set from the kept caret', v([], 'a', 'c'), ['a'], 'c', { keys: [], anchor: 'c', caret: 'c' }],
    ['removing every row leaves nothing', v(['a'], 'a', 'a'), R, null, { keys: [], anchor: null, caret: null }],
  ])('afterRemoval: %s', (_n, start, pryc, open, cekam) => {
    expect(tvar(afterRemoval(start, pryc, R, open))).toEqual(cekam);
  });

  it('plain, reset and clear', () => {
    expect(tvar(plain('d'))).toEqual({ keys: [], anchor: 'd', caret: 'd' });
    expect(tvar(reset())).toEqual({ keys: [], anchor: null, caret: null });
    expect(tvar(clear(v(['a', 'b'], 'a', 'b')))).toEqual({ keys: [], anchor: 'a', caret: 'b' });
  });
});
