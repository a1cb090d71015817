import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest';
import { spustOkno, LIMIT_CEKANI_NA_MOTOR } from './start';
import { rezimOkna } from '../core/rezim_okna';
import type { Component } from 'svelte';

const soucasti = {
  hlavni: (() => {}) as unknown as Component,
  zprava: (() => {}) as unknown as Component,
  psani: (() => {}) as unknown as Component,
};
const komponenty = {
  hlavni: async () => soucasti.hlavni,
  zprava: async () => soucasti.zprava,
  psani: async () => soucasti.psani,
};

// The first signal comes two animation frames after mounting; its exact frame time varies.
function bezSnimku(udalosti: string[]): string[] {
  let mount = -1;
  let prvni = true;
  return udalosti.map((u) => {
    const [co, cas] = u.split('@');
    if (co.startsWith('mount')) mount = Number(cas);
    if (co === 'app_ready' && prvni) {
      prvni = false;
      const n = Number(cas) - mount;
      return n > 0 && n <= 50 ? 'app_ready@+2 snímky' : u;
    }
    return u;
  });
}

function zaznam() {
  const udalosti: string[] = [];
  const t0 = Date.now();
  const kdy = (co: string) => udalosti.push(`${co}@${Date.now() - t0}`);
  return { udalosti, kdy };
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date', 'requestAnimationFrame', 'cancelAnimationFrame'] });
  document.body.innerHTML = '<div id="app"></div>';
});
afterEach(() => vi.useRealTimers());

function zavislosti(zdravyPo: number | null, zmena: boolean, z = zaznam()) {
  return {
    z,
    d: {
      pockej: vi.fn(
        () => new Promise<boolean>((r) => setTimeout(() => r(zdravyPo !== null), zdravyPo ?? 60_000)),
      ),
      zrcadleni: vi.fn(async (preskocit = false, dep?: { pockej?: () => Promise<boolean> }) => {
        z.kdy(`zrcadleni(${preskocit})`);
        const ok = await dep?.pockej?.();
        if (!ok) return false;
        z.kdy('stazeno');
        return zmena && !preskocit;
      }),
      znovuNacti: vi.fn(() => z.kdy('reload')),
      hlidejZapisy: vi.fn(),
      pripojit: vi.fn((k: unknown, o: { props?: Record<string, unknown> }) => {
        z.kdy(`mount:${k === soucasti.hlavni ? 'hlavni' : k === soucasti.zprava ? 'zprava' : 'psani'}:${JSON.stringify(o.props)}`);
        return {};
      }) as never,
      ohlas: vi.fn(async () => {
        z.kdy('app_ready');
      }),
    },
  };
}

describe('window modes', () => {
  it.each([
    ['', { rezim: 'hlavni' }],
    ['?win=', { rezim: 'hlavni' }],
    ['?win=other', { rezim: 'hlavni' }],
    ['?win=message&account=a1&folder=INBOX&uid=77', { rezim: 'zprava', account: 'a1', folder: 'INBOX', uid: 77, standalone: true }],
    ['?win=message&account=a1&folder=INBOX', { rezim: 'zprava', account: 'a1', folder: 'INBOX', uid: 0, standalone: true }],
    ['?win=compose&account=a%26b&folder=Koncepty&uid=x', { rezim: 'psani', account: 'a&b', folder: 'Koncepty', uid: 0 }],
  ])('%j', (dotaz, cekany) => {
    expect(rezimOkna(dotaz)).toEqual(cekany);
  });
});

