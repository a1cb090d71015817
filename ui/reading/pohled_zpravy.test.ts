import { describe, expect, test } from 'vitest';
import { jmenoOdesilatele, klikSbaliHlavicku, NEJVETSI_VLOZENY_OBRAZEK, obrazkyCid, radkyHlavicky, vlozObrazky } from './pohled_zpravy';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';
const priloha = (index: number, cid: string | null, contentType = 'image/png', size = 100) => ({ index, filename: `f${index}`, contentType, cid, size });

describe('embedded pictures', () => {
  test.each([
    ['double quotes, angle brackets in the part', '<img src="cid:logo@x">', [priloha(0, '<logo@x>')], [0]],
    ['single quotes, other case', "<img src='CID:Logo@X'>", [priloha(0, 'logo@x')], [0]],
    ['unquoted, percent-escaped', '<img src=cid:a%40b>', [priloha(0, 'a@b')], [0]],
    ['not a picture', '<img src="cid:doc">', [priloha(0, 'doc', 'application/pdf')], []],
    ['not referenced', '<img src="https://x.test/a.png">', [priloha(0, 'a')], []],
    ['too large', '<img src="cid:big">', [priloha(0, 'big', 'image/jpeg', NEJVETSI_VLOZENY_OBRAZEK + 1)], []],
    ['cid text outside a src attribute', '<p>cid:a</p>', [priloha(0, 'a')], []],
  ])('%s', (_, html, prilohy, indexy) => {
    expect([...obrazkyCid(html, prilohy).values()].map((p) => p.index)).toEqual(indexy);
  });

  test('replaces only resolved references, always quoted', () => {
    const html = '<img src=cid:a><img src="cid:b"><img alt="cid:a">';
    expect(vlozObrazky(html, new Map([['a', PNG]]))).toBe(`<img src="${PNG}"><img src="cid:b"><img alt="cid:a">`);
  });

  test('a value that is not a plain base64 picture is never written into the body', () => {
    const zle = 'data:image/png;base64,AA" onerror="x';
    expect(vlozObrazky('<img src="cid:a">', new Map([['a', zle]]))).toBe('<img src="cid:a">');
    expect(vlozObrazky('<img src="cid:a">', new Map([['a', 'data:text/html;base64,PGI+']]))).toBe('<img src="cid:a">');
  });
});

describe('header', () => {
  test.each([
    ['"Jana Nová" <jana@x.cz>', undefined, 'Jana Nová'],
    ['<jana@x.cz>', undefined, 'jana@x.cz'],
    ['<jana@x.cz>', 'jana@x.cz', 'jana@x.cz'],
    ['jana@x.cz', undefined, 'jana@x.cz'],
    ['', undefined, ''],
  ])('sender name of %j', (from, adresa, jmeno) => {
    expect(jmenoOdesilatele(from, adresa)).toBe(jmeno);
  });

  test('optional rows only when they hold something', () => {
    expect(radkyHlavicky({ from: 'a@x', to: 'b@x', cc: ' ', replyTo: '' }).map((r) => r.klic)).toEqual(['view.from', 'view.to']);
    expect(radkyHlavicky({ from: 'a@x', to: 'b@x', cc: 'c@x', replyTo: 'r@x', bcc: 'd@x' }).map((r) => r.klic)).toEqual([
      'view.from', 'view.replyTo', 'view.to', 'view.cc', 'view.bcc',
    ]);
  });
});

describe('collapsing the header by a click', () => {
  test.each([
    ['plain header text', '<dd><span>x</span></dd>', '', true],
    ['text left selected', '<dd><span>x</span></dd>', 'Ann', false],
    ['a link', '<dd><a href="#"><span>x</span></a></dd>', '', false],
    ['a label chip', '<dd><button><span>x</span></button></dd>', '', false],
    ['an editable element', '<dd contenteditable="true"><span>x</span></dd>', '', false],
  ])('%s', (_, html, vyber, cekam) => {
    const obal = document.createElement('dl');
    obal.innerHTML = html;
    expect(klikSbaliHlavicku(obal.querySelector('span'), vyber)).toBe(cekam);
  });
});
