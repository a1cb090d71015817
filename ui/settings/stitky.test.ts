import { describe, it, expect, vi } from 'vitest';
import { dalsiBarva, pridejVychozi } from './stitky';
import { nactiStitky, nahradStitky, stitky } from '../core/stitky.svelte';
import type { Stitek } from '../core/klient/typy';

describe('the colour offered for the next label', () => {
  it.each([
    [0, '#3b82f6'],
    [3, '#ef4444'],
    [7, '#64748b'],
    [8, '#3b82f6'],
  ])('with %i labels: %s', (n, barva) => {
    expect(dalsiBarva(n)).toBe(barva);
  });
});

describe('starter labels', () => {
  it('in order, the snooze label with its fixed key', async () => {
    const pridej = vi.fn(async (name: string, color: string, key: string, druh: string) => ({ key: key || name, name, color, druh }));
    const { pridane, chyba } = await pridejVychozi(pridej, (k) => k);
    expect(chyba).toBeNull();
    expect(pridej.mock.calls).toEqual([
      ['labels.def.todo', '#ef4444', '', 'stav'],
      ['labels.def.waiting', '#f59e0b', '', 'stav'],
      ['labels.def.pay', '#22c55e', '', 'stav'],
      ['labels.def.snoozed', '#3b82f6', 'kx_snoozed', 'tema'],
    ]);
    expect(pridane).toHaveLength(4);
  });

  it('a failure on the second keeps the first and stops', async () => {
    let n = 0;
    const pridej = vi.fn(async (name: string, color: string) => {
      if (++n === 2) throw new Error('server odmítl');
      return { key: 'k1', name, color, druh: 'stav' };
    });
    const { pridane, chyba } = await pridejVychozi(pridej, (k) => k);
    expect(pridane.map((s) => s.name)).toEqual(['labels.def.todo']);
    expect((chyba as Error).message).toBe('server odmítl');
    expect(pridej).toHaveBeenCalledTimes(2);
  });
});

describe('the shared label store', () => {
  const s = (key: string): Stitek => ({ key, name: key, color: '#000000', druh: 'tema' });

  it('a load answered after the user changed the list is dropped', async () => {
    let odpovez: (v: Stitek[]) => void = () => {};
    const nacteni = nactiStitky(true, () => new Promise((r) => (odpovez = r)));
    nahradStitky([s('novy')]);
    odpovez([s('stary')]);
    await nacteni;
    expect(stitky.seznam.map((x) => x.key)).toEqual(['novy']);
  });

  it('only the newest of two loads counts, and a loaded store is not asked again unless forced', async () => {
    const cekajici: ((v: Stitek[]) => void)[] = [];
    const nacti = () => new Promise<Stitek[]>((r) => cekajici.push(r));
    const a = nactiStitky(true, nacti);
    const b = nactiStitky(true, nacti);
    cekajici[1]([s('b')]);
    cekajici[0]([s('a')]);
    await Promise.all([a, b]);
    expect(stitky.seznam.map((x) => x.key)).toEqual(['b']);
    const znovu = vi.fn(async () => [s('c')]);
    await nactiStitky(false, znovu);
    expect(znovu).not.toHaveBeenCalled();
  });
});
