import { describe, it, expect, beforeAll } from 'vitest';
import type { DetailZpravy } from '../core/klient/typy';
import { nastavVolbuJazyka } from './texty';
import { adresatiOdpovedi, dalsiAdresatiVsem, identitaOdpovedi, popisIdentity, uctemOdpovedi } from '../core/adresati_odpovedi';
import { citace } from '../core/citace';
import { druhKonceptu, najdiRadekCitace } from '../core/hlavicka_citace';
import { navrhOdpovedi, navrhPreposlani } from './navrh_zpravy';
import { dalsiStavZnacky, ikonaZnacky, priznakyZnacky, stavZnacky } from '../core/znacka_zpravy';
import { nebezpeci, nepratelskeZpravy } from '../tests/nepratelska_posta';
import { detail } from '../tests/odpovedi_motoru';

const JA = 'Me <me@here.test>';

function zprava(z: Partial<DetailZpravy> = {}): DetailZpravy {
  return detail({
    uid: 7, subject: 'Lunch', from: 'Ann <ann@a.test>', fromAddress: 'ann@a.test', date: Date.UTC(2026, 2, 2, 10),
    to: 'me@here.test', text: 'hello', html: '', messageId: '<m1@a.test>', refs: ['<m0@a.test>'],
    ...z,
  });
}

beforeAll(() => nastavVolbuJazyka('en'));

describe('addresses of a reply', () => {
  it.each([
    ['the sender', {}, 'ann@a.test', []],
    ['both Reply-To addresses, left out of Cc', { replyTo: 'x@a.test, Y <y@a.test>', cc: 'y@a.test, Bob <bob@b.test>' }, 'x@a.test, Y <y@a.test>', ['Bob <bob@b.test>']],
    ['my own sent message: its recipients, and only its Cc to all', { from: JA, fromAddress: 'me@here.test', to: 'ann@a.test, bob@b.test', cc: 'cy@c.test, ANN@a.test' }, 'ann@a.test, bob@b.test', ['cy@c.test']],
    ['my own message without To goes back to me', { from: JA, fromAddress: 'me@here.test', to: '' }, 'me@here.test', []],
    ['duplicates in Cc: the first wins, I am never in it', { to: 'me@here.test, Bob <BOB@b.test>', cc: 'bob@b.test, , me@HERE.test' }, 'ann@a.test', ['Bob <BOB@b.test>']],
  ])('%s', (_, z, to, cc) => {
    expect(adresatiOdpovedi(zprava(z), JA)).toBe(to);
    expect(dalsiAdresatiVsem(zprava(z), JA)).toEqual(cc);
  });

  it.each([
    ['addressed to the current account', 'a', 'a'],
    ['addressed to another of my accounts', 'b', 'c'],
    ['an account that is not mine is kept', 'zz', 'zz'],
  ])('answering account: %s', (_, aktualni, ocekavany) => {
    const ucty = [{ id: 'a', user: 'me@here.test' }, { id: 'b', user: 'other@b.test' }, { id: 'c', user: 'work@c.test' }];
    const z = zprava({ to: aktualni === 'b' ? 'Work <work@c.test>' : 'me@here.test' });
    expect(uctemOdpovedi(z, aktualni, ucty)).toBe(ocekavany);
  });

  it.each([
    ['sent to me: the given identity stays, with its signature', 'me@here.test', { account: 'a', signature: 'given', selfAddress: JA }],
    ['sent to my other account: that account, its signature and address', 'Work <work@c.test>', { account: 'c', signature: 'Work sig', selfAddress: 'work@c.test' }],
    ['sent to another account without a signature: none', 'other@b.test', { account: 'b', signature: '', selfAddress: 'other@b.test' }],
    ['sent to nobody of mine: the given identity', 'stranger@x.test', { account: 'a', signature: 'given', selfAddress: JA }],
  ])('reply identity: %s', (_, to, ocekavana) => {
    const ucty = [{ id: 'a', user: 'me@here.test', signature: 'Home sig' }, { id: 'b', user: 'other@b.test' }, { id: 'c', user: 'work@c.test', signature: 'Work sig' }];
    expect(identitaOdpovedi(zprava({ to }), { account: 'a', signature: 'given', selfAddress: JA }, ucty)).toEqual(ocekavana);
  });

  it.each([
    [{ user: 'a@x.test', label: '' }, 'a@x.test'],
    [{ user: 'a@x.test', label: 'Work', fromName: ' Ann ' }, 'Ann <a@x.test> (Work)'],
    [{ user: 'a@x.test', label: 'ann', fromName: 'Ann' }, 'Ann <a@x.test>'],
  ])('identity %j reads %j', (ucet, popis) => {
    expect(popisIdentity(ucet)).toBe(popis);
  });
});

