import { describe, expect, it } from 'vitest';
import { obsahPrubehu } from './prubeh_indexu';

const ucty = [{ id: 'a', label: 'Práce' }, { id: 'b', label: '' }];
const zaklad = { unified: false, pending: [], ucty, stav: null, nazevSlozky: 'Inbox', slozka: 'INBOX', hleda: false };

describe('progress strip', () => {
  it('All mail names each pending place once, by label or path', () => {
    const o = obsahPrubehu({ ...zaklad, unified: true, pending: [{ account: 'a', folder: 'INBOX' }, { account: 'a', folder: 'X' }, { account: 'b', folder: 'INBOX' }] });
    expect(o).toEqual({ text: 'Still catching up on Práce, INBOX — older mail will show up shortly.', procent: null });
  });

  it.each([
    ['indexing shows its share', { indexed: 200, bodies: 50, syncing: true }, false, 25],
    ['the open folder still pending counts as work too', { indexed: 3, bodies: 4, syncing: false, pending: [{ account: 'a', folder: 'INBOX' }] }, false, 100],
    ['other folders pending leave the open one alone', { indexed: 3, bodies: 3, syncing: false, pending: [{ account: 'a', folder: 'Archiv' }] }, false, undefined],
    ['nothing to do shows nothing', { indexed: 200, bodies: 200, syncing: false, pending: [] }, false, undefined],
    ['an empty folder shows nothing', { indexed: 0, bodies: 0, syncing: true }, false, undefined],
    ['a running search hides it', { indexed: 200, bodies: 50, syncing: true }, true, undefined],
  ])('%s', (_n, stav, hleda, procent) => {
    const o = obsahPrubehu({ ...zaklad, stav, hleda });
    expect(o?.procent).toBe(procent);
  });
});
