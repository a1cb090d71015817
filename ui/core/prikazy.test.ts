import { describe, it, expect, vi, afterEach } from 'vitest';
import * as k from './prikazy';
import { otevriOdkaz, ukazVeSlozce, pockejNaStehovani } from './pomocnici_mostu';
import { vlozMost } from '../tests/most_dvojnik';

afterEach(() => {
  delete window.__KORVELIN__;
  vi.useRealTimers();
});

const odmitni = () => {
  throw 'selhalo';
};

describe('fallbacks outside the shell and on failure', () => {
  it('outside the shell: empty log path, finished move, nothing sent', async () => {
    expect(await k.cestaProtokolu()).toBe('');
    expect(await k.stavStehovani()).toEqual({ stav: 'hotovo', chyba: null });
    await expect(k.zkusStehovaniZnovu()).resolves.toBeUndefined();
    await expect(k.appReady()).resolves.toBeUndefined();
  });

  it('a refusing shell: empty log path, finished move, no languages, quiet calls stay quiet', async () => {
    const m = vlozMost({ cesta_protokolu: odmitni, stav_stehovani: odmitni, ocr_jazyky: odmitni, app_ready: odmitni, vyber_z_nabidky_textu: odmitni });
    expect(await k.cestaProtokolu()).toBe('');
    expect(await k.stavStehovani()).toEqual({ stav: 'hotovo', chyba: null });
    expect(await k.ocrJazyky()).toEqual([]);
    await expect(k.appReady()).resolves.toBeUndefined();
    await expect(k.vyberZNabidkyTextu(null)).resolves.toBeUndefined();
    expect(m.invoke).toHaveBeenCalledWith('vyber_z_nabidky_textu', { id: null });
  });

  it('a refused call that matters carries the shell text', async () => {
    vlozMost({ otevri_protokol: () => Promise.reject('protokol se nepodařilo otevřít: nenalezen') });
    await expect(k.otevriProtokol(true)).rejects.toThrow('protokol se nepodařilo otevřít: nenalezen');
  });
});

describe('answers', () => {
  it('a failed move keeps its error', async () => {
    vlozMost({ stav_stehovani: () => ({ stav: 'selhalo', chyba: 'disk je plný' }) });
    expect(await k.stavStehovani()).toEqual({ stav: 'selhalo', chyba: 'disk je plný' });
  });

  it('OCR page count null counts as 1', async () => {
    vlozMost({ ocr_pocet_stran: () => null });
    expect(await k.ocrPocetStran('/tmp/a.png')).toBe(1);
  });

  it('PDF printing sends raw bytes with the percent-encoded name', async () => {
    const m = vlozMost({ tiskni_pdf: () => null });
    const pdf = new Uint8Array([0x25, 0x50, 0x44, 0x46]);
    await k.tiskniPdf(pdf, 'Faktura č. 7.pdf');
    expect(m.invoke).toHaveBeenCalledWith('tiskni_pdf', pdf, { headers: { nazev: 'Faktura%20%C4%8D.%207.pdf' } });
  });

  it.each([
    ['an empty body', new ArrayBuffer(0), null],
    ['PNG bytes', new Uint8Array([137, 80, 78, 71]).buffer, [137, 80, 78, 71]],
  ])('clipboard picture from %s', async (_, telo, cekane) => {
    vlozMost({ obrazek_ze_schranky: () => telo });
    const b = await k.obrazekZeSchranky();
    expect(b === null ? null : [...b]).toEqual(cekane);
  });
});

describe('opening links', () => {
  it.each([
    ['  https://example.cz/a  ', 'https://example.cz/a'],
    ['MAILTO:jana@example.cz', 'MAILTO:jana@example.cz'],
    ['ftp://example.cz/', null],
    ['/home/jana/x.pdf', null],
    ['javascript:alert(1)', null],
  ])('%j in the shell', async (adresa, otevrene) => {
    const m = vlozMost({ 'plugin:opener|open_url': () => null });
    const okno = vi.spyOn(window, 'open').mockReturnValue(null);
    await otevriOdkaz(adresa);
    if (otevrene === null) expect(m.invoke).not.toHaveBeenCalled();
    else expect(m.invoke).toHaveBeenCalledWith('plugin:opener|open_url', { url: otevrene });
    expect(okno).not.toHaveBeenCalled();
  });

  it('falls back to a new browsing context when the opener fails or outside the shell', async () => {
    const okno = vi.spyOn(window, 'open').mockReturnValue(null);
    await otevriOdkaz('http://a.cz');
    vlozMost({ 'plugin:opener|open_url': odmitni });
    await otevriOdkaz('https://b.cz');
    expect(okno.mock.calls).toEqual([
      ['http://a.cz', '_blank', 'noopener,noreferrer'],
      ['https://b.cz', '_blank', 'noopener,noreferrer'],
    ]);
  });

  it('revealing a file ignores errors and does nothing outside the shell', async () => {
    await expect(ukazVeSlozce('/tmp/x')).resolves.toBeUndefined();
    const m = vlozMost({ 'plugin:opener|reveal_item_in_dir': odmitni });
    await expect(ukazVeSlozce('/tmp/x')).resolves.toBeUndefined();
    expect(m.invoke).toHaveBeenCalledWith('plugin:opener|reveal_item_in_dir', { path: '/tmp/x' });
  });
});

describe('waiting for the data-folder move', () => {
  it('polls every 250 ms and reports slowness from 700 ms on', async () => {
    vi.useFakeTimers();
    let dotazy = 0;
    vlozMost({ stav_stehovani: () => (++dotazy < 6 ? { stav: 'bezi', chyba: null } : { stav: 'obe', chyba: null }) });
    const pomale = vi.fn();
    const vysledek = pockejNaStehovani(pomale);
    await vi.advanceTimersByTimeAsync(2000);
    await expect(vysledek).resolves.toEqual({ stav: 'obe', chyba: null });
    expect(dotazy).toBe(6);
    // polls at 0, 250, 500, 750, 1000, 1250 ms: the last three are slow
    expect(pomale).toHaveBeenCalledTimes(3);
  });
});
