import { describe, it, expect, vi, afterEach } from 'vitest';
import { otevriOknoPsani, otevriOknoZpravy, pouzijZvetseni, pracovniPlocha, prizpusobZvetseni, velikostNovehoOkna } from './okna';
import { UDALOST_OKNO_SELHALO, UDALOST_OKNO_VYTVORENO } from './ramec';
import { volby } from './volby.svelte';
import { vlozMost, nastavUA, UA_LINUX, UA_ANDROID } from '../tests/most_dvojnik';

afterEach(() => {
  delete window.__KORVELIN__;
  vi.useRealTimers();
  volby.velikostPisma.hodnota = 100;
});

const monitor = (w: number, h: number, meritko = 1, prac?: [number, number]) => ({
  size: { width: w, height: h },
  position: { x: 0, y: 0 },
  workArea: prac ? { size: { width: prac[0], height: prac[1] }, position: { x: 0, y: 0 } } : null,
  scaleFactor: meritko,
});

describe('sizes of new windows', () => {
  it.each([
    ['150 on 1280 x 720 falls to 125 and is capped in height', 'zprava', 150, { width: 1280, height: 720 }, { width: 1125, height: 720 }],
    ['150 on 1920 x 1040 fits', 'psani', 150, { width: 1920, height: 1040 }, { width: 1350, height: 1040 }],
    ['125 on 1000 x 600 falls to 100', 'zprava', 125, { width: 1000, height: 600 }, { width: 900, height: 600 }],
    ['no monitor: only the zoom', 'psani', 125, null, { width: 1125, height: 975 }],
  ] as const)('%s', (_, druh, zoom, plocha, cekane) => {
    expect(velikostNovehoOkna(druh, zoom, plocha)).toEqual(cekane);
  });

  it('work area in logical pixels, the whole monitor when none is reported', () => {
    expect(pracovniPlocha(monitor(2560, 1440, 2, [2560, 1400]))).toEqual({ width: 1280, height: 700 });
    expect(pracovniPlocha(monitor(1920, 1080, 1.25))).toEqual({ width: 1536, height: 864 });
    expect(pracovniPlocha(null)).toBeNull();
    expect(prizpusobZvetseni(150, { width: 800, height: 500 })).toBe(100);
  });
});

