import { afterEach, describe, expect, it, vi } from 'vitest';
import { HlidacPripominek, INTERVAL_PRIPOMINEK, type Pripominka, type ZavislostiPripominek } from './pripominky.svelte';
import { Upozorneni } from './upozorneni';

const a: Pripominka = { id: 'r1', summary: 'Porada', start: 1000, location: 'Brno' };
const b: Pripominka = { id: 'r2', summary: '', start: 2000, allDay: true };

function hlidac(odpovedi: (Pripominka[] | Error)[], zmeny: Partial<ZavislostiPripominek> = {}) {
  const zaznam: string[] = [];
  const z: ZavislostiPripominek = {
    dueReminders: vi.fn(async () => {
      const o = odpovedi.shift() ?? [];
      if (o instanceof Error) throw o;
      return o;
    }),
    ackReminders: vi.fn(async (ids) => void zaznam.push(`ack ${ids.join(',')}`)),
    upozorneni: {
      systemova: vi.fn(async (title: string, body: string, tag: string) => void zaznam.push(`notify ${title} | ${body} | ${tag}`)),
      pozornost: vi.fn(async () => void zaznam.push('attention')),
    },
    nazev: (p) => p.summary || '(untitled)',
    casText: (p) => (p.allDay ? 'All day' : '10:00'),
    ...zmeny,
  };
  return { h: new HlidacPripominek(z), z, zaznam };
}

afterEach(() => vi.useRealTimers());

describe('reminder poll', () => {
  it('two due reminders: two notifications in order, one attention request, one acknowledgement', async () => {
    const { h, zaznam } = hlidac([[a, b]]);
    await h.tik();
    expect(zaznam).toEqual(['notify Porada | 10:00 · Brno | pripominka-r1-1000', 'notify (untitled) | All day | pripominka-r2-2000', 'attention', 'ack r1,r2']);
    expect(h.zobrazene.map((p) => p.id)).toEqual(['r1', 'r2']);
  });

  it('a reminder returned again after a failed acknowledgement gets no second card until its card is closed', async () => {
    const { h, z, zaznam } = hlidac([[a], [a], [a]], { ackReminders: vi.fn().mockRejectedValueOnce(new Error('down')).mockResolvedValue({}) });
    await h.tik();
    await h.tik();
    expect(h.zobrazene).toHaveLength(1);
    expect(zaznam.filter((z) => z.startsWith('notify'))).toHaveLength(1);
    expect(z.ackReminders).toHaveBeenCalledTimes(2);
    h.zavri('r1');
    await h.tik();
    expect(h.zobrazene).toHaveLength(1);
    expect(zaznam.filter((z) => z.startsWith('notify'))).toHaveLength(2);
  });

  it('a failed or empty answer does nothing; ticks never overlap', async () => {
    let pust!: (v: Pripominka[]) => void;
    const { h, z, zaznam } = hlidac([new Error('x'), []]);
    await h.tik();
    await h.tik();
    expect(zaznam).toEqual([]);
    z.dueReminders = vi.fn(() => new Promise<Pripominka[]>((r) => (pust = r)));
    const prvni = h.tik();
    await h.tik();
    expect(z.dueReminders).toHaveBeenCalledTimes(1);
    pust([a]);
    await prvni;
    expect(h.zobrazene).toHaveLength(1);
  });

  it('starts once, ticks at once and then every 30 seconds', async () => {
    vi.useFakeTimers();
    const { h, z } = hlidac([]);
    h.spust();
    h.spust();
    await vi.advanceTimersByTimeAsync(INTERVAL_PRIPOMINEK);
    expect(z.dueReminders).toHaveBeenCalledTimes(2);
    h.zastav();
  });
});

describe('notifications', () => {
  it.each([
    ['granted', { povoleno: true }, 1, 0],
    ['asked and refused', { povoleno: false, pozadej: false }, 0, 1],
    ['asked and granted', { povoleno: false, pozadej: true }, 1, 1],
    ['failing', { povoleno: 'chyba' }, 0, 0],
  ] as const)('permission %s: asked once per page, notified accordingly', async (_, o, ukazano, pozadano) => {
    const ukaz = vi.fn(async () => {});
    const pozadejOPovoleni = vi.fn(async () => 'pozadej' in o && o.pozadej);
    const u = new Upozorneni({
      povoleno: vi.fn(async () => {
        if (o.povoleno === 'chyba') throw new Error('no plugin');
        return o.povoleno;
      }),
      pozadejOPovoleni,
      ukaz,
      upozorni: async () => {},
    });
    await u.systemova('t', 'b', 'x');
    await u.systemova('t', 'b', 'x');
    expect(ukaz).toHaveBeenCalledTimes(2 * ukazano);
    expect(pozadejOPovoleni).toHaveBeenCalledTimes(pozadano);
  });

  it('a failing notification or attention request is swallowed', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const u = new Upozorneni({
      povoleno: async () => true,
      pozadejOPovoleni: async () => true,
      ukaz: async () => Promise.reject(new Error('dbus')),
      upozorni: async () => Promise.reject(new Error('no window')),
    });
    await expect(u.systemova('t', 'b', 'x')).resolves.toBeUndefined();
    await expect(u.pozornost()).resolves.toBeUndefined();
    expect(warn.mock.calls[0][0]).toBe('[upozornění] systémová bublina neprošla:');
    warn.mockRestore();
  });
});
