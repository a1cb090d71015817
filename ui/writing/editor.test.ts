import { describe, it, expect } from 'vitest';
import { citelnyText, kartaNahledu, kontrast, lzeNahled, maFormatovani, posledniOdkaz } from './editor';

describe('link previews', () => {
  it.each([
    ['https://example.com/a', true],
    ['http://www.example.org', true],
    ['https://8.8.8.8/', true],
    ['https://[2001:db8::1]/', true],
    ['http://192.168.1.10/x', false],
    ['http://10.0.0.1/', false],
    ['http://172.20.1.1/', false],
    ['http://100.64.0.1/', false],
    ['http://169.254.169.254/latest', false],
    ['http://127.0.0.1:8080/', false],
    ['http://0.0.0.0/', false],
    ['http://224.0.0.1/', false],
    ['http://localhost/', false],
    ['http://printer.local/', false],
    ['http://app.localhost/', false],
    ['http://nas.home./', false],
    ['http://intranet/', false],
    ['http://[::1]/', false],
    ['http://[fe80::1]/', false],
    ['http://[fd00::1]/', false],
    ['http://[::ffff:192.168.0.1]/', false],
    ['http://2130706433/', false],
    ['ftp://example.com/', false],
    ['not a url', false],
  ])('%s may be previewed: %s', (adresa, ano) => {
    expect(lzeNahled(adresa)).toBe(ano);
  });

  it.each([
    ['see https://a.example/x. and http://b.example/y).', 'http://b.example/y'],
    ['<b>https://a.example/"x</b>', 'https://a.example/'],
    ['nothing here', null],
  ])('the last link in %j is %j', (text, adresa) => {
    expect(posledniOdkaz(text)).toBe(adresa);
  });

  it('escapes every text of the card', () => {
    const karta = kartaNahledu('https://e.example/?a=1&b="2"', { titulek: '<script>x</script>', popis: "it's" }, null);
    expect(karta).not.toContain('<script>');
    expect(karta).toContain('&lt;script&gt;');
    expect(karta).toContain('it&#39;s');
    expect(karta).toContain('href="https://e.example/?a=1&amp;b=&quot;2&quot;"');
    expect(karta).toContain('e.example</div>');
  });
});

describe('pasted HTML', () => {
  it.each([
    ['<b>x</b>', true],
    ['<span style="color:red">x</span>', true],
    ['<a href="https://e.example">x</a>', true],
    ['<div>x</div><p>y<br></p>', false],
    ['', false],
  ])('%j has a look worth keeping: %s', (html, ano) => {
    expect(maFormatovani(html)).toBe(ano);
  });
});

describe('readable colours', () => {
  it('picks the colour that reads on the background', () => {
    expect(citelnyText([20, 20, 20, 1])).toBe('#ffffff');
    expect(citelnyText([250, 250, 240, 1])).toBe('#1d1c18');
    expect(kontrast([0, 0, 0, 1], [255, 255, 255, 1])).toBeCloseTo(21, 0);
  });
});
