import { describe, expect, it } from 'vitest';
import { ikonaPrilohy, lzeNahled, velikostPrilohy, vyskaPoKliku, vyskaPoTazeni } from './prilohy_zpravy';

describe('attachment rows', () => {
  it.each([
    ['zprava.eml', 'application/octet-stream', 'mail'],
    ['x', 'message/rfc822', 'mail'],
    ['a.pdf', 'application/pdf', 'file'],
    ['a.png', 'image/png', 'image'],
    ['a.7z', 'application/x-7z-compressed', 'fileZip'],
    ['dopis.doc', 'application/octet-stream', 'file'],
    ['data.xlsx', 'application/octet-stream', 'fileSheet'],
    ['x', 'application/vnd.ms-excel', 'fileSheet'],
    ['x.bin', 'application/octet-stream', 'paperclip'],
  ])('%s (%s) shows the icon %s', (filename, contentType, ikona) => {
    expect(ikonaPrilohy({ filename, contentType })).toBe(ikona);
  });

  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1 kB'],
    [1536, '2 kB'],
    [1048575, '1024 kB'],
    [1048576, '1.0 MB'],
    [5 * 1048576 + 104858, '5.1 MB'],
  ])('%d bytes read %s', (b, text) => {
    expect(velikostPrilohy(b)).toBe(text);
  });

  it('offers a preview of legacy documents only when the engine converts them', () => {
    expect(lzeNahled({ filename: 'a.odt', contentType: '' }, false)).toBe(false);
    expect(lzeNahled({ filename: 'a.odt', contentType: '' }, true)).toBe(true);
    expect(lzeNahled({ filename: 'a.docx', contentType: '' }, false)).toBe(true);
    expect(lzeNahled({ filename: 'a.zip', contentType: 'application/zip' }, true)).toBe(false);
  });
});

describe('the grip below the attachments', () => {
  it('collapses below 24 px and stops at the larger of 190 px and the full grid', () => {
    expect(vyskaPoTazeni(10, 400)).toBe(0);
    expect(vyskaPoTazeni(-50, 400)).toBe(0);
    expect(vyskaPoTazeni(24, 400)).toBe(24);
    expect(vyskaPoTazeni(900, 400)).toBe(400);
    expect(vyskaPoTazeni(900, 80)).toBe(190);
  });

  it('a click restores the default from collapsed and collapses anything else', () => {
    expect(vyskaPoKliku(0)).toBe(190);
    expect(vyskaPoKliku(null)).toBe(0);
    expect(vyskaPoKliku(300)).toBe(0);
  });
});
