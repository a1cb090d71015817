import { describe, it, expect, vi, beforeEach } from 'vitest';

type Modul = typeof import('./volby.svelte');
let m: Modul;

async function nactiS(obsah: Record<string, string>) {
  localStorage.clear();
  for (const [k, v] of Object.entries(obsah)) localStorage.setItem(k, v);
  vi.resetModules();
  m = await import('./volby.svelte');
  return m.volby;
}

beforeEach(() => localStorage.clear());

describe('reading stored preferences', () => {
  it.each([
    ['refreshSeconds', '45', 300],
    ['refreshSeconds', '0', 0],
    ['refreshSeconds', '', 300],
    ['seenDelaySeconds', '-1', -1],
    ['seenDelaySeconds', '4', 2],
    ['threads', '0', false],
    ['threads', 'false', true],
    ['folderUnread', '1', true],
    ['folderUnread', 'true', false],
    ['layout', 'diagonal', 'side'],
    ['layout', 'bottom', 'bottom'],
    ['sort', '{"by":"from"}', { by: 'date', dir: 'desc' }],
    ['sort', '{"by":"from","dir":"asc"}', { by: 'from', dir: 'asc' }],
    ['sort', '{nope', { by: 'date', dir: 'desc' }],
    ['theme', 'neon', 'system'],
    ['theme', 'teal-light', 'teal-light'],
    ['zoomZpravy', '79', 100],
    ['zoomZpravy', '250', 250],
    ['zoomZpravy', '120.5', 100],
    ['isdsEnabled', 'x', null],
    ['isdsEnabled', '0', false],
    ['velikostPisma', '175', 100],
    ['allowSenders', '["Jana <Jana@Firma.CZ>","b@x.cz","jana@firma.cz"]', ['b@x.cz', 'jana@firma.cz']],
    ['allowSenders', '"a@b.cz"', []],
    ['listaDole', 'null', null],
    ['listaDole', '["posta","kalendar"]', ['posta', 'kalendar']],
    ['paneSizes', '{"folders":300,"list":"wide"}', { folders: 300, list: 340, bottomList: 320, vertFolders: 180, vertList: 320, stredniList: 0 }],
    ['lastPlace', '{"account":"a1","folder":null}', { account: 'a1', folder: null }],
    ['lastPlace', '{"folder":"INBOX"}', null],
    ['nahled', '{"sbalenaHlavicka":true,"vyskaPriloh":-5}', { sbalenaHlavicka: true, vyskaPriloh: null }],
    ['updates.every', 'yearly', 'weekly'],
  ])('korvelin.%s = %j', async (nazev, text, cekane) => {
    m ??= await import('./volby.svelte');
    localStorage.setItem(`korvelin.${nazev}`, text);
    const v = Object.values(m.volby).find((x) => x.klic === `korvelin.${nazev}`)!;
    v.nactiZnovu();
    expect(v.hodnota).toEqual(cekane);
  });

  it('the language lives under the literal key {brand}.locale', async () => {
    expect((await nactiS({ '{brand}.locale': 'uk' })).jazyk.hodnota).toBe('uk');
    expect((await nactiS({ '{brand}.locale': 'fr' })).jazyk.hodnota).toBe('system');
    expect((await nactiS({ 'korvelino.locale': 'cs' })).jazyk.hodnota).toBe('system');
  });

  it('prekladVzdyOd keeps at most the last 500 senders', async () => {
    const adresy = Array.from({ length: 520 }, (_, i) => `u${String(i).padStart(3, '0')}@x.cz`);
    const volby = await nactiS({ 'korvelin.prekladVzdyOd': JSON.stringify(adresy) });
    expect(volby.prekladVzdyOd.hodnota).toHaveLength(500);
    expect(volby.prekladVzdyOd.hodnota[0]).toBe('u020@x.cz');
  });
});

describe('writing preferences', () => {
  it('a value outside the allowed ones is stored as the default', async () => {
    const volby = await nactiS({});
    volby.refreshSeconds.hodnota = 45;
    expect(volby.refreshSeconds.hodnota).toBe(300);
    expect(localStorage.getItem('korvelin.refreshSeconds')).toBe('300');
    volby.threads.hodnota = false;
    expect(localStorage.getItem('korvelin.threads')).toBe('0');
  });

  it.each([
    ['jazyk', '{brand}.locale', 'cs', 'system'],
    ['isdsEnabled', 'korvelin.isdsEnabled', '1', null],
    ['melUcty', 'korvelin.melUcty', '1', false],
  ] as const)('%s: choosing "none" removes the key', async (nazev, klic, text, zadna) => {
    const volby = await nactiS({ [klic]: text });
    (volby[nazev] as { hodnota: unknown }).hodnota = zadna;
    expect(localStorage.getItem(klic)).toBeNull();
  });

  it('without a working storage readers give defaults and writers keep the value in memory', async () => {
    await nactiS({ 'korvelin.layout': 'bottom' });
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    vi.resetModules();
    const { volby } = await import('./volby.svelte');
    expect(volby.layout.hodnota).toBe('side');
    volby.layout.hodnota = 'vertical';
    expect(volby.layout.hodnota).toBe('vertical');
  });

  it('the installation id is made once and kept', async () => {
    await nactiS({});
    const id = m.idInstalace();
    expect(id).toMatch(/^[0-9a-f]{32}$/);
    expect(m.idInstalace()).toBe(id);
    expect(localStorage.getItem('korvelin.updates.installId')).toBe(id);
  });

  it.each([
    [{}, false],
    [{ 'korvelin.melUcty': '1' }, true],
    [{ 'korvelin.layout': 'side' }, true],
    [{ 'korvelito.x': '1' }, true],
    [{ '{brand}.locale': 'cs' }, true],
    [{ 'jine.klic': '1' }, false],
  ])('a profile with %j counts as used: %s', async (obsah, pouzity) => {
    await nactiS(obsah);
    expect(m.profilPouzity()).toBe(pouzity);
  });
});
