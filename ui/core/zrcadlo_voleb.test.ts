import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest';

const puvodniSet = Storage.prototype.setItem;
const puvodniRemove = Storage.prototype.removeItem;

type Modul = typeof import('./zrcadlo_voleb');
let z: Modul;

interface Odeslano {
  klic: string;
  hodnota: string | null;
  keepalive?: boolean;
}

function motor(mapa: Record<string, unknown> | (() => Promise<unknown>), { selhava = false, zdravy = true } = {}) {
  const odeslano: Odeslano[] = [];
  let selhani = selhava;
  return {
    odeslano,
    nastavSelhani: (s: boolean) => (selhani = s),
    z: {
      pockej: async () => zdravy,
      zdroj: typeof mapa === 'function' ? mapa : async () => structuredClone(mapa),
      odesilatel: vi.fn(async (klic: string, hodnota: string | null, keepalive?: boolean) => {
        if (selhani) throw new Error('engine-down');
        odeslano.push(keepalive ? { klic, hodnota, keepalive } : { klic, hodnota });
      }),
    },
  };
}

// A new page: fresh module state over the same local storage.
async function novaStranka() {
  Storage.prototype.setItem = puvodniSet;
  Storage.prototype.removeItem = puvodniRemove;
  vi.resetModules();
  z = await import('./zrcadlo_voleb');
}

beforeEach(async () => {
  localStorage.clear();
  sessionStorage.clear();
  await novaStranka();
});

afterEach(() => {
  vi.useRealTimers();
  Storage.prototype.setItem = puvodniSet;
  Storage.prototype.removeItem = puvodniRemove;
});

describe('mirrored keys', () => {
  it('are told by their ending, so the literal language key qualifies', () => {
    expect(z.ZRCADLENE_PRIPONY).toHaveLength(24);
    for (const k of ['{brand}.locale', 'korvelin.theme', 'korvelin.listaDole', 'korvelin.velikostPisma']) expect(z.jeZrcadlena(k), k).toBe(true);
    for (const k of ['korvelin.composeMax', 'korvelin.lastPlace', 'korvelin.volbyKOdeslani', 'korvelin.themes']) expect(z.jeZrcadlena(k), k).toBe(false);
  });
});

describe('start step', () => {
  it('applies the engine value without sending it back and reports the change', async () => {
    localStorage.setItem('korvelin.layout', 'side');
    const m = motor({ 'korvelin.layout': 'bottom' });
    await expect(z.spustZrcadleni(false, m.z)).resolves.toBe(true);
    expect(localStorage.getItem('korvelin.layout')).toBe('bottom');
    await new Promise((r) => setTimeout(r, z.PRODLEVA_ODESLANI + 50));
    expect(m.odeslano).toEqual([]);
  });

  it('pushes local values the engine lacks, and only those', async () => {
    localStorage.setItem('korvelin.threads', '0');
    localStorage.setItem('korvelin.theme', 'dark');
    localStorage.setItem('korvelin.composeMax', '1');
    const m = motor({ 'korvelin.theme': 'light' });
    await expect(z.spustZrcadleni(false, m.z)).resolves.toBe(true);
    expect(m.odeslano).toEqual([{ klic: 'korvelin.threads', hodnota: '0' }]);
    expect(localStorage.getItem('korvelin.theme')).toBe('light');
  });

  it('ignores entries that are not text or not mirrored; equal values change nothing', async () => {
    localStorage.setItem('korvelin.velikostPisma', '125');
    const m = motor({ 'korvelin.velikostPisma': 150, 'korvelin.composeMax': '1', 'korvelin.layout': 'side' });
    localStorage.setItem('korvelin.layout', 'side');
    await expect(z.spustZrcadleni(false, m.z)).resolves.toBe(false);
    expect(localStorage.getItem('korvelin.velikostPisma')).toBe('125');
    expect(localStorage.getItem('korvelin.composeMax')).toBeNull();
  });

  it('with applying skipped it still pushes and mirrors', async () => {
    localStorage.setItem('korvelin.layout', 'side');
    localStorage.setItem('korvelin.sort', '{"by":"date","dir":"asc"}');
    const m = motor({ 'korvelin.layout': 'bottom' });
    await expect(z.spustZrcadleni(true, m.z)).resolves.toBe(false);
    expect(localStorage.getItem('korvelin.layout')).toBe('side');
    expect(m.odeslano).toEqual([{ klic: 'korvelin.sort', hodnota: '{"by":"date","dir":"asc"}' }]);
    localStorage.setItem('korvelin.layout', 'vertical');
    await vi.waitFor(() => expect(m.odeslano).toHaveLength(2));
  });

  it.each([
    ['the engine never becomes healthy', motor({}, { zdravy: false })],
    ['the map cannot be read', motor(async () => Promise.reject(new Error('HTTP 500')))],
  ])('%s: false and no mirroring', async (_, m) => {
    localStorage.setItem('korvelin.layout', 'side');
    await expect(z.spustZrcadleni(false, m.z)).resolves.toBe(false);
    localStorage.setItem('korvelin.layout', 'bottom');
    await new Promise((r) => setTimeout(r, z.PRODLEVA_ODESLANI + 50));
    expect(m.z.odesilatel).not.toHaveBeenCalled();
  });
});

