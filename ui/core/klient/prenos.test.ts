import { describe, it, expect, vi, beforeEach } from 'vitest';
import { prenos } from './prenos';
import { prilohy } from './prilohy';
import { adresaPrilohy, jePrilozenaZprava } from './pozadavek';

beforeEach(() => localStorage.clear());

describe('importing a settings file', () => {
  it('writes the mirrored preferences of the answer into local storage, nothing else', async () => {
    const zapis = vi.spyOn(Storage.prototype, 'setItem');
    vi.stubGlobal('fetch', vi.fn(async () => new Response(JSON.stringify({
      vysledek: 'ok',
      volby: { 'korvelin.theme': 'dark', '{brand}.locale': 'de', 'korvelin.composeMax': '1', 'korvelin.layout': 3 },
    }))));
    await prenos.prenosPouzij('/tmp/n.kvln', { heslo: 'h' });
    expect(localStorage.getItem('korvelin.theme')).toBe('dark');
    expect(localStorage.getItem('{brand}.locale')).toBe('de');
    expect(localStorage.getItem('korvelin.composeMax')).toBeNull();
    expect(localStorage.getItem('korvelin.layout')).toBeNull();
    // through the ordinary write, so the mirror sends them on
    expect(zapis).toHaveBeenCalledWith('korvelin.theme', 'dark');
  });
});

describe('attachments', () => {
  it('a file that cannot be fetched fails with the status', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => new Response('nic', { status: 404 })));
    await expect(prilohy.attachmentFile('a', 'INBOX', 1, { index: 0, filename: 'x', contentType: '' })).rejects.toThrow('HTTP 404');
  });

  it('takes the answer type when the record has none', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => new Response('x', { headers: { 'Content-Type': 'image/png' } })));
    const f = await prilohy.attachmentFile('a', 'INBOX', 1, { index: 0, filename: 'x.png', contentType: '' });
    expect(f.type).toBe('image/png');
  });

  it.each([
    [{ contentType: 'message/rfc822; name=x' }, true],
    [{ contentType: ' MESSAGE/GLOBAL ' }, true],
    [{ contentType: 'application/octet-stream', filename: 'Dopis.EML' }, true],
    [{ contentType: 'text/plain', filename: 'eml.txt' }, false],
  ])('%j is an attached message: %s', (p, cekane) => {
    expect(jePrilozenaZprava(p)).toBe(cekane);
  });

  it('splits an index path into index and inner indexes', () => {
    expect(adresaPrilohy([1, 2, 0])).toEqual({ index: 1, nested: [2, 0] });
    expect(adresaPrilohy([4])).toEqual({ index: 4, nested: [] });
  });
});
