import { describe, it, expect } from 'vitest';
import { ocistiHtml, ocistiStyl, povolenaAdresa } from './ocisteni_html';
import { nebezpeci, nepratelskeZpravy } from '../tests/nepratelska_posta';

const HOST = 'http://utocnik.test:8080';

describe('ocistiHtml', () => {
  it.each([
    ['empty input', '', ''],
    ['an http picture stays without blocking', '<img src="http://a.test/b.png" alt="b">', '<img src="http://a.test/b.png" alt="b">'],
    ['a picture without an address vanishes', '<p>x</p><img alt="y">', '<p>x</p>'],
    ['a picture whose address is refused vanishes', '<img src="javascript:alert(1)">', ''],
    ['a style with url( is dropped whole', '<p style="color:red; background: url (x)">a</p>', '<p>a</p>'],
    ['a style keeps its declarations without the comment', '<p style="color:red/* c */;margin:0">a</p>', '<p style="color:red;margin:0">a</p>'],
    ['svg and math vanish, what they hold stays', '<svg width="2"><a href="http://x.test/"><text x="1">hi</text></a></svg><math><mi>z</mi></math>', '<a href="http://x.test/">hi</a>z'],
    ['a lone less-than sign passes as written', 'a < b and c > d', 'a < b and c &gt; d'],
    ['the quote marker stays, other data attributes go', '<div data-kx-quote="1" data-x="2" class="c" id="i">q</div>', '<div data-kx-quote="1">q</div>'],
    ['quotes inside a value are escaped', `<a href="mailto:x@y.test" title='say "hi"'>m</a>`, '<a href="mailto:x@y.test" title="say &quot;hi&quot;">m</a>'],
    ['script, style and head go with their content', '<head><title>t</title></head><script>x()</script><style>p{}</style><p>b</p>', '<p>b</p>'],
    ['form fields vanish, their text stays', '<form><textarea><b>t</b></textarea>f</form>', '&lt;b&gt;t&lt;/b&gt;f'],
    ['closing tags are lower-cased', '<B>x</B>', '<b>x</b>'],
    ['a cid picture and a png data picture stay', '<img src="cid:a@b"><img src="data:image/png;base64,AA">', '<img src="cid:a@b"><img src="data:image/png;base64,AA">'],
  ])('%s', (_, vstup, vystup) => {
    expect(ocistiHtml(vstup)).toBe(vystup);
  });

  it.each([
    ['http', '<img src="http://a.test/b.png">'],
    ['https in capitals', '<img src=" HTTPS://a.test/b.png">'],
    ['no scheme', '<img src="//a.test/b.png">'],
    ['backslashes', '<img src="\\\\a.test/b.png">'],
  ])('with blockRemote a picture from another computer (%s) vanishes completely', (_, html) => {
    expect(ocistiHtml(html, { blockRemote: true })).toBe('');
  });

  it('with blockRemote keeps links and embedded pictures', () => {
    const html = '<a href="https://a.test/">a</a><img src="data:image/gif;base64,R0">';
    expect(ocistiHtml(html, { blockRemote: true })).toBe(html);
  });

  it.each(nepratelskeZpravy(HOST))('hostile fixture "$nazev" leaves nothing that runs or loads', ({ html }) => {
    const vysledek = ocistiHtml(html, { blockRemote: true });
    expect(nebezpeci(vysledek, HOST)).toEqual([]);
    // serialising and parsing again must not wake anything up either
    expect(nebezpeci(ocistiHtml(vysledek, { blockRemote: true }), HOST)).toEqual([]);
    expect(ocistiHtml(vysledek, { blockRemote: true })).toBe(vysledek);
  });

  it('an unclosed tag at the end cannot take in markup that follows the cleaned HTML', () => {
    const vysledek = ocistiHtml('<p>hi</p><img src=x onerror=alert(1)');
    expect(nebezpeci(`<blockquote>${vysledek}</blockquote><p>after</p>`, HOST)).toEqual([]);
    expect(vysledek).toBe('<p>hi</p>');
  });
});

describe('povolenaAdresa', () => {
  it.each([
    ['https://a.test/x', true],
    ['mailto:a@b.test', true],
    ['cid:part1', true],
    ['tel:+420123', true],
    ['relative/path.html', true],
    ['#fragment', true],
    ['data:image/png;base64,AA', true],
    ['data:image/svg+xml;base64,AA', false],
    ['data:text/html,<script>', false],
    ['', false],
    [' \t ', false],
    ['  javascript:alert(1)', false],
    ['java\tscript:alert(1)', false],
    ['java\u200bscript:alert(1)', false],
    ['JaVaScRiPt:alert(1)', false],
    ['vbscript:x', false],
    ['file:///etc/passwd', false],
    ['ftp://a.test/', false],
  ])('%j → %s', (adresa, ok) => {
    expect(povolenaAdresa(adresa)).toBe(ok);
  });
});

describe('ocistiStyl', () => {
  it.each([
    ['color: red', 'color: red'],
    ['color:red /* x */', 'color:red'],
    ['width: expression (alert(1))', ''],
    ['behavior : url(x.htc)', ''],
    ['-moz-binding: x', ''],
    ['background: URL(x)', ''],
    ['/* a */ @import "x"', ''],
    ['background:u\\72l(x)', ''],
    ['background-image: image-set("http://a.test/x" 1x)', ''],
    ['color: javascript:x', ''],
  ])('%j → %j', (styl, vysledek) => {
    expect(ocistiStyl(styl)).toBe(vysledek);
  });
});
