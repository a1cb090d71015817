import { describe, it, expect } from 'vitest';
import { jenSledovaciPixely, maVlastniVzhled, maVzdalenyObsah, pocitejObrazky, sestavDokumentZpravy, type VolbyDokumentu } from './dokument_zpravy';
import { navigujiciZpravy, nepratelskeZpravy } from '../tests/nepratelska_posta';
import { ocistiProRamec } from './ocisteni_ramce';
import { jeBohatyHtml } from '../core/html_pomocnici';

const SKRIPT = 'korvelin://app.localhost/obsah-zpravy.js';
const HOST = 'http://utocnik.test:8080';

function volby(z: Partial<VolbyDokumentu> = {}): VolbyDokumentu {
  return {
    blokovat: true, funkce: { links: true, zoom: true, find: true }, barvy: null, skript: SKRIPT, token: 'abc123',
    texty: { brokenImage: 'BROKEN', imgInAttachment: 'IN ATTACHMENTS' }, ...z,
  };
}

function sestav(html: string, z: Partial<VolbyDokumentu> = {}) {
  const text = sestavDokumentZpravy(html, volby(z));
  return { text, d: new DOMParser().parseFromString(text, 'text/html') };
}

describe('sestavDokumentZpravy', () => {
  it('puts the policy and our script in the head, before anything of the message', () => {
    const { d } = sestav('<p>hi</p>');
    const hlava = [...d.head.children].map((p) => p.localName);
    expect(hlava).toEqual(['meta', 'meta', 'style', 'script']);
    expect(d.head.querySelector('meta[http-equiv]')!.getAttribute('content')).toBe(
      `default-src 'none'; img-src data:; style-src 'unsafe-inline'; font-src data:; media-src data:; base-uri 'none'; form-action 'none'; script-src ${SKRIPT}`,
    );
    const s = d.head.querySelector('script')!;
    expect(s.getAttribute('src')).toBe(SKRIPT);
    expect(s.getAttribute('data-k')).toBe('abc123');
    expect(JSON.parse(s.getAttribute('data-volby')!)).toMatchObject({ links: true, zoom: true, find: true, menu: false, klik: false });
  });

  it('allows remote pictures in the policy only when not blocked', () => {
    expect(sestav('', { blokovat: false }).text).toContain('img-src data: https: http:;');
    expect(sestav('', { blokovat: false, naTelefonu: true }).text).toContain('img-src data: https: http:; upgrade-insecure-requests;');
  });

  it.each([
    ['unclosed textarea', '<textarea>'],
    ['unclosed comment', '<!--'],
    ['unclosed script attribute', '<script x="'],
    ['unclosed title', '<title>'],
    ['plaintext', '<plaintext>'],
  ])('an %s in the body cannot swallow the document', (_, zlo) => {
    const { d } = sestav(`<p>a</p>${zlo}`);
    expect(d.head.querySelector('script[data-k="abc123"]')).not.toBeNull();
    expect(d.querySelectorAll('script').length).toBe(1);
    expect(d.querySelectorAll('meta[http-equiv]').length).toBe(1);
  });

  it('drops what would redirect or govern the document', () => {
    const { d } = sestav(`<head><meta http-equiv="refresh" content="0;url=${HOST}"><base href="${HOST}/"><link rel=stylesheet href="${HOST}/s.css"></head><body onload="x()"><meta http-equiv="Content-Security-Policy" content="script-src *"><script>x()</script><iframe src="${HOST}"></iframe></body>`);
    expect(d.querySelectorAll('meta').length).toBe(2);
    expect(d.querySelectorAll('base, link, iframe').length).toBe(0);
    expect(d.querySelectorAll('script').length).toBe(1);
    expect(d.body.hasAttribute('onload')).toBe(false);
  });

  it('keeps the message\'s own style sheet and body colour', () => {
    const { d } = sestav('<html><head><style>p{color:red}</style></head><body bgcolor="#eee"><p>x</p></body></html>');
    expect(d.body.querySelector('style')!.textContent).toBe('p{color:red}');
    expect(d.body.getAttribute('bgcolor')).toBe('#eee');
  });

  it.each([
    ['a cid picture with attachments', '<img src="cid:a" width="300">', { texty: { brokenImage: 'BROKEN', imgInAttachment: 'IN ATTACHMENTS' } }, 'IN ATTACHMENTS'],
    ['a cid picture without attachments', '<img src="cid:a">', { texty: { brokenImage: 'BROKEN' } }, 'BROKEN'],
    ['a relative picture', '<img src="a.png">', {}, 'BROKEN'],
    ['an empty address', '<img src="">', {}, 'BROKEN'],
  ])('%s becomes a note', (_, html, z, text) => {
    const { d } = sestav(html, z);
    const c = d.body.querySelector('.kx-cedulka')!;
    expect(c.firstChild!.textContent).toBe(text);
    expect(c.querySelector('.kx-cedulka-znacka')!.innerHTML).toBe('korv<span>elino</span>');
    expect(d.body.querySelector('img')).toBeNull();
  });

  it('a tiny cid picture vanishes, a picture without src stays', () => {
    const { d } = sestav('<img src="cid:a" width="5"><img alt="x">');
    expect(d.body.querySelector('.kx-cedulka')).toBeNull();
    expect(d.body.querySelectorAll('img').length).toBe(1);
  });

  it('with blocking, a large picture shows as a box, a pixel not at all, and no address is left to load', () => {
    const html = `<img src="${HOST}/big.png" width="600" alt="Big"><img src="${HOST}/px.gif" width="1" height="1"><img src="//utocnik.test/n.png" width="50">
      <table background="${HOST}/bg"><tr><td style="background:url('${HOST}/td')">x</td></tr></table>
      <video poster="${HOST}/poster"></video><img srcset="${HOST}/s 2x"><style>b{background:url(${HOST}/st)}</style>`;
    const { d } = sestav(html);
    const [velky, maly] = d.body.querySelectorAll('img');
    expect(velky.hasAttribute('data-blok-obr')).toBe(true);
    expect(d.body.querySelector('img[width="1"]')).toBeNull();
    expect(maly.hasAttribute('data-blok-obr')).toBe(false);
    expect(velky.getAttribute('data-blocked-src')).toBe(`${HOST}/big.png`);
    expect(d.body.outerHTML).not.toMatch(/\s(src|srcset|poster|background)="[^"]*utocnik/);
    expect(d.body.querySelector('td')!.getAttribute('style')).toBe('background:url()');
    expect(d.body.querySelector('style')!.textContent).toBe('b{background:url()}');
  });

  it('without blocking leaves remote pictures in place', () => {
    const { d } = sestav(`<img src="${HOST}/big.png">`, { blokovat: false });
    expect(d.body.querySelector('img')!.getAttribute('src')).toBe(`${HOST}/big.png`);
  });

  it('gives a bare text the theme colours and a styled message white', () => {
    const barvy = { pozadi: '#161512', text: '#ecebe6', tlumeny: '#b9b6ad', akcent: '#4bb3a0', okraj: '#35322d' };
    expect(sestav('<p>plain</p>', { barvy }).text).toContain('html,body{background:#161512}body{color:#ecebe6}a{color:#4bb3a0}');
    expect(sestav('<table><tr><td>x</td></tr></table>', { barvy }).text).toContain('html,body{background:#fff}body{color:#1d1c18}');
  });

  it.each(nepratelskeZpravy(HOST))('hostile fixture "$nazev" leaves one script, ours, and nothing to load', ({ html }) => {
    const { d } = sestav(html);
    expect([...d.querySelectorAll('script')].map((s) => s.getAttribute('src'))).toEqual([SKRIPT]);
    expect(d.querySelectorAll('meta[http-equiv]').length).toBe(1);
    expect(d.querySelectorAll('base, link').length).toBe(0);
    for (const p of d.body.querySelectorAll('*'))
      for (const a of ['src', 'srcset', 'poster', 'background']) expect(p.getAttribute(a) ?? '', `${p.localName}[${a}]`).not.toContain('utocnik');
  });
});

