import { describe, it, expect } from 'vitest';
import { textTabulky } from './text_tabulky';

const cp1250 = (s: string) => Uint8Array.from([...s].map((c) => ({ 'ž': 0x9e, 'á': 0xe1, 'č': 0xe8, 'í': 0xed })[c] ?? c.charCodeAt(0)));

describe('text of a plain-text spreadsheet', () => {
  it.each([
    { co: 'UTF-8', bajty: new TextEncoder().encode('Položka,Částka\nSál,12000\n'), text: 'Položka,Částka\nSál,12000\n' },
    { co: 'UTF-8 with a byte-order mark', bajty: Uint8Array.from([0xef, 0xbb, 0xbf, ...new TextEncoder().encode('Sál;1')]), text: 'Sál;1' },
    { co: 'Windows-1250', bajty: cp1250('Položka;Občerstvení'), text: 'Položka;Občerstvení' },
    { co: 'an xlsx (ZIP)', bajty: Uint8Array.from([0x50, 0x4b, 0x03, 0x04, 0x14, 0]), text: null },
    { co: 'an xls (compound file)', bajty: Uint8Array.from([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1]), text: null },
  ])('$co', ({ bajty, text }) => {
    expect(textTabulky(bajty)).toBe(text);
  });
});