describe('navrhOdpovedi', () => {
  it('a text reply quotes only the text above "… wrote:"', () => {
    const text = 'Yes, fine.\n\nOn Monday Bob <bob@b.test> wrote:\n\n> earlier\n> text';
    const n = navrhOdpovedi(zprava({ text }), { selfAddress: JA, blokujeObrazky: true });
    expect(n.bodyFormat).toBe('text');
    expect(n.quotes!.last).toBe('> Yes, fine.');
    expect(n.quotes!.all).toBe(text.split('\n').map((r) => `> ${r}`).join('\n'));
    expect(n.body).toBe(`\n\n${n.quoteMarker}\n> Yes, fine.`);
    expect(n.quoteMarker).toMatch(/^--- On .+2026.+ Ann <ann@a\.test> wrote: ---$/);
    expect(n).toMatchObject({ subject: 'Re: Lunch', inReplyTo: '<m1@a.test>', references: '<m0@a.test>', files: [], bcc: '' });
  });

  it.each([
    ['RE: Lunch', 'RE: Lunch'],
    ['re:x', 're:x'],
    ['Fw: Lunch', 'Re: Fw: Lunch'],
  ])('subject %j becomes %j', (subject, ocekavany) => {
    expect(navrhOdpovedi(zprava({ subject }), { selfAddress: JA, blokujeObrazky: true }).subject).toBe(ocekavany);
  });

  it('an HTML reply quotes the last message in a marked block', () => {
    const html = '<p>New text</p><div>On Monday Bob wrote:</div><blockquote><p>old</p><blockquote>older</blockquote></blockquote><div><br></div>';
    const n = navrhOdpovedi(zprava({ html }), { selfAddress: JA, blokujeObrazky: true });
    expect(n.quotes!.last).toBe('<p>New text</p>');
    expect(n.bodyHtml).toBe(
      '<div><br></div><div><br></div><div data-kx-quote="1"><div>' + n.quoteMarker.replaceAll('<', '&lt;').replaceAll('>', '&gt;') +
        '</div><blockquote style="margin:0 0 0 8px;padding-left:10px;border-left:2px solid #c8c8c8"><p>New text</p></blockquote></div>',
    );
  });

  it('an HTML message that is only a quotation is quoted whole', () => {
    const html = '<blockquote>all of it</blockquote>';
    expect(citace(zprava({ html }), {}, false).last).toBe(html);
  });

  it('the selection: its HTML cleaned, else its text escaped', () => {
    const z = zprava({ html: '<p>x</p>' });
    expect(citace(z, { vyberHtml: '<b onclick="x()">sel</b>', vyber: 'sel' }, false).selected).toBe('<div><b>sel</b></div>');
    expect(citace(z, { vyber: 'a<b\nc' }, false).selected).toBe('<div>a&lt;b<br>c</div>');
    expect(citace(z, {}, false).selected).toBe('');
  });

  it.each(nepratelskeZpravy('http://utocnik.test:8080'))('no quotation of "$nazev" can run or load anything', ({ html }) => {
    const n = navrhOdpovedi(zprava({ html }), { selfAddress: JA, blokujeObrazky: true, vyberHtml: html });
    for (const kus of [n.bodyHtml, n.quotes!.last, n.quotes!.all, n.quotes!.selected]) expect(nebezpeci(kus, 'http://utocnik.test:8080')).toEqual([]);
  });
});

