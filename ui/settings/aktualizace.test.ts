import { describe, expect, it, vi } from 'vitest';
import {
  coDelat,
  ctiZaznamVerze,
  jeCasKontroly,
  jeNovejsi,
  lzeSpustitInstalaci,
  muzeInstalovat,
  nabizeneRezimy,
  nainstalujAktualizaci,
  odkazKeStazeni,
  textPrubehu,
  ucinnyRezim,
  zjistiVerzi,
  type Prubeh,
  type UdalostUpdateru,
  type ZavislostiInstalace,
} from './aktualizace';

describe('version comparison', () => {
  it.each([
    ['v1.10.0', '1.9.9', true],
    ['1.7.1', '1.7.1.0', false],
    ['1.7.2-beta', '1.7.1', true],
    ['1.7.1', '1.7.1', false],
    ['1.7.0', '1.7.1', false],
    [' V2 ', '1.99.99', true],
    ['1.x.5', '1.0.4', true],
  ])('%s newer than %s: %s', (a, b, ocekavano) => {
    expect(jeNovejsi(a, b)).toBe(ocekavano);
  });
});

describe('version file', () => {
  it('reads the alternative names and rejects a file without a version', () => {
    const z = ctiZaznamVerze({ verze: ' 1.8.0 ', 'ke-stazeni': 'https://x/d', version: '  ' }, '1.7.1');
    expect(z).toMatchObject({ version: '1.8.0', download: 'https://x/d', newer: true, notes: '' });
    expect(ctiZaznamVerze({ notes: 'x' }, '1.7.1')).toBeNull();
    expect(ctiZaznamVerze('1.8.0', '1.7.1')).toBeNull();
  });

  it('stores the check time only after a usable answer', async () => {
    const ulozCasKontroly = vi.fn();
    const zavislosti = (odpoved: Response) => ({
      fetch: vi.fn(async () => odpoved) as unknown as typeof fetch,
      idInstalace: async () => 'a'.repeat(32),
      ulozCasKontroly,
      ted: () => 5000,
    });
    await expect(zjistiVerzi('1.7.1', zavislosti(new Response('', { status: 503 })))).rejects.toThrow('HTTP 503');
    await expect(zjistiVerzi('1.7.1', zavislosti(new Response('{"x":1}')))).rejects.toThrow('neznámý formát');
    expect(ulozCasKontroly).not.toHaveBeenCalled();
    const z = zavislosti(new Response('{"version":"1.8.0"}'));
    expect((await zjistiVerzi('1.7.1', z)).newer).toBe(true);
    expect(ulozCasKontroly).toHaveBeenCalledWith(5000);
    const adresa = new URL((z.fetch as unknown as ReturnType<typeof vi.fn>).mock.calls[0][0] as string);
    expect([adresa.searchParams.get('t'), adresa.searchParams.get('v'), adresa.searchParams.get('id')]).toEqual([
      '5000',
      '1.7.1',
      'a'.repeat(32),
    ]);
  });
});

describe('policy', () => {
  const DEN = 86_400_000;
  it.each([
    ['manual', 0, 1e13, false],
    ['weekly', 0, 6 * DEN, false],
    ['weekly', 0, 7 * DEN, true],
    ['daily', DEN, 2 * DEN, true],
    ['monthly', 0, 29 * DEN, false],
  ] as const)('%s, last %d, now %d → due %s', (every, last, ted, due) => {
    expect(jeCasKontroly(ted, every, last)).toBe(due);
  });

  it.each([
    [false, 'samo', 'vlastni', true, 'nic'],
    [true, 'samo', 'spravovana', false, 'oznamit'],
    [true, 'samo', 'spravovana', true, 'zeptat'],
    [true, 'oznamit', 'spravovana', true, 'oznamit'],
    [true, 'samo', 'vlastni', false, 'instalovat'],
    [true, 'zeptat', 'vlastni', false, 'zeptat'],
  ] as const)('newer %s, %s, %s, rights %s → %s', (newer, rezim, druh, prava, ocekavano) => {
    expect(coDelat(newer, rezim, druh, prava)).toBe(ocekavano);
  });

  it('offers modes and install by kind, rights and package format', () => {
    expect(nabizeneRezimy('vlastni', false)).toEqual(['oznamit', 'zeptat', 'samo']);
    expect(nabizeneRezimy('spravovana', true)).toEqual(['oznamit', 'zeptat']);
    expect(nabizeneRezimy('spravovana', false)).toEqual([]);
    expect(ucinnyRezim('samo', 'spravovana')).toBe('zeptat');
    expect(ucinnyRezim('samo', 'vlastni')).toBe('samo');
    expect(muzeInstalovat('vlastni', false, 'appimage')).toBe(true);
    expect(muzeInstalovat('spravovana', true, 'deb')).toBe(false);
    expect(muzeInstalovat('vlastni', true, 'rpm')).toBe(false);
    expect(muzeInstalovat('spravovana', false, 'neznamy')).toBe(false);
  });

  it('picks the download link of the package format', () => {
    const z = ctiZaznamVerze(
      { version: '2', download: 'obecny', download_msi: 'msi', downloadDeb: 'deb', download_appimage: 'ai' },
      '1',
    )!;
    expect(['deb', 'appimage', 'rpm', 'msi', 'nsis', 'neznamy'].map((t) => odkazKeStazeni(z, t as never))).toEqual([
      'deb',
      'ai',
      '',
      'msi',
      'obecny',
      'obecny',
    ]);
  });
});

