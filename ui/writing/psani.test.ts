import { describe, it, expect } from 'vitest';
import { blokCitace } from '../core/citace';
import {
  automatickyKabatek, casNaplanovani, citaceVyberu, maObsah, otisk, priznakPodpisu, volbaOblekuAPodpisu, vymenCitaci, zpravaProMotor, type Pole,
} from './psani';
import type { Kabatek } from './kabatky';
import { NEJVETSI_ZPRAVA, celkovaVelikost, jmenoSnimku, pridejSoubory, textVelikosti, velikostVlozenychObrazku, zakodujPrilohy } from './prilohy_psani';

const pole = (zmeny: Partial<Pole> = {}): Pole => ({
  to: 'bob@example.org', cc: '', bcc: '', subject: 'Hi', format: 'text', body: 'Hello', bodyHtml: '',
  inReplyTo: null, references: null, priority: 'normal', potvrzeni: false, withSignature: true,
  podpisIdentity: '', podpisZpravy: '', signaturePosition: 'aboveQuote', quoteMarker: '', ...zmeny,
});
const soubor = (jmeno: string, velikost: number) => new File([new Uint8Array(velikost)], jmeno);

describe('message for the engine', () => {
  it.each([
    ['plain format sends text only', pole({ body: 'a\nb' }), { text: 'a\nb' }],
    ['rich paragraphs leave as text only', pole({ format: 'html', bodyHtml: '<div>one</div><div>two</div>' }), { text: 'one\ntwo' }],
    ['bold adds the HTML', pole({ format: 'html', bodyHtml: '<div>one <b>two</b></div>' }), { html: '<div>one <b>two</b></div>' }],
    [
      'a picture shown smaller leaves without its unscaled source',
      pole({ format: 'html', bodyHtml: '<div>plán data-orig="x"</div><img src="data:image/png;base64,AA" data-orig="data:image/png;base64,AAAA" style="width: 24px;">' }),
      { html: '<div>plán data-orig="x"</div><img src="data:image/png;base64,AA" style="width: 24px;">' },
    ],
  ])('%s', (_, p, cast) => {
    const z = zpravaProMotor(p, 'send', []);
    expect(z).toMatchObject(cast);
    if (!('html' in cast)) expect(z).not.toHaveProperty('html');
  });

  it('omits empty optional fields and normal priority', () => {
    const z = zpravaProMotor(pole({ cc: '  ', bcc: '' }), 'send', []);
    for (const k of ['cc', 'bcc', 'inReplyTo', 'references', 'attachments', 'priority', 'potvrzeni', 'koncept', 'podepsat']) expect(z).not.toHaveProperty(k);
  });

  it('sends the signature only when the identity has one and it is on', () => {
    expect(zpravaProMotor(pole({ podpisIdentity: '', podpisZpravy: 'x' }), 'send', [])).toMatchObject({ withSignature: false, signaturePosition: 'bottom' });
    const z = zpravaProMotor(pole({ podpisIdentity: 'Bob', podpisZpravy: 'Bob!' }), 'send', []);
    expect(z).toMatchObject({ withSignature: true, signature: 'Bob!' });
    expect(zpravaProMotor(pole({ podpisIdentity: 'Bob', podpisZpravy: 'Bob', withSignature: false }), 'send', [])).not.toHaveProperty('signature');
  });

  it('stores in a draft what differs from the identity and where the signature stands by a quote', () => {
    const marker = '--- On Monday Ann wrote: ---';
    const p = pole({ podpisIdentity: 'Bob', podpisZpravy: 'Bob', body: `hi\n${marker}\n> old`, quoteMarker: marker, signaturePosition: 'bottom' });
    const z = zpravaProMotor(p, 'draft', []);
    expect(z).toMatchObject({ withSignature: true, signaturePosition: 'bottom', quoteMarker: marker });
    expect(z).not.toHaveProperty('signature');
    expect(zpravaProMotor(pole({ podpisIdentity: 'Bob', podpisZpravy: 'Bob' }), 'draft', [])).not.toHaveProperty('signaturePosition');
  });

  // [configuration, the user's choice, flag when sending, flag in a draft]
  it.each([
    ['list still loading, no choice', undefined, undefined, undefined, undefined],
    ['list still loading, turned on', undefined, true, true, true],
    ['no certificate, even when turned on before the list came', null, true, undefined, undefined],
    ['certificate enabled, no choice', { enabled: true }, undefined, true, undefined],
    ['certificate enabled, turned off for this message', { enabled: true }, false, false, false],
    ['certificate disabled, no choice', { enabled: false }, undefined, false, undefined],
    ['certificate disabled, turned on for this message', { enabled: false }, true, true, true],
  ] as const)('signing: %s', (_, podepisovani, podepsat, pri, vKonceptu) => {
    const p = { podepisovani, podepsat };
    expect(priznakPodpisu(p, 'send')).toBe(pri);
    expect(priznakPodpisu(p, 'schedule')).toBe(pri);
    expect(priznakPodpisu(p, 'draft')).toBe(vKonceptu);
    const z = zpravaProMotor(pole(p), 'send', []);
    if (pri === undefined) expect(z).not.toHaveProperty('podepsat');
    else expect(z.podepsat).toBe(pri);
  });

  it('carries the edited draft only when sending', () => {
    const k = { folder: 'Drafts', uid: 7, account: 'a' };
    expect(zpravaProMotor(pole(), 'send', [], k)).toMatchObject({ koncept: k });
    expect(zpravaProMotor(pole(), 'schedule', [], k)).not.toHaveProperty('koncept');
  });
});