describe('navrhPreposlani', () => {
  const tri = [0, 1, 2].map((index) => ({ index, filename: `f${index}.txt`, contentType: 'text/plain' }));

  it('carries every attachment, the header and the message text', async () => {
    const n = await navrhPreposlani(zprava({ attachments: tri, subject: 'Fw: Lunch' }), {
      account: 'a', folder: 'INBOX', blokujeObrazky: true,
      stahni: async (_a, _f, _u, p) => new File(['x'], p.filename, { type: p.contentType }),
    });
    expect(n.files.map((f) => f.name)).toEqual(['f0.txt', 'f1.txt', 'f2.txt']);
    expect(n.subject).toBe('Fwd: Fw: Lunch');
    expect(n.quoteMarker.split('\n')).toEqual(['---------- Forwarded message ----------', 'From: Ann <ann@a.test>', expect.stringMatching(/^Date: .+2026/), 'Subject: Fw: Lunch', 'To: me@here.test']);
    expect(n.body).toBe(`\n\n${n.quoteMarker}\n\nhello`);
    expect(n).toMatchObject({ mode: 'forward', to: '', inReplyTo: null, references: null, quotes: null });
  });

  it('carries no attachment when one download fails', async () => {
    const n = await navrhPreposlani(zprava({ attachments: tri }), {
      account: 'a', folder: 'INBOX', blokujeObrazky: true,
      stahni: async (_a, _f, _u, p) => {
        if (p.index === 1) throw new Error('HTTP 500');
        return new File(['x'], p.filename);
      },
    });
    expect(n.files).toEqual([]);
  });

  it('keeps a subject that already says Fwd and cleans forwarded HTML', async () => {
    const n = await navrhPreposlani(zprava({ subject: 'FWD: x', html: '<p>a</p><img src="http://t.test/p.gif">' }), { account: 'a', folder: 'INBOX', blokujeObrazky: true, stahni: async () => new File([], 'x') });
    expect(n.subject).toBe('FWD: x');
    expect(n.bodyHtml).toContain('<blockquote style="margin:0 0 0 8px;padding-left:10px;border-left:2px solid #c8c8c8"><p>a</p></blockquote>');
  });
});

describe('recognising a saved draft', () => {
  it.each([
    ['a Czech reply header', 'Ahoj\n\n--- Dne pondělí napsal(a) Jana <j@x.test>: ---  \r\n> text', '--- Dne pondělí napsal(a) Jana <j@x.test>: ---'],
    ['an English forward header', 'x\n---------- Forwarded message ----------\nFrom: a', '---------- Forwarded message ----------'],
    ['the earliest of two', '--- On Mon A wrote: ---\n---------- Přeposlaná zpráva ----------', '--- On Mon A wrote: ---'],
    ['a header within a line is not one', 'see --- On Mon A wrote: ---', ''],
    ['nothing', 'plain text', ''],
  ])('%s', (_, text, radek) => {
    expect(najdiRadekCitace(text)).toBe(radek);
  });

  it.each([
    ['reply by In-Reply-To', { text: 'x', inReplyTo: '<a@b>' }, null, 'reply', ''],
    ['forward by a Czech header while in English', { text: 'x\n---------- Přeposlaná zpráva ----------\nOd: a' }, null, 'forward', '---------- Přeposlaná zpráva ----------'],
    ['forward by the HTML marker', { text: 'x', html: '<div data-kx-quote="1"></div>' }, null, 'forward', ''],
    ['the stored marker when the text still has it', { text: 'x\nMARK' }, { quoteMarker: 'MARK' }, 'forward', 'MARK'],
    ['new', { text: 'x' }, { quoteMarker: 'gone' }, 'new', ''],
  ])('%s', (_, koncept, volby, mode, znacka) => {
    expect(druhKonceptu(koncept, volby)).toMatchObject({ mode, quoteMarker: znacka });
  });

  it('keeps the thread of a draft whose references the engine answers as a list', () => {
    const d = detail({ text: 'x', inReplyTo: '<b@x>', refs: ['<a@x>', '<b@x>'] });
    expect(druhKonceptu(d, null)).toMatchObject({ mode: 'reply', inReplyTo: '<b@x>', references: '<a@x> <b@x>' });
  });
});

describe('flag state', () => {
  it('cycles none → important → done → none', () => {
    expect(['zadna', 'dulezite', 'hotovo', 'nesmysl'].map(dalsiStavZnacky)).toEqual(['dulezite', 'hotovo', 'zadna', 'zadna']);
  });
  it.each([
    [false, [], 'zadna', { flagged: false, hotovo: false }, 'star'],
    [true, ['x'], 'dulezite', { flagged: true, hotovo: false }, 'starFilled'],
    [true, ['$Completed'], 'hotovo', { flagged: false, hotovo: true }, 'check'],
  ] as const)('flagged %s with %j is %s', (flagged, klice, stav, priznaky, ikona) => {
    expect(stavZnacky(flagged, klice)).toBe(stav);
    expect(priznakyZnacky(stav)).toEqual(priznaky);
    expect(ikonaZnacky(stav, 'hvezda')).toBe(ikona);
  });
  it('the flag look', () => {
    expect(ikonaZnacky('dulezite', 'vlajka')).toBe('flagFilled');
    expect(ikonaZnacky('zadna', 'vlajka')).toBe('flag');
  });
});
