import { beforeEach, describe, expect, it, vi } from 'vitest';
import '../look/texty';
import { volby } from '../core/volby.svelte';
import type { Plocha } from './plocha.svelte';
import { StavNavigace } from './navigace_uzka.svelte';
import type { ObrazovkaUzka } from './lista';

/** The parts of the main view the navigation touches, recorded. */
function plocha(z: { naplanovane?: number; odesilane?: number; podpora?: boolean } = {}) {
  const p = {
    oblast: 'posta',
    podporaNabizena: z.podpora ?? false,
    odesilane: Array(z.odesilane ?? 0).fill({}),
    posta: { domov: false, naplanovane: Array(z.naplanovane ?? 0).fill({}), zrusVyberZpravy: vi.fn() },
    domu: vi.fn(),
    prepniOblast: vi.fn((o: string) => (p.oblast = o)),
    prepni: vi.fn((o: string) => (p.oblast = p.oblast === o ? 'posta' : o)),
  };
  return p;
}

function navigace(p = plocha()) {
  const hlasky: { text: string; run: () => void }[] = [];
  const cekej = vi.fn((fn: () => void) => fn());
  const n = new StavNavigace(p as unknown as Plocha, {
    hlaska: (text, _d, _ms, akce) => hlasky.push({ text, run: akce.run }),
    nastaveni: vi.fn(),
    napoveda: vi.fn(),
    cekej,
  });
  return { n, p, hlasky, cekej };
}

beforeEach(() => {
  localStorage.clear();
  volby.listaDole.nactiZnovu();
  volby.zVice.nactiZnovu();
});

describe('choosing a place', () => {
  it.each<[string, ObrazovkaUzka, boolean, (x: ReturnType<typeof navigace>) => void]>([
    ['Mail on the list opens the folder sheet only', 'seznam', false, ({ n, p }) => {
      expect(n.slozky).toBe(true);
      expect(p.prepniOblast).not.toHaveBeenCalled();
    }],
    ['Mail beside an open message on a middle-width window opens the sheet', 'zprava', true, ({ n, p }) => {
      expect(n.slozky).toBe(true);
      expect(p.posta.zrusVyberZpravy).not.toHaveBeenCalled();
    }],
    ['Mail on a narrow message screen closes the message and shows the list', 'zprava', false, ({ n, p }) => {
      expect(n.slozky).toBe(false);
      expect(p.posta.zrusVyberZpravy).toHaveBeenCalled();
      expect(p.posta.domov).toBe(false);
    }],
    ['Mail from the calendar goes back to the list', 'kalendar', false, ({ p }) => {
      expect(p.prepniOblast).toHaveBeenCalledWith('posta');
      expect(p.posta.domov).toBe(false);
    }],
  ])('%s', (_, obrazovka, stredni, over) => {
    const x = navigace();
    x.n.vyber('posta', obrazovka, stredni);
    over(x);
  });

  it('Today opens home, and Contacts toggles its area', () => {
    const { n, p } = navigace();
    n.vyber('dnes', 'seznam', false);
    expect(p.domu).toHaveBeenCalled();
    expect(p.posta.domov).toBe(true);
    n.vyber('adresar', 'dnes', false);
    expect(p.oblast).toBe('adresar');
    n.vyber('datovky', 'adresar', false);
    expect(p.prepni).toHaveBeenLastCalledWith('datovka');
  });
});

describe('the More menu', () => {
  const ids = (n: StavNavigace, ...a: Parameters<StavNavigace['polozkyVice']>) => n.polozkyVice(...a).map((x) => x.id ?? '-');

  it('lists the places off the bar, the queues while they hold mail, and the support page while offered', () => {
    expect(ids(navigace().n, 'seznam', false, 'posta', false)).toEqual(['vice-adresar', 'vice-naplanovane', 'vice-satnik', 'vice-nastaveni', 'vice-napoveda', '-', 'vice-upravit']);
    const n = navigace(plocha({ naplanovane: 2, odesilane: 1, podpora: true })).n;
    const polozky = n.polozkyVice('seznam', false, 'posta', true);
    expect(polozky.map((x) => x.id ?? '-')).toEqual(['vice-adresar', 'vice-datovky', 'vice-naplanovane', 'vice-odesilane', 'vice-satnik', 'vice-nastaveni', 'vice-napoveda', 'vice-podpora', '-', 'vice-upravit']);
    expect(polozky.find((x) => x.id === 'vice-naplanovane')?.pocet).toBe(2);
    expect(polozky.find((x) => x.id === 'vice-datovky')?.label).toBe('Data boxes');
  });

  const otevri = (n: StavNavigace, aktualni: 'dnes' | 'adresar' = 'dnes') =>
    n.polozkyVice('dnes', false, aktualni, false).find((x) => x.id === 'vice-adresar')!.action!();

  it('offers Contacts a place on the bar the third time, adding it while the bar has room', () => {
    volby.listaDole.hodnota = ['dnes', 'posta'];
    const { n, hlasky } = navigace();
    otevri(n);
    otevri(n);
    expect(hlasky).toHaveLength(0);
    otevri(n);
    expect(hlasky.map((h) => h.text)).toEqual(['You often open Contacts.']);
    hlasky[0].run();
    expect(volby.listaDole.hodnota).toEqual(['dnes', 'posta', 'adresar']);
    expect(n.editor).toBeNull();
  });

  it('with a full bar the offer opens the editor with the place proposed; the fourth time it is not offered', () => {
    const { n, hlasky } = navigace();
    for (let i = 0; i < 4; i++) otevri(n);
    expect(hlasky).toHaveLength(1);
    hlasky[0].run();
    expect(n.editor).toEqual({ navrh: 'adresar' });
    expect(volby.zVice.hodnota).toEqual({ adresar: 4 });
  });

  it('does not count a place that was already showing', () => {
    const { n } = navigace();
    otevri(n, 'adresar');
    expect(volby.zVice.hodnota).toEqual({});
  });
});
