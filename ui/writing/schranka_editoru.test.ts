import { describe, expect, it } from 'vitest';
import { prectiSchranku } from './schranka_editoru';

const polozka = (data: Record<string, string>) => ({
  types: Object.keys(data),
  // the test DOM's Blob cannot read itself back; the browser's can
  getType: async (typ: string) => Object.assign(new Blob([data[typ]], { type: typ }), { text: async () => data[typ] }),
});
const obsahSouboru = (f: File) =>
  new Promise<string>((hotovo) => {
    const r = new FileReader();
    r.onload = () => hotovo(String(r.result));
    r.readAsText(f);
  });
const schranka = (...polozky: Record<string, string>[]) => ({ read: async () => polozky.map(polozka) as unknown as ClipboardItems });

describe('reading the clipboard for a menu paste', () => {
  it.each<[string, Record<string, string>[], string, string, string[]]>([
    ['text with its HTML', [{ 'text/plain': 'Ahoj', 'text/html': '<b>Ahoj</b>' }], 'Ahoj', '<b>Ahoj</b>', []],
    ['pictures named by their subtype', [{ 'image/png': 'P' }, { 'image/jpeg': 'J' }], '', '', ['obrazek.png image/png', 'obrazek.jpeg image/jpeg']],
    ['the first text of several items wins', [{ 'text/plain': 'první' }, { 'text/plain': 'druhý', 'image/gif': 'G' }], 'první', '', ['obrazek.gif image/gif']],
  ])('%s', async (_, polozky, text, html, soubory) => {
    const o = await prectiSchranku(schranka(...polozky));
    expect([o.text, o.html]).toEqual([text, html]);
    expect(o.soubory.map((f) => `${f.name} ${f.type}`)).toEqual(soubory);
  });

  it('keeps the picture bytes', async () => {
    const o = await prectiSchranku(schranka({ 'image/png': 'bajty' }));
    expect(await obsahSouboru(o.soubory[0])).toBe('bajty');
  });

  it('falls back to plain text where items cannot be read', async () => {
    expect(await prectiSchranku({ readText: async () => 'jen text' })).toEqual({ text: 'jen text', html: '', soubory: [] });
  });

  it.each([
    ['a refusal', { read: async () => Promise.reject(new DOMException('denied', 'NotAllowedError')) }],
    ['no clipboard at all', undefined],
    ['a clipboard that cannot read', {}],
  ])('rejects on %s, so the browser paste can take over', async (_, s) => {
    await expect(prectiSchranku(s as never)).rejects.toBeTruthy();
  });
});
