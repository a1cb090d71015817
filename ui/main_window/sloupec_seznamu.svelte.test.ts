// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import '../look/texty';
import { nahradStitky, stitky } from '../core/stitky.svelte';
import type { Stitek } from '../core/klient/typy';
import type { KlientPlochy } from './plocha.svelte';
import { Plocha } from './plocha.svelte';
import { OvladacSeznamu } from './ovladac_seznamu.svelte';
import SloupecSeznamu from './SloupecSeznamu.svelte';

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
  stitky.seznam = [];
  stitky.nacteno = false;
});

const STITEK: Stitek = { key: 'faktury', name: 'Faktury', color: '#e11d48', druh: 'tema' };
const JINY: Stitek = { key: 'jine', name: 'Jiné', color: '#000000', druh: 'tema' };

/** All mail filtered by the label `faktury`, with the list column shown over it. */
function sloupec() {
  const unified = vi.fn(async () => ({ messages: [], total: 0 }));
  const plocha = new Plocha({ klient: { unified, unifiedSummary: vi.fn(async () => ({})) } as unknown as KlientPlochy });
  plocha.posta.vsechnaPosta = true;
  plocha.posta.filtrStitku = STITEK.key;
  const ovladac = new OvladacSeznamu(plocha, { unified } as never);
  vi.stubGlobal('ResizeObserver', class { observe() {} unobserve() {} disconnect() {} });
  komponenta = mount(SloupecSeznamu, { target: document.body, props: { plocha, ovladac } });
  flushSync();
  return { posta: plocha.posta, unified };
}

describe('label filter of a deleted label', () => {
  it('is cleared, and the list reloads unfiltered, once the labels no longer hold it', async () => {
    nahradStitky([STITEK, JINY]);
    const { posta, unified } = sloupec();
    expect(posta.filtrStitku).toBe('faktury');
    nahradStitky([JINY]);
    flushSync();
    expect(posta.filtrStitku).toBeNull();
    await vi.waitFor(() => expect(unified).toHaveBeenCalled());
    expect((unified.mock.calls.at(-1) as unknown[]).at(-1) ?? null).toBeNull();
  });

  it('stays while the labels have not loaded yet', () => {
    const { posta, unified } = sloupec();
    flushSync();
    expect(posta.filtrStitku).toBe('faktury');
    expect(unified).not.toHaveBeenCalled();
  });
});
