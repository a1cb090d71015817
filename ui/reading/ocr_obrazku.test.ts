import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

vi.mock('../core/klient_motoru', () => ({
  klientMotoru: { ocrText: vi.fn(), ocrObrazek: vi.fn(), ocrUlozStranu: vi.fn(), ocrUklid: vi.fn() },
}));

import { klientMotoru } from '../core/klient_motoru';
import { t } from '../look/texty';
import { nastavUA, UA_LINUX, vlozMost } from '../tests/most_dvojnik';
import { TextObrazku } from './ocr_obrazku.svelte';

const M = { account: 'a1', folder: 'INBOX', uid: 7 };
const SRC = 'data:image/png;base64,iVBORw0KGgo=';
const k = vi.mocked(klientMotoru);

/** A shell that reads the given pages of any file, reporting each as the real one does. */
function shell(strany: string[], o: { jazyky?: string[]; precti?: () => unknown } = {}) {
  const m = vlozMost({
    ocr_jazyky: () => o.jazyky ?? ['eng'],
    ocr_pocet_stran: () => strany.length,
    ocr_precti: (args) => {
      if (o.precti) return o.precti();
      const { od, pocet } = args as { od: number; pocet: number };
      const vysledek = strany.slice(od - 1, od - 1 + pocet).map((text, i) => ({ strana: od + i, text }));
      for (const s of vysledek) m.posli('ocr-strana', s);
      return vysledek;
    },
  });
  return m;
}

beforeEach(() => {
  nastavUA(UA_LINUX);
  k.ocrText.mockResolvedValue({ strany: [] });
  k.ocrObrazek.mockResolvedValue({ cesta: '/tmp/ocr/obrazek.png' });
  k.ocrUlozStranu.mockResolvedValue({ ok: true });
  k.ocrUklid.mockResolvedValue({ ok: true });
});
afterEach(() => {
  delete window.__KORVELIN__;
});

describe('text of a picture in the body', () => {
  test('stored pages are shown at once, joined by a blank line, without reading again', async () => {
    const m = shell(['nikdy']);
    k.ocrText.mockResolvedValue({ strany: [{ strana: 2, text: 'druhá\n' }, { strana: 1, text: '  první' }] });
    const o = new TextObrazku();
    await o.precti(M, 3, SRC);
    expect(o.panel).toEqual({ stav: 'hotovo', text: 'první\n\ndruhá' });
    expect(k.ocrText).toHaveBeenCalledWith('a1', 'INBOX', 7, 1003);
    expect(k.ocrObrazek).not.toHaveBeenCalled();
    expect(m.invoke).not.toHaveBeenCalled();
  });

  test('unread: the picture goes to the engine as index 1000 + position, is read from page 1, stored and cleaned up', async () => {
    const m = shell(['Faktura 2026/17\n']);
    const o = new TextObrazku();
    const beh = o.precti(M, 0, SRC);
    expect(o.panel).toEqual({ stav: 'cte' });
    await beh;
    expect(o.panel).toEqual({ stav: 'hotovo', text: 'Faktura 2026/17' });
    expect(k.ocrObrazek).toHaveBeenCalledWith('a1', 'INBOX', 7, 1000, SRC);
    expect(m.invoke).toHaveBeenCalledWith('ocr_precti', { cesta: '/tmp/ocr/obrazek.png', od: 1, pocet: 10 });
    expect(k.ocrUlozStranu).toHaveBeenCalledWith('a1', 'INBOX', 7, 1000, 1, 'Faktura 2026/17\n');
    expect(k.ocrUklid).toHaveBeenCalledWith('a1', 7, 1000);
    expect(m.pocetPosluchacu('ocr-strana')).toBe(0);
  });

  test('a picture without text ends with an empty text, which the panel reports as nothing found', async () => {
    shell(['  \n']);
    const o = new TextObrazku();
    await o.precti(M, 1, SRC);
    expect(o.panel).toEqual({ stav: 'hotovo', text: '' });
  });

  test('a failed read shows the shell text; the copy is still removed and the listener gone', async () => {
    const m = shell(['x'], { precti: () => Promise.reject('text na straně 1 se nepodařilo přečíst: poškozený obrázek') });
    const o = new TextObrazku();
    await o.precti(M, 0, SRC);
    expect(o.panel).toEqual({ stav: 'chyba', chyba: 'text na straně 1 se nepodařilo přečíst: poškozený obrázek' });
    expect(k.ocrUklid).toHaveBeenCalledWith('a1', 7, 1000);
    expect(m.pocetPosluchacu('ocr-strana')).toBe(0);
  });

  test('no recognition language: the panel says what to install and nothing is written', async () => {
    shell(['x'], { jazyky: [] });
    const o = new TextObrazku();
    await o.precti(M, 0, SRC);
    expect(o.panel).toEqual({ stav: 'chyba', chyba: t('ocr.noTesseract') });
    expect(k.ocrObrazek).not.toHaveBeenCalled();
  });

  test('another message while reading: the late answer stays out of the reset panel', async () => {
    let dokonci: (v: unknown) => void = () => {};
    shell(['pozdě'], { precti: () => new Promise((r) => (dokonci = r)) });
    const o = new TextObrazku();
    const beh = o.precti(M, 0, SRC);
    await vi.waitFor(() => expect(k.ocrObrazek).toHaveBeenCalled());
    o.zrus();
    dokonci([]);
    await beh;
    expect(o.panel).toBeNull();
  });
});