describe('progress line', () => {
  it.each<[Prubeh, unknown]>([
    [{ stav: 'stahuji', staženo: 1_572_864, celkem: 10_485_760 }, { klic: 'about.downloading', hodnoty: { a: '1.5', b: '10.0' } }],
    [{ stav: 'stahuji', staženo: 500, celkem: 0 }, { klic: 'about.downloadingNoSize' }],
    [{ stav: 'instaluji' }, { klic: 'about.installing' }],
    [{ stav: 'hotovo' }, { klic: 'about.installed' }],
    [{ stav: 'chyba', chyba: 'podpis aktualizace nesouhlasí' }, { chyba: 'podpis aktualizace nesouhlasí' }],
  ])('%j', (p, ocekavano) => {
    expect(textPrubehu(p)).toEqual(ocekavano);
  });

  it('lets an installation start again only after a failure', () => {
    expect(lzeSpustitInstalaci(null)).toBe(true);
    expect(lzeSpustitInstalaci({ stav: 'instaluji' })).toBe(false);
    expect(lzeSpustitInstalaci({ stav: 'chyba', chyba: 'x' })).toBe(true);
  });
});

describe('installation sequence', () => {
  function shell(o: { check?: unknown; download?: Error; install?: Error } = {}) {
    const poradi: string[] = [];
    let obsluha: (u: UdalostUpdateru) => void = () => {};
    const z: ZavislostiInstalace = {
      veShellu: true,
      prikaz: (async (nazev: string) => {
        poradi.push(nazev);
        if (nazev === 'plugin:updater|check') return 'check' in o ? o.check : { version: '1.8.0' };
        if (nazev === 'plugin:updater|download') {
          if (o.download) throw o.download;
          obsluha({ event: 'Started', data: { contentLength: 300 } });
          obsluha({ event: 'Progress', data: { chunkLength: 100 } });
          obsluha({ event: 'Progress', data: { chunkLength: 200 } });
          obsluha({ event: 'Finished' });
        }
        if (nazev === 'plugin:updater|install' && o.install) throw o.install;
        return null;
      }) as ZavislostiInstalace['prikaz'],
      poslouchej: (_u, f) => {
        obsluha = f;
        return () => (obsluha = () => {});
      },
      zastavMotor: async () => poradi.push('zastav_motor'),
      spustMotorZnovu: async () => poradi.push('spust_motor_znovu'),
      restartuj: async () => poradi.push('restart'),
    };
    return { z, poradi };
  }

  it('downloads with progress, then stops the engine, installs and restarts', async () => {
    const { z, poradi } = shell();
    const prubeh: Prubeh[] = [];
    await nainstalujAktualizaci((p) => prubeh.push(p), z);
    expect(poradi).toEqual(['plugin:updater|check', 'plugin:updater|download', 'zastav_motor', 'plugin:updater|install', 'restart']);
    expect(prubeh).toEqual([
      { stav: 'stahuji', staženo: 0, celkem: 300 },
      { stav: 'stahuji', staženo: 100, celkem: 300 },
      { stav: 'stahuji', staženo: 300, celkem: 300 },
      { stav: 'instaluji' },
      { stav: 'hotovo' },
    ]);
  });

  it('starts the engine again when installing fails, and never stops it for a refused download', async () => {
    const spatna = shell({ install: new Error('program nelze nahradit') });
    await expect(nainstalujAktualizaci(() => {}, spatna.z)).rejects.toThrow('program nelze nahradit');
    expect(spatna.poradi.slice(-2)).toEqual(['plugin:updater|install', 'spust_motor_znovu']);

    const podpis = shell({ download: new Error('podpis aktualizace nesouhlasí') });
    await expect(nainstalujAktualizaci(() => {}, podpis.z)).rejects.toThrow('podpis');
    expect(podpis.poradi).not.toContain('zastav_motor');

    const nic = shell({ check: null });
    await expect(nainstalujAktualizaci(() => {}, nic.z)).rejects.toThrow('žádná novější verze');
    await expect(nainstalujAktualizaci(() => {}, { ...nic.z, veShellu: false })).rejects.toThrow('nainstalované appky');
  });
});