describe('opening message and compose windows', () => {
  function shell(odpovedet: 'vytvoreno' | 'chyba' | 'nic' | 'odmitnuto') {
    nastavUA(UA_LINUX);
    const m = vlozMost({
      'plugin:window|current_monitor': () => monitor(1280, 720),
      'plugin:webview|create_webview_window': (args) => {
        const { label } = args as { label: string };
        if (odpovedet === 'odmitnuto') throw 'webview se nepodařilo vytvořit';
        queueMicrotask(() => {
          m.posli(UDALOST_OKNO_VYTVORENO, { label: 'msg-1-1' });
          if (odpovedet === 'vytvoreno') m.posli(UDALOST_OKNO_VYTVORENO, { label });
          if (odpovedet === 'chyba') m.posli(UDALOST_OKNO_SELHALO, { label, error: 'x' });
        });
        return null;
      },
    });
    return m;
  }

  it('creates a message window with its label, query, title and fitted size', async () => {
    volby.velikostPisma.hodnota = 150;
    const m = shell('vytvoreno');
    await expect(otevriOknoZpravy('a1', 'INBOX/Práce', 77)).resolves.toBe(true);
    const volani = m.invoke.mock.calls.find((c) => c[0] === 'plugin:webview|create_webview_window')!;
    const o = volani[1] as Record<string, unknown>;
    expect(o.label).toMatch(/^msg-77-\d{13}$/);
    expect(o).toMatchObject({ url: 'index.html?win=message&account=a1&folder=INBOX%2FPr%C3%A1ce&uid=77', title: 'korvelin', width: 1125, height: 720 });
    expect(o).not.toHaveProperty('dragDropEnabled');
    expect(m.pocetPosluchacu(UDALOST_OKNO_VYTVORENO)).toBe(0);
  });

  it('a compose window has drag-and-drop off', async () => {
    const m = shell('vytvoreno');
    await expect(otevriOknoPsani('a1', 'Drafts', 5)).resolves.toBe(true);
    const o = m.invoke.mock.calls.find((c) => c[0] === 'plugin:webview|create_webview_window')![1] as Record<string, unknown>;
    expect(o).toMatchObject({ width: 900, height: 720, dragDropEnabled: false });
    expect(o.label).toMatch(/^compose-5-\d+$/);
  });

  it.each([
    ['a creation error', 'chyba', false],
    ['a refused command', 'odmitnuto', false],
  ] as const)('%s answers false', async (_, odpoved, cekane) => {
    shell(odpoved);
    await expect(otevriOknoZpravy('a1', 'INBOX', 1)).resolves.toBe(cekane);
  });

  it('no creation event within 2.5 s counts as created', async () => {
    vi.useFakeTimers();
    shell('nic');
    const v = otevriOknoZpravy('a1', 'INBOX', 1);
    await vi.advanceTimersByTimeAsync(2500);
    await expect(v).resolves.toBe(true);
  });

  it('outside the shell and on the phone there are no message windows', async () => {
    await expect(otevriOknoZpravy('a', 'b', 1)).resolves.toBe(false);
    await expect(otevriOknoPsani('a', 'b', 1)).resolves.toBe(false);
    nastavUA(UA_ANDROID);
    const m = vlozMost({ 'plugin:webview|create_webview_window': () => null });
    await expect(otevriOknoZpravy('a', 'b', 1)).resolves.toBe(false);
    vi.useFakeTimers();
    const v = otevriOknoPsani('a', 'b', 1);
    await vi.advanceTimersByTimeAsync(2500);
    await expect(v).resolves.toBe(true);
    const o = m.invoke.mock.calls[0][1] as Record<string, unknown>;
    expect(o).toMatchObject({ activityName: 'PsaniActivity' });
    expect(o).not.toHaveProperty('width');
  });
});

describe('interface zoom', () => {
  it('main window: zoom, scaled minimum size, and growth when too small', async () => {
    volby.velikostPisma.hodnota = 150;
    nastavUA(UA_LINUX);
    const m = vlozMost({
      'plugin:window|current_monitor': () => monitor(2560, 1440, 2, [2560, 1400]),
      'plugin:webview|set_webview_zoom': () => null,
      'plugin:window|set_min_size': () => null,
      'plugin:window|inner_size': () => ({ width: 2000, height: 1600 }),
      'plugin:window|scale_factor': () => 2,
      'plugin:window|set_size': () => null,
    });
    await pouzijZvetseni(true);
    expect(m.invoke.mock.calls.filter((c) => c[0] !== 'plugin:window|current_monitor' && c[0] !== 'plugin:window|inner_size' && c[0] !== 'plugin:window|scale_factor')).toEqual([
      ['plugin:webview|set_webview_zoom', { label: 'main', value: 1.25 }],
      ['plugin:window|set_min_size', { label: 'main', width: 1125, height: 700 }],
      ['plugin:window|set_size', { label: 'main', width: 1125, height: 800 }],
    ]);
  });

  it('other windows only zoom; failures are only logged', async () => {
    nastavUA(UA_LINUX);
    const varovani = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const m = vlozMost({ 'plugin:webview|set_webview_zoom': () => null }, 'msg-1-2');
    await pouzijZvetseni(false);
    expect(m.invoke).toHaveBeenCalledWith('plugin:webview|set_webview_zoom', { label: 'msg-1-2', value: 1 });
    expect(varovani).not.toHaveBeenCalled();
    vlozMost({});
    await expect(pouzijZvetseni(true)).resolves.toBeUndefined();
    expect(varovani).toHaveBeenCalled();
  });
});