describe('write interception', () => {
  it('two writes within 400 ms reach the engine as one, with the second value', async () => {
    vi.useFakeTimers();
    const m = motor({});
    z.zrcadliVolby(m.z.odesilatel);
    localStorage.setItem('korvelin.theme', 'dark');
    vi.advanceTimersByTime(300);
    localStorage.setItem('korvelin.theme', 'pink');
    vi.advanceTimersByTime(399);
    expect(m.z.odesilatel).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(m.z.odesilatel).toHaveBeenCalledTimes(1);
    expect(m.z.odesilatel).toHaveBeenCalledWith('korvelin.theme', 'pink', false);
  });

  it('sends removals as null and leaves other keys and the session storage alone', async () => {
    vi.useFakeTimers();
    const m = motor({});
    z.zrcadliVolby(m.z.odesilatel);
    localStorage.setItem('{brand}.locale', 'cs');
    localStorage.removeItem('{brand}.locale');
    localStorage.setItem('korvelin.composeMax', '1');
    sessionStorage.setItem('korvelin.theme', 'dark');
    await vi.advanceTimersByTimeAsync(400);
    expect(m.odeslano).toEqual([{ klic: '{brand}.locale', hodnota: null }]);
    expect(localStorage.getItem('korvelin.composeMax')).toBe('1');
  });

  it('a page being hidden sends the queue at once with keepalive', async () => {
    const m = motor({});
    z.zrcadliVolby(m.z.odesilatel);
    localStorage.setItem('korvelin.layout', 'vertical');
    window.dispatchEvent(new Event('pagehide'));
    await Promise.resolve();
    expect(m.odeslano).toEqual([{ klic: 'korvelin.layout', hodnota: 'vertical', keepalive: true }]);
  });

  it('stahniVolby applies the map and a failing pull changes nothing', async () => {
    localStorage.setItem('korvelin.layout', 'side');
    await expect(z.stahniVolby(async () => Promise.reject(new Error('engine-down')))).resolves.toBe(false);
    expect(localStorage.getItem('korvelin.layout')).toBe('side');
    await expect(z.stahniVolby(async () => ({ 'korvelin.layout': 'vertical' }))).resolves.toBe(true);
    expect(localStorage.getItem('korvelin.layout')).toBe('vertical');
  });
});

describe('a write that never reached the engine', () => {
  it('is sent again at the next start and not overwritten by the engine older value', async () => {
    const m = motor({ 'korvelin.theme': 'light' }, { selhava: true });
    localStorage.setItem('korvelin.theme', 'light');
    await z.spustZrcadleni(false, m.z);
    localStorage.setItem('korvelin.theme', 'dark');
    await vi.waitFor(() => expect(m.z.odesilatel).toHaveBeenCalledTimes(1));
    await novaStranka();
    // Still unreachable for writes: the local value wins and is kept for the next try.
    await expect(z.spustZrcadleni(false, m.z)).resolves.toBe(false);
    expect(localStorage.getItem('korvelin.theme')).toBe('dark');

    await novaStranka();
    m.nastavSelhani(false);
    const mapa: Record<string, string> = { 'korvelin.theme': 'light' };
    const s = {
      ...m.z,
      zdroj: async () => ({ ...mapa }),
      odesilatel: vi.fn(async (klic: string, hodnota: string | null) => {
        if (hodnota !== null) mapa[klic] = hodnota;
      }),
    };
    await expect(z.spustZrcadleni(false, s)).resolves.toBe(false);
    expect(s.odesilatel).toHaveBeenCalledWith('korvelin.theme', 'dark', false);
    expect(localStorage.getItem('korvelin.theme')).toBe('dark');
    expect(localStorage.getItem(z.KLIC_NEODESLANYCH)).toBeNull();
  });
});
