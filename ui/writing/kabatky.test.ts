import { describe, expect, it } from 'vitest';
import { ctiBarvu, kontrast } from '../look/barvy_uctu';
import { barvyLoga, kabatekUctu, kabatekZHtml, klicUctu, oblecTelo, odvozeneBarvy, uvolneneUcty, type Kabatek } from './kabatky';

const kabatek = (zmeny: Partial<Kabatek> = {}): Kabatek => ({
  id: 'k-1', nazev: 'Firma', hlavicka: '', paticka: '', barva: '#1f7a6b', pozadi: '#ffffff', pismo: 'moderni', ucty: [], zmeneno: 0, ...zmeny,
});
const k = (a: string, b: string) => kontrast(ctiBarvu(a)!, ctiBarvu(b)!);

describe('derived colours', () => {
  it.each([
    ['light paper, pale accent', '#ffff00', '#ffffff'],
    ['dark paper, dark accent', '#101040', '#000000'],
    ['mid paper', '#777777', '#808080'],
  ])('%s: the link colour reads at 4.5 or the mixing stops after 40 steps', (_, barva, pozadi) => {
    const b = odvozeneBarvy({ barva, pozadi });
    // reaching 4.5 is not always possible on a mid-grey paper; the loop must still end
    if (k(b.odkaz, b.papir) < 4.5) {
      let odkaz = ctiBarvu(barva)!;
      const text = ctiBarvu(b.text)!;
      for (let i = 0; i < 40; i++) {
        odkaz = { ...odkaz, r: Math.round(0.9 * odkaz.r + 0.1 * text.r), g: Math.round(0.9 * odkaz.g + 0.1 * text.g), b: Math.round(0.9 * odkaz.b + 0.1 * text.b) };
      }
      expect(b.odkaz).toBe(`#${[odkaz.r, odkaz.g, odkaz.b].map((c) => c.toString(16).padStart(2, '0')).join('')}`);
    } else {
      expect(k(b.odkaz, b.papir)).toBeGreaterThanOrEqual(4.5);
    }
  });

  it('text follows the paper; unreadable colours fall back', () => {
    expect(odvozeneBarvy({ barva: '#1f7a6b', pozadi: '#ffffff' }).text).toBe('#14161a');
    expect(odvozeneBarvy({ barva: '#1f7a6b', pozadi: '#102030' }).text).toBe('#f2f2f0');
    const b = odvozeneBarvy({ barva: 'zelená', pozadi: 'nic' });
    expect([b.papir, b.zvyrazneni]).toEqual(['#ffffff', '#31e981']);
    expect(b.okraj).toBe('#ccfae0');
  });

  it('button text is the better readable of black and white', () => {
    expect(odvozeneBarvy({ barva: '#000080', pozadi: '#ffffff' }).textTlacitka).toBe('#ffffff');
  });
});

describe('dressing a body', () => {
  it('wraps the body between stripe, header and footer with styled links and sized pictures', () => {
    const html = oblecTelo(kabatek({ hlavicka: '<img src="x.png" style="width: 120px">', paticka: '<a href="https://a.cz">web</a>' }), '<p>Ahoj</p>');
    const doc = new DOMParser().parseFromString(html, 'text/html');
    const radky = [...doc.querySelector('table')!.rows];
    expect(radky).toHaveLength(4);
    expect(radky[0].cells[0].getAttribute('style')).toContain('background:#1f7a6b');
    expect(doc.querySelector('img')!.getAttribute('width')).toBe('120');
    expect(doc.querySelector('a')!.getAttribute('style')).toMatch(/^color:#[0-9a-f]{6};font-weight:600$/);
    expect(radky[2].textContent).toBe('Ahoj');
  });

  it('blank header and footer leave their rows out', () => {
    const doc = new DOMParser().parseFromString(oblecTelo(kabatek({ hlavicka: ' <br> ', paticka: '' }), 'x'), 'text/html');
    expect(doc.querySelector('table')!.rows).toHaveLength(2);
  });
});

describe('accounts and their stationery', () => {
  it('the key is user and host trimmed and lower-cased', () => expect(klicUctu({ user: ' Jan@Firma.cz ', host: 'IMAP.firma.cz' })).toBe('jan@firma.cz@imap.firma.cz'));

  it('saving stationery for an account takes the account from every other one', () => {
    const vsechny = [kabatek({ id: 'a', ucty: ['x', 'y'] }), kabatek({ id: 'b', ucty: ['y', 'z'] }), kabatek({ id: 'c', ucty: ['z'] })];
    expect(uvolneneUcty(vsechny, { id: 'c', ucty: ['y'] }).map((x) => [x.id, x.ucty])).toEqual([['a', ['x']], ['b', ['z']]]);
    expect(kabatekUctu(vsechny, 'y')?.id).toBe('a');
    expect(kabatekUctu(vsechny, 'w')).toBeNull();
  });
});

describe('logo colours', () => {
  const pixely = (...skupiny: [number[], number][]) => new Uint8ClampedArray(skupiny.flatMap(([rgba, n]) => Array.from({ length: n }, () => rgba).flat()));

  it('skips white and transparent pixels, clusters near colours, puts saturated ones first', () => {
    const p = pixely(
      [[255, 255, 255, 255], 1000],
      [[200, 0, 0, 100], 1000],
      [[40, 40, 40, 255], 500],
      [[20, 90, 200, 255], 300],
      [[30, 100, 210, 255], 100],
      [[250, 0, 0, 255], 5],
    );
    const barvy = barvyLoga(p);
    expect(barvy).toHaveLength(2);
    expect(barvy[1]).toBe('#282828');
    expect(barvy[0]).toBe('#175dcb');
  });

  it('a fully transparent picture gives nothing', () => expect(barvyLoga(pixely([[9, 9, 9, 0], 50]))).toEqual([]));
});

describe('stationery from a template', () => {
  const obrazky = {
    zWebu: async (a: string) => (a.includes('chyba') ? Promise.reject(new Error('404')) : 'data:image/png;base64,WEB'),
    naPapir: async () => 'data:image/png;base64,PLOCHY',
  };

  it('finds stripe, paper, logo, footer, font and a cleaned-up name', async () => {
    const html = `<title>Šablona e-mailu  Lumeka</title><table style="background:#fafafa">
      <tr><td style="height:6px;background-color:#C03030"></td></tr>
      <tr><td style="font-family: Georgia, serif"><img src="https://x.cz/logo.png"></td></tr>
      <tr><td>tělo</td></tr>
      <tr><td style="border-top:1px solid #ddd"><b>Jan</b><img src="https://x.cz/chyba.png"></td></tr></table>`;
    const k = await kabatekZHtml(html, 'sablona.html', obrazky);
    expect(k).toMatchObject({ nazev: 'Lumeka', barva: '#c03030', pozadi: '#fafafa', pismo: 'klasicke' });
    expect(k!.hlavicka).toContain('PLOCHY');
    expect(k!.paticka).toContain('<b>Jan</b>');
  });

  it('a template without stripe, logo or bordered footer holds no stationery', async () => {
    expect(await kabatekZHtml('<table><tr><td>jen text</td></tr></table>', 'a.html', obrazky)).toBeNull();
  });

  it('the file name stands in for a missing title; monospace is recognised', async () => {
    const k = await kabatekZHtml('<table><tr><td style="height:3px;background:#000000;font-family:Courier New">&nbsp;</td></tr></table>', 'Vzor.html', obrazky);
    expect(k).toMatchObject({ nazev: 'Vzor', pismo: 'strojove', pozadi: '#ffffff', hlavicka: '', paticka: '' });
  });
});
