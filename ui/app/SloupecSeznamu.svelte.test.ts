// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import { t } from '../look/texty';
import { nahradStitky, stitky } from '../core/stitky.svelte';
import type { Stitek } from '../core/klient/typy';
import type { KlientPlochy } from './plocha.svelte';
import { Plocha } from './plocha.svelte';
import { OvladacSeznamu } from '../mail/ovladac_seznamu.svelte';
import SloupecSeznamu from '../mail/SloupecSeznamu.svelte';
import { souhrnPosty } from '../tests/odpovedi_motoru';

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
  const plocha = new Plocha({ klient: { unified, unifiedSummary: vi.fn(async () => souhrnPosty()) } as unknown as KlientPlochy });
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

const radek = (uid: number, flagged: boolean, labels: string[]) => ({
  key: `a|INBOX|${uid}`, uid, folder: 'INBOX', subject: `Zpráva ${uid}`, from: 'Jana <j@x.cz>', date: 1_700_000_000_000, seen: true, flagged, labels, hasAttachments: false,
});

function ukaz(props: Record<string, unknown>) {
  vi.stubGlobal('ResizeObserver', class { observe() {} unobserve() {} disconnect() {} });
  vi.stubGlobal('fetch', vi.fn(async () => new Response('[]')));
  const posta = {
    slozky: [{ path: 'INBOX', name: 'INBOX', delimiter: '/' }], slozka: 'INBOX', vsechnaPosta: false, vybrana: null, nactaSeznam: false, nactaSlozky: false,
    celkem: 3, ucty: [{ id: 'a', label: 'A', user: 'a@x.cz' }], vybranyUcet: 'a', filtrStitku: null,
    hledani: { dotaz: '', rozsah: 'folder', ucet: null, obdobi: 'vse', od: null, do: null, hleda: false },
  };
  const ovladac = {
    radky: [radek(3, false, []), radek(2, true, []), radek(1, true, ['$Completed'])],
    vyber: { keys: new Set<string>(), anchor: null, caret: null }, nacitaDalsi: false, slozekHledano: 0, zrusFiltrBezStitku: () => {},
  };
  komponenta = mount(SloupecSeznamu, { target: document.body, props: { plocha: { posta }, ovladac, ...props } as never });
  flushSync();
  return document.body;
}

it('the row star asks for the next mark of its row', () => {
  const onZnacka = vi.fn();
  const onToggleFlag = vi.fn();
  const b = ukaz({ onZnacka, onToggleFlag });
  const hvezdy = [...b.querySelectorAll<HTMLButtonElement>('.kx-radek button.znacka')];
  expect(hvezdy.map((h) => h.title)).toEqual([t('znacka.dulezite'), t('znacka.hotovo'), t('znacka.zadna')]);
  hvezdy.forEach((h) => h.click());
  expect(onZnacka.mock.calls).toEqual([['a|INBOX|3', 'dulezite'], ['a|INBOX|2', 'hotovo'], ['a|INBOX|1', 'zadna']]);
  expect(onToggleFlag).not.toHaveBeenCalled();
});

it('without the mark the star toggles the flag', () => {
  const onToggleFlag = vi.fn();
  const b = ukaz({ onToggleFlag });
  b.querySelector<HTMLButtonElement>('.kx-radek[data-key="a|INBOX|2"] button.znacka')!.click();
  expect(onToggleFlag.mock.calls).toEqual([['a|INBOX|2']]);
});