describe('the frame gets the sanitizer\'s own output', () => {
  const texty = { brokenImage: 'BROKEN' };

  it.each(nepratelskeZpravy(HOST))('"$nazev" parses back into exactly what the sanitizer wrote', ({ html }) => {
    const { obsah } = ocistiProRamec(html, { blokovat: true, texty });
    const { d } = sestav(html);
    expect(d.body.innerHTML).toBe(obsah);
  });

  it.each(navigujiciZpravy(HOST))('"$nazev" keeps nothing that moves the frame or shadows a property', ({ html }) => {
    const { d } = sestav(html);
    expect(d.querySelectorAll('meta').length).toBe(2);
    expect(d.body.querySelectorAll('form, input, animate, set, math, style').length).toBe(0);
    for (const p of d.body.querySelectorAll('[href]')) expect(p.getAttribute('href'), p.localName).not.toMatch(/^\s*(data|korvelin):/i);
    for (const p of d.body.querySelectorAll('*'))
      for (const a of p.getAttributeNames())
        if (/(^|:)href$/.test(a)) expect(p.getAttribute(a)).not.toMatch(/^\s*(data|korvelin):/i);
    for (const p of d.body.querySelectorAll('[id], [name]')) {
      for (const a of ['id', 'name']) if (p.hasAttribute(a)) expect(p.getAttribute(a)).toMatch(/^user-content-/);
    }
  });

  it('a message naming its elements after the document\'s properties still shows its body', () => {
    const html = '<img name="createElement"><img name="body"><form name="querySelectorAll"></form><p>text stays</p>';
    const { d } = sestav(html);
    expect(d.body.textContent).toContain('text stays');
    expect(typeof d.createElement).toBe('function');
    expect(d.body.localName).toBe('body');
  });

  it('keeps web, mail and picture addresses on links and pictures', () => {
    const { d } = sestav('<a href="https://a.test/">w</a><a href="mailto:x@a.test">m</a><svg><a href="https://b.test/"><text>s</text></a></svg><img src="data:image/png;base64,AA==">', { blokovat: false });
    expect([...d.body.querySelectorAll('a')].map((a) => a.getAttribute('href'))).toEqual(['https://a.test/', 'mailto:x@a.test', 'https://b.test/']);
    expect(d.body.querySelector('img')!.getAttribute('src')).toBe('data:image/png;base64,AA==');
  });

  it('a body style with a remote address loses the address when blocked', () => {
    const { d } = sestav(`<body style="color:red;background:url(${HOST}/b)" text="#333"><p>x</p></body>`);
    expect(d.body.getAttribute('style')).toBe('color:red;background:url()');
    expect(d.body.getAttribute('text')).toBe('#333');
  });
});

