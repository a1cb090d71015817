import { describe, it, expect } from 'vitest';
import { castiHtml } from './casti_html';
import { ocistiProRamec } from './ocisteni_ramce';
import { nepratelskeZpravy } from '../tests/nepratelska_posta';

const HOST = 'http://utocnik.test:8080';
const texty = { brokenImage: 'BROKEN' };
const vycisti = (html: string) => ocistiProRamec(html, { blokovat: true, texty }).obsah;

const BLOK = `<table width="600" cellpadding="4" style="border:1px solid #ccc"><tr><td bgcolor="#f4f4f4">
  <h2 style="color:#333">Weekly news</h2><p title="a > b">Lorem <b>dolor</b> <a href="https://example.test/a?x=1&amp;b=2">link</a> 1 < 2.</p>
  <img src="https://cdn.example.test/p.png" width="560" alt="Picture"><img src="https://t.example.test/px.gif" width="1" height="1"><br/>
  <!-- <div> a comment's tags are no tags --><div style="background:url(https://cdn.example.test/bg.png)">sed <i>do</i></div>
  <ul><li>one</li><li>two</li></ul><svg width="10" height="10"><rect width="10" height="10"/></svg></td></tr></table>\n`;

/** Bodies a long newsletter is made of; each is cleaned whole and in slices of a few hundred characters. */
const TELA: [string, string][] = [
  ['a newsletter with a head style sheet', `<html><head><style>p{color:#222}</style></head><body bgcolor="#eee">${BLOK.repeat(30)}</body></html>`],
  ['nested blocks', `${'<div><div><p>deep <span>text</span></p></div></div>'.repeat(50)}${'<section><h3>t</h3><p>x</p></section>'.repeat(40)}`],
  ['style sheets and a script holding tags', `${'<p>a</p><style>td>p{color:red} /* </p><div> */</style>'.repeat(40)}<script>if (a<b) document.write("<div>")</script>${'<p>b</p>'.repeat(80)}`],
  ['text at the top level between elements', `${'top text <b>bold</b> more text<br>\n'.repeat(120)}`],
];

describe('castiHtml', () => {
  it.each(TELA)('%s: the slices join into the body, and cleaning them one by one gives the whole clean', (_, html) => {
    const casti = [...castiHtml(html, 400)];
    expect(casti.length).toBeGreaterThan(5);
    expect(casti.join('')).toBe(html);
    expect(casti.map(vycisti).join('')).toBe(vycisti(html));
  });

  it('continues a body in one wrapping table in a like table: every row and cell comes through, in order', () => {
    const html = `<center><table width="600"><tbody>${'<tr><td class="c">cell <b>x</b> <i>y</i></td></tr>'.repeat(200)}</tbody></table></center><p>end</p>`;
    const casti = [...castiHtml(html, 400)];
    expect(casti.length).toBeGreaterThan(5);
    // each slice past the first starts a row: no cell is split in two
    for (const c of casti.slice(1, -1)) expect(c.startsWith('<center><table width="600"><tbody><tr>')).toBe(true);
    const d = new DOMParser().parseFromString(`<body>${casti.map(vycisti).join('')}</body>`, 'text/html');
    expect(d.querySelectorAll('td.c').length).toBe(200);
    expect(d.querySelectorAll('center > table > tbody > tr > td.c').length).toBe(200);
    expect(d.body.textContent).toBe(new DOMParser().parseFromString(html, 'text/html').body.textContent);
  });

  it('makes the first slice as short as asked and the rest as long as asked', () => {
    const html = `<html><body>${BLOK.repeat(60)}</body></html>`;
    const casti = [...castiHtml(html, 4000, 1000)];
    expect(casti.join('')).toBe(html);
    expect(casti[0].length).toBeGreaterThanOrEqual(1000);
    expect(casti[0].length).toBeLessThan(1000 + BLOK.length);
    for (const c of casti.slice(1, -1)) {
      expect(c.length).toBeGreaterThanOrEqual(4000);
      expect(c.length).toBeLessThan(4000 + BLOK.length);
    }
  });

  it('keeps slices bounded in HTML whose elements never close, and cuts only before a tag', () => {
    const html = '<p>unclosed <li>item '.repeat(2000);
    const casti = [...castiHtml(html, 1000)];
    expect(casti.join('')).toBe(html);
    expect(casti.length).toBeGreaterThan(10);
    for (const c of casti) expect(c.length).toBeLessThanOrEqual(3000 + 40 * 32);
    for (const c of casti.slice(1)) expect(c.startsWith('<')).toBe(true);
  });

  it('gives a short body, a body without tags and an unclosed raw-text element as they are', () => {
    expect([...castiHtml('<p>hi</p>', 400)]).toEqual(['<p>hi</p>']);
    const text = 'x'.repeat(5000);
    expect([...castiHtml(text, 400)]).toEqual([text]);
    const surovy = `<p>a</p>${'<i>b</i>'.repeat(100)}<textarea>${'<p>'.repeat(500)}`;
    expect([...castiHtml(surovy, 400)].join('')).toBe(surovy);
  });

  it.each(nepratelskeZpravy(HOST))('hostile "$nazev" cleaned in slices loads and runs nothing', ({ html }) => {
    const dlouhe = `${'<p>filler</p>'.repeat(20)}${html}${'<p>filler</p>'.repeat(20)}`;
    const obsah = [...castiHtml(dlouhe, 64)].map(vycisti).join('');
    const d = new DOMParser().parseFromString(`<!doctype html><body>${obsah}</body>`, 'text/html');
    expect(d.querySelectorAll('script, iframe, object, embed, form, input, meta, base, link').length).toBe(0);
    for (const p of d.body.querySelectorAll('*'))
      for (const a of p.getAttributeNames()) {
        expect(a, p.localName).not.toMatch(/^on/i);
        if (/^(src|srcset|poster|background)$/.test(a)) expect(p.getAttribute(a), `${p.localName}[${a}]`).not.toContain('utocnik');
      }
  });
});
