import { describe, it, expect } from 'vitest';
import { prectiZpravuRamce } from './zpravy_ramce';

const K = 'tok';

describe('prectiZpravuRamce', () => {
  it.each([
    [{ k: K, korvelinOpen: 'https://a.test/', korvelinOpenText: 'x'.repeat(400) }, { druh: 'otevri', href: 'https://a.test/', text: 'x'.repeat(300) }],
    [{ k: K, korvelinOdkaz: null }, { druh: 'odkaz', odkaz: null }],
    [{ k: K, korvelinOdkaz: { h: 'mailto:a@b', t: 'a', x: 1, y: 2 } }, { druh: 'odkaz', odkaz: { h: 'mailto:a@b', t: 'a', x: 1, y: 2 } }],
    [{ k: K, korvelinSel: 'a', korvelinSelHtml: '<b>a</b>', korvelinSelRect: { x: 1, y: 2, w: 3, h: 4 } }, { druh: 'vyber', text: 'a', html: '<b>a</b>', obdelnik: { x: 1, y: 2, w: 3, h: 4 } }],
    [{ k: K, korvelinFindResult: { count: 3, index: 1 } }, { druh: 'nalez', count: 3, index: 1 }],
    [{ k: K, korvelinMenu: { x: 1, y: 2, obrazek: { src: 'http://a.test/x.png', poradi: 0 }, dotyk: true, uk: 'touch' } }, { druh: 'menu', x: 1, y: 2, obrazek: null, dotyk: true, uk: 'touch' }],
    [{ k: K, korvelinZoomKrok: -1 }, { druh: 'zoomKrok', krok: -1 }],
    [{ k: K, korvelinNaSirku: 55 }, { druh: 'naSirku', procenta: 55 }],
    [{ k: K, korvelinPrint: 1 }, { druh: 'tisk' }],
    [{ k: K, korvelinNacteno: 1 }, { druh: 'nacteno' }],
    [{ k: K, korvelinPridano: 1 }, { druh: 'pridano' }],
  ])('reads %j', (data, zprava) => {
    expect(prectiZpravuRamce(data, K)).toEqual(zprava);
  });

  it.each([
    ['no token', { korvelinOpen: 'https://a.test/' }],
    ['another token', { k: 'other', korvelinOpen: 'https://a.test/' }],
    ['a token when the page has none', { k: '', korvelinOpen: 'https://a.test/' }],
    ['a javascript address', { k: K, korvelinOpen: 'javascript:alert(1)' }],
    ['a data address', { k: K, korvelinOpen: 'data:text/html,x' }],
    ['a non-text address', { k: K, korvelinOpen: { toString: (): string => 'https://a.test/' } }],
    ['a hovered link without an address', { k: K, korvelinOdkaz: { t: 'a', x: 1, y: 2 } }],
    ['a hovered link without a position', { k: K, korvelinOdkaz: { h: 'https://a.test/', t: 'a', x: '1', y: 2 } }],
    ['a hovered link from another document', { k: 'other', korvelinOdkaz: { h: 'https://a.test/', t: 'a', x: 1, y: 2 } }],
    ['a non-number zoom', { k: K, korvelinZoomKrok: '1' }],
    ['a zoom step of 2', { k: K, korvelinZoomKrok: 2 }],
    ['an infinite fit', { k: K, korvelinNaSirku: Infinity }],
    ['a slice taken by another document', { k: 'other', korvelinPridano: 1 }],
    ['no known key', { k: K, x: 1 }],
    ['not an object', 'korvelinOpen'],
  ])('ignores %s', (_, data) => {
    expect(prectiZpravuRamce(data, _ === 'a token when the page has none' ? '' : K)).toBeNull();
  });
});