describe('start sequence', () => {
  it('without an engine the main view mounts at once and reports ready; mirroring starts without applying after 10 s', async () => {
    const { z, d } = zavislosti(null, false);
    const hotovo = spustOkno(document.getElementById('app')!, komponenty, d, { rezim: 'hlavni' });
    await vi.advanceTimersByTimeAsync(1300);
    await hotovo;
    expect(bezSnimku(z.udalosti)).toEqual(['mount:hlavni:{}@0', 'app_ready@+2 snímky', 'app_ready@1200']);
    await vi.advanceTimersByTimeAsync(LIMIT_CEKANI_NA_MOTOR);
    expect(z.udalosti.at(-1)).toBe('zrcadleni(true)@10000');
    expect(d.znovuNacti).not.toHaveBeenCalled();
  });

  it.each([
    ['unchanged: the mounted view stays', false, []],
    ['changed: the page reloads once', true, ['reload@3000']],
  ])('an engine answering after 3 s pulls the preferences beside the mounted view; %s', async (_, zmena, poPulu) => {
    const { z, d } = zavislosti(3000, zmena);
    const hotovo = spustOkno(document.getElementById('app')!, komponenty, d, { rezim: 'hlavni' });
    await vi.advanceTimersByTimeAsync(5000);
    await hotovo;
    expect(bezSnimku(z.udalosti)).toEqual(['mount:hlavni:{}@0', 'app_ready@+2 snímky', 'app_ready@1200', 'zrcadleni(false)@3000', 'stazeno@3000', ...poPulu]);
    expect(d.znovuNacti).toHaveBeenCalledTimes(poPulu.length);
  });

  it('writes are watched before the view mounts, so one made before the pull is not overwritten', async () => {
    const { z, d } = zavislosti(3000, false);
    const hlidej = vi.fn(() => z.kdy('hlidej'));
    const hotovo = spustOkno(document.getElementById('app')!, komponenty, { ...d, hlidejZapisy: hlidej }, { rezim: 'hlavni' });
    await vi.advanceTimersByTimeAsync(1300);
    await hotovo;
    expect(z.udalosti.slice(0, 2)).toEqual(['hlidej@0', 'mount:hlavni:{}@0']);
  });

  it('an engine answering late still starts mirroring, without applying', async () => {
    const { z, d } = zavislosti(15_000, true);
    const hotovo = spustOkno(document.getElementById('app')!, komponenty, d, { rezim: 'hlavni' });
    await vi.advanceTimersByTimeAsync(16_000);
    await hotovo;
    expect(z.udalosti).toContain('stazeno@15000');
    expect(d.znovuNacti).not.toHaveBeenCalled();
  });

  it.each([
    [{ rezim: 'zprava', account: 'a1', folder: 'INBOX', uid: 77, standalone: true } as const, 'mount:zprava:{"account":"a1","folder":"INBOX","uid":77,"standalone":true}@0'],
    [{ rezim: 'psani', account: 'a1', folder: 'Drafts', uid: 5 } as const, 'mount:psani:{"account":"a1","folder":"Drafts","uid":5}@0'],
  ])('%j mounts at once without the main window handshake', async (rezim, mount) => {
    const { z, d } = zavislosti(null, false);
    const hotovo = spustOkno(document.getElementById('app')!, komponenty, d, rezim);
    await vi.advanceTimersByTimeAsync(1300);
    await hotovo;
    expect(bezSnimku(z.udalosti)).toEqual([mount, 'app_ready@+2 snímky', 'app_ready@1200']);
    expect(d.pockej).not.toHaveBeenCalled();
    expect(d.zrcadleni).not.toHaveBeenCalled();
    expect(d.hlidejZapisy).not.toHaveBeenCalled();
  });

  it('a refused ready signal is ignored', async () => {
    const { d } = zavislosti(null, false);
    d.ohlas.mockRejectedValue('no shell');
    const hotovo = spustOkno(document.getElementById('app')!, komponenty, d, { rezim: 'psani', account: '', folder: '', uid: 0 });
    await vi.advanceTimersByTimeAsync(1300);
    await expect(hotovo).resolves.toBeUndefined();
    expect(d.ohlas).toHaveBeenCalledTimes(2);
  });

  it('sets the title and switches spelling off at the root', async () => {
    const { d } = zavislosti(null, false);
    const hotovo = spustOkno(document.getElementById('app')!, komponenty, d, { rezim: 'psani', account: '', folder: '', uid: 0 });
    await vi.advanceTimersByTimeAsync(1300);
    await hotovo;
    expect(document.title).toBe('korvelino');
    expect(document.documentElement.spellcheck).toBe(false);
  });
});

describe('a failing preference pull', () => {
  it('leaves the mounted view in place', async () => {
    const { z, d } = zavislosti(1000, false);
    d.zrcadleni.mockRejectedValueOnce(new Error('boom'));
    const hotovo = spustOkno(document.getElementById('app')!, komponenty, d, { rezim: 'hlavni' });
    await vi.advanceTimersByTimeAsync(2500);
    await hotovo;
    expect(z.udalosti).toContain('mount:hlavni:{}@0');
    expect(d.znovuNacti).not.toHaveBeenCalled();
  });
});