describe('remote content tests', () => {
  it('form fields named after element properties do not break the tests of a body', () => {
    const html = `<form style="background:url(${HOST}/f)"><input name="getAttribute"><input name="attributes"></form>`;
    expect(maVzdalenyObsah(html)).toBe(true);
    expect(pocitejObrazky(html)).toEqual({ obrazky: 1, pixely: 0 });
    expect(jeBohatyHtml(html)).toBe(true);
    expect(jeBohatyHtml('<div><form><input name=parentNode>123</form></div>')).toBe(true);
  });

  it.each([
    [`<img src="${HOST}/a.png">`, true, { obrazky: 1, pixely: 0 }],
    [`<img src=' https://a.test/p.gif' width="1" height="1">`, true, { obrazky: 0, pixely: 1 }],
    [`<img src="https://a.test/p.gif" style="width: 2px">`, true, { obrazky: 0, pixely: 1 }],
    [`<img src="https://a.test/p.gif" style="display : none">`, true, { obrazky: 0, pixely: 1 }],
    [`<div background="http://a.test/x">`, true, { obrazky: 1, pixely: 0 }],
    [`<div style="background:url( 'https://a.test/x')">`, true, { obrazky: 1, pixely: 0 }],
    [`<img srcset="https://a.test/x 1x">`, true, { obrazky: 0, pixely: 0 }],
    ['<img src="cid:x"><a href="https://a.test/">l</a>', false, { obrazky: 0, pixely: 0 }],
  ])('%s', (html, vzdaleny, pocet) => {
    expect(maVzdalenyObsah(html)).toBe(vzdaleny);
    expect(pocitejObrazky(html)).toEqual(pocet);
  });

  it('only pixels', () => {
    expect(jenSledovaciPixely(`<img src="${HOST}/p" width="1">`)).toBe(true);
    expect(jenSledovaciPixely(`<img src="${HOST}/p" width="1"><img src="${HOST}/q">`)).toBe(false);
    expect(jenSledovaciPixely('<p>x</p>')).toBe(false);
  });

  it.each([
    ['<p>plain <b>text</b></p>', false],
    ['<TABLE>', true],
    ['<p style = "x">', true],
    ['<span>color: red</span>', true],
    ['<font>', true],
  ])('a look of its own: %s → %s', (html, ano) => {
    expect(maVlastniVzhled(html)).toBe(ano);
  });
});
