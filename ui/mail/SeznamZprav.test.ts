// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import SeznamZprav from './SeznamZprav.svelte';
import type { RadekSeznamu } from './radky_seznamu';

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

const radky = (n: number): RadekSeznamu[] =>
  Array.from({ length: n }, (_, i) => ({
    key: `a|INBOX|${n - i}`, uid: n - i, folder: 'INBOX', subject: `Zpráva ${n - i}`, from: 'Jana <j@x.cz>',
    date: 1_700_000_000_000 - i * 60_000, seen: i % 3 === 0, flagged: false, labels: [], hasAttachments: i === 1, vPriloze: i === 1,
  }));

function ukaz(props: Record<string, unknown>) {
  // jsdom has no layout: the list sees a view of 0 px and draws just its reserve of rows.
  vi.stubGlobal('ResizeObserver', class { observe() {} unobserve() {} disconnect() {} });
  komponenta = mount(SeznamZprav, { target: document.body, props: { folder: 'INBOX', ...props } as never });
  flushSync();
  return document.body;
}

describe('message list', () => {
  it('draws only the rows in view of a folder of 100,000', () => {
    const b = ukaz({ messages: radky(100_000), total: 100_000 });
    const v = b.querySelectorAll('.kx-radek');
    expect(v.length).toBeGreaterThan(0);
    expect(v.length).toBeLessThan(60);
    expect((b.querySelector('.radky') as HTMLElement).style.height).toBe(`${100_000 * 58}px`);
  });

  it.each([
    ['below the rows in date descending order', 'desc', 'after'],
    ['above the rows in the ascending date order', 'asc', 'before'],
  ])('load more stands %s', (_n, sortDir, kde) => {
    const onLoadMore = vi.fn();
    const b = ukaz({ messages: radky(50), total: 120, sortDir, onLoadMore });
    const tlacitko = b.querySelector('button.dalsi') as HTMLButtonElement;
    expect(tlacitko.textContent!.trim()).toBe('Load 70 more');
    const radkyEl = b.querySelector('.radky')!;
    const poloha = tlacitko.compareDocumentPosition(radkyEl);
    expect(poloha & (kde === 'after' ? Node.DOCUMENT_POSITION_PRECEDING : Node.DOCUMENT_POSITION_FOLLOWING)).toBeTruthy();
    tlacitko.click();
    expect(onLoadMore).toHaveBeenCalledOnce();
  });

  it('no load more during a search; the results line and the attachment hit show', () => {
    const b = ukaz({ messages: radky(3), total: 120, searchQuery: 'faktura', searchScope: 'all', searchSlozky: 4 });
    expect(b.querySelector('button.dalsi')).toBeNull();
    expect(b.querySelector('.vysledky')!.textContent).toContain('“faktura”: 3 found');
    expect(b.querySelector('.vysledky')!.textContent).toContain('in 4 folders');
    expect(b.querySelector('[data-v-priloze="1"]')!.getAttribute('title')).toBe('Found in an attachment');
  });

  it.each([
    [{}, 'onSelect', ['a|INBOX|9']],
    [{ ctrlKey: true }, 'onToggleSelect', ['a|INBOX|9', false]],
    [{ metaKey: true }, 'onToggleSelect', ['a|INBOX|9', false]],
    [{ shiftKey: true }, 'onToggleSelect', ['a|INBOX|9', true]],
  ])('a click with %j calls %s', (klavesy, ocekavana, args) => {
    const volani = { onSelect: vi.fn(), onToggleSelect: vi.fn() };
    const b = ukaz({ messages: radky(10), total: 10, ...volani });
    (b.querySelector('[data-key="a|INBOX|9"]') as HTMLElement).dispatchEvent(new MouseEvent('click', { bubbles: true, ...klavesy }));
    expect(volani[ocekavana as keyof typeof volani]).toHaveBeenCalledWith(...args);
  });

  it.each([
    ['the dot', '.tecka-vyberu', false, 'onVyber', ['a|INBOX|9']],
    ['the dot in selection mode', '.tecka-vyberu', true, 'onVyber', ['a|INBOX|9']],
    ['the row in selection mode', '.obsah', true, 'onToggleSelect', ['a|INBOX|9', false]],
    ['the row', '.obsah', false, 'onSelect', ['a|INBOX|9']],
  ])('narrow: a click on %s calls only %s', (_n, kde, vyber, ocekavana, args) => {
    const volani = { onSelect: vi.fn(), onToggleSelect: vi.fn(), onVyber: vi.fn() };
    const b = ukaz({ messages: radky(10), total: 10, mobil: true, vyber, ...volani });
    (b.querySelector(`[data-key="a|INBOX|9"] ${kde}`) as HTMLElement).dispatchEvent(new MouseEvent('click', { bubbles: true }));
    for (const [jmeno, f] of Object.entries(volani)) {
      if (jmeno === ocekavana) expect(f).toHaveBeenCalledWith(...args);
      else expect(f).not.toHaveBeenCalled();
    }
  });

  it('dragging a row of a larger selection carries the whole selection', () => {
    const onDragMessage = vi.fn();
    const b = ukaz({ messages: radky(5), total: 5, selectedKeys: new Set(['a|INBOX|5', 'a|INBOX|3']), onDragMessage });
    const data = new Map<string, string>();
    const e = new Event('dragstart', { bubbles: true }) as DragEvent;
    Object.defineProperty(e, 'dataTransfer', { value: { setData: (k: string, v: string) => data.set(k, v), effectAllowed: '' } });
    b.querySelector('[data-key="a|INBOX|3"]')!.dispatchEvent(e);
    expect(data.get('text/plain')!.split('\n').sort()).toEqual(['a|INBOX|3', 'a|INBOX|5']);
    expect(onDragMessage).toHaveBeenCalledWith('a|INBOX|3');
  });

  it.each([
    [{ folder: null, loading: false }, 'Pick a folder on the left.'],
    [{ searching: true, searchQuery: 'x' }, 'Searching…'],
    [{ searchQuery: 'nic' }, 'Nothing found for “nic”.'],
    [{ labelFilter: '$x' }, 'No message here has this label.'],
    [{}, 'No messages here.'],
  ])('empty state %j', (props, text) => {
    const b = ukaz({ messages: [], total: 0, ...props });
    expect(b.querySelector('.stav')!.textContent).toBe(text);
  });
});