describe('changes and content', () => {
  it('a typed character, a format switch or a new attachment changes the snapshot', () => {
    const p = pole();
    const s = otisk(p, [], 'a');
    expect(otisk(pole(), [], 'a')).toBe(s);
    expect(otisk(pole({ body: 'Hello!' }), [], 'a')).not.toBe(s);
    expect(otisk(p, [soubor('x', 1)], 'a')).not.toBe(s);
    expect(otisk(p, [], 'b')).not.toBe(s);
  });

  it.each([
    [{ to: '', subject: '', body: '', bcc: 'x@y' }, [], false],
    [{ to: '', subject: '', body: '   ' }, [], false],
    [{ to: '', subject: '', body: '' }, [soubor('a', 1)], true],
    [{ to: '', subject: '', format: 'html', bodyHtml: '<div>x</div>' }, [], true],
  ] as [Partial<Pole>, File[], boolean][])('content of %j', (zmeny, soubory, ano) => {
    expect(maObsah(pole(zmeny), soubory)).toBe(ano);
  });

  it.each([
    ['', null],
    ['2000-01-01T10:00', null],
    ['2999-01-01T10:00', new Date('2999-01-01T10:00').getTime()],
  ])('schedule time %j', (hodnota, cas) => {
    expect(casNaplanovani(hodnota, Date.now())).toBe(cas);
  });
});

describe('quotes', () => {
  it('replaces the rich quote block from its first marked element on', () => {
    const h = 'Hdr';
    const p = pole({ format: 'html', bodyHtml: `<div>mine</div>${blokCitace(h, 'old')}`, quoteMarker: h });
    expect(vymenCitaci(p, 'new', blokCitace).bodyHtml).toBe(`<div>mine</div>${blokCitace(h, 'new')}`);
  });

  it('replaces the plain quote from the header line on', () => {
    const p = pole({ body: 'mine\nHdr\n> old', quoteMarker: 'Hdr' });
    expect(vymenCitaci(p, '> new', blokCitace).body).toBe('mine\nHdr\n> new');
  });

  it('quotes a selection again without its old quote marks', () => {
    const vyber = { text: '> > one\n>two', html: '' };
    expect(citaceVyberu('text', vyber, (h) => h, (t) => t)).toBe('> one\n> two');
    expect(citaceVyberu('html', { text: ' ', html: '' }, (h) => h, (t) => t)).toBe('');
  });
});

describe('attachments and size', () => {
  it('keeps one of two files with the same name and size, in order', () => {
    const a = soubor('a.txt', 3);
    const s = pridejSoubory([a], [soubor('a.txt', 3), soubor('a.txt', 4), soubor('b', 1)]);
    expect(s.map((f) => `${f.name}:${f.size}`)).toEqual(['a.txt:3', 'a.txt:4', 'b:1']);
  });

  it('counts pictures only inside quoted attribute values', () => {
    const data = 'data:image/png;base64,' + 'A'.repeat(400);
    expect(velikostVlozenychObrazku(`<img src="${data}"><img src='${data}'>`)).toBe(600);
    expect(velikostVlozenychObrazku(`text ${data} and more`)).toBe(0);
  });

  it('encodes every byte, an empty file too, with a type for a file that has none', async () => {
    const bajty = new Uint8Array([0, 1, 127, 128, 255]);
    const prilohy = await zakodujPrilohy([new File([bajty], 'a.bin', { type: 'image/png' }), new File([], 'prazdny')]);
    expect(prilohy).toEqual([
      { filename: 'a.bin', contentType: 'image/png', content: Buffer.from(bajty).toString('base64') },
      { filename: 'prazdny', contentType: 'application/octet-stream', content: '' },
    ]);
  });

  it('accepts exactly the limit', () => {
    expect(celkovaVelikost([soubor('a', NEJVETSI_ZPRAVA - 300)], `<img src="data:image/png;base64,${'A'.repeat(400)}">`)).toBe(NEJVETSI_ZPRAVA);
  });

  it.each([
    [1023, '1023 B'],
    [1024, '1 kB'],
    [1024 * 1024 - 1, '1024 kB'],
    [NEJVETSI_ZPRAVA, '20.0 MB'],
  ])('size %d reads %j', (b, text) => {
    expect(textVelikosti(b)).toBe(text);
  });

  it.each([
    [1, 'image/png', 'screenshot-1.png'],
    [2, 'image/svg+xml', 'screenshot-2.svg'],
    [3, 'image/', 'screenshot-3.png'],
  ])('pasted picture %d of %s is named %s', (n, typ, jmeno) => {
    expect(jmenoSnimku(n, typ)).toBe(jmeno);
  });
});

describe('stationery', () => {
  const firma: Kabatek = {
    id: 'k-1', nazev: 'Firma', hlavicka: '<p>Acme <b>Ltd</b></p>', paticka: '<p>Jana, <a href="https://acme.example">acme</a></p>',
    barva: '#1f7a6b', pozadi: '#fffaf0', pismo: 'klasicke', ucty: ['alena@mail.example'], zmeneno: 0,
  };
  const vKabatku = (zmeny: Partial<Pole> = {}) =>
    pole({ format: 'html', bodyHtml: '<div>Dear Bob</div>', podpisIdentity: 'Alena', podpisZpravy: 'Alena', kabatek: 'k-1', ...zmeny });

  it.each(['send', 'schedule'] as const)('%s puts the frame on: stripe, header, body, footer, cleaned; the footer replaces the signature', (druh) => {
    const z = zpravaProMotor(vKabatku({ bodyHtml: '<div>Dear Bob<img src="x" onerror="alert(1)"></div>' }), druh, [], null, [firma]);
    const html = String(z.html);
    expect(html).toMatch(/^<table/);
    expect(html).toContain('background:#1f7a6b');
    expect(html).toContain('background:#fffaf0');
    expect(html.indexOf('Acme')).toBeLessThan(html.indexOf('Dear Bob'));
    expect(html.indexOf('Dear Bob')).toBeLessThan(html.indexOf('Jana'));
    expect(html).not.toMatch(/onerror/i);
    expect(html).toMatch(/Georgia/);
    expect(z.text).toMatch(/Acme Ltd[\s\S]*Dear Bob[\s\S]*Jana, acme/);
    expect(z).toMatchObject({ withSignature: false });
    expect(z).not.toHaveProperty('signature');
    expect(z).not.toHaveProperty('kabatek');
  });

  it('a draft keeps the body as written and names its stationery, even a plain-looking body', () => {
    const z = zpravaProMotor(vKabatku(), 'draft', [], null, [firma]);
    expect(z).toMatchObject({ html: '<div>Dear Bob</div>', kabatek: 'k-1', withSignature: true });
    // the list may not have loaded yet: the draft still remembers the choice
    expect(zpravaProMotor(vKabatku(), 'draft', [], null, [])).toMatchObject({ kabatek: 'k-1' });
  });

  it.each([
    ['stationery removed meanwhile', vKabatku(), []],
    ['body switched back to plain text', vKabatku({ format: 'text', body: 'Dear Bob' }), [firma]],
  ] as [string, Pole, Kabatek[]][])('%s: sent without frame, with the signature', (_, p, kabatky) => {
    const z = zpravaProMotor(p, 'send', [], null, kabatky);
    expect(String(z.html ?? '')).not.toContain('<table');
    expect(z).toMatchObject({ withSignature: true, signature: 'Alena' });
  });

  it('wearing or taking off stationery is a change', () => {
    expect(otisk(vKabatku(), [], 'a')).not.toBe(otisk(vKabatku({ kabatek: null }), [], 'a'));
  });

  it.each([
    ['the account that wears it', 'a1', 'k-1'],
    ['an account that wears none', 'a2', null],
    ['an identity not in the list', 'a9', null],
  ])('automatic stationery for %s', (_, identita, id) => {
    const ucty = [
      { id: 'a1', user: ' Alena ', host: 'MAIL.example' },
      { id: 'a2', user: 'bob', host: 'mail.example' },
    ];
    expect(automatickyKabatek([firma], ucty, identita)?.id ?? null).toBe(id);
  });

  it.each([
    ['stationery worn', { kabatek: 'k-1' }, 'k:k-1'],
    ['worn stationery no longer listed, signature on', { kabatek: 'k-gone' }, 'podpis'],
    ['no stationery, signature off', { kabatek: null, withSignature: false }, 'bez'],
    ['no stationery, no signature to append', { kabatek: null, podpisIdentity: '' }, 'bez'],
    ['stationery chosen, body switched to plain text', { format: 'text' }, 'podpis'],
  ] as [string, Partial<Pole>, string][])('the select reads %s', (_, zmeny, hodnota) => {
    expect(volbaOblekuAPodpisu(vKabatku(zmeny), [firma])).toBe(hodnota);
  });
});
