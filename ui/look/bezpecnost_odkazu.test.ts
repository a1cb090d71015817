import { describe, it, expect, vi, beforeAll } from 'vitest';
import { castiAdresy, odkazZRamce, posudOdkaz, registrovanaCast, umisteniBubliny, ukazanaDomena, viditelnaOblast } from './bezpecnost_odkazu';
import { nastavVolbuJazyka } from './texty';

vi.mock('../core/dialogy.svelte', () => ({ potvrd: vi.fn() }));
vi.mock('../core/pomocnici_mostu', () => ({ otevriOdkaz: vi.fn() }));

describe('posudOdkaz', () => {
  it.each([
    ['www text of one domain, link to another', 'https://login.evil.test/x', 'www.mybank.cz', { druh: 'jinaDomena', ukazuje: 'www.mybank.cz', vede: 'login.evil.test' }],
    ['the same text leading to a sub-host of it', 'https://secure.login.mybank.cz/', 'www.mybank.cz', null],
    ['a file name is no domain', 'https://files.test/a', 'report.pdf', null],
    ['a file name with www. is a domain', 'https://files.test/a', 'www.report.pdf', { druh: 'jinaDomena' }],
    ['a domain wrapped in brackets and a full stop', 'https://evil.test/', '<https://bank.cz/login>.', { druh: 'jinaDomena', ukazuje: 'bank.cz' }],
    ['two-level country domains compare by three labels', 'https://shop.other.co.uk/', 'www.mine.co.uk', { druh: 'jinaDomena' }],
    ['… and match by three labels', 'https://a.mine.co.uk/', 'mine.co.uk', null],
    ['text with blanks shows no domain', 'https://evil.test/', 'click here', null],
    ['a user name before the host', 'https://www.bank.cz@evil.test/', 'log in', { druh: 'zavinac', vede: 'evil.test' }],
    ['Latin mixed with Cyrillic', 'https://раураl.com/', 'pay', { druh: 'prestrojena' }],
    ['the same written as xn--', 'https://xn--l-7sba6dbr.com/', 'pay', { druh: 'prestrojena' }],
    ['all Cyrillic is not mixed', 'https://пример.рф/', 'x', null],
    ['a bare IPv4 address', 'http://192.168.1.20/admin', 'router', { druh: 'ip' }],
    ['a bracketed IPv6 address', 'http://[2001:db8::1]/', 'x', { druh: 'ip' }],
    ['mailto never asks', 'mailto:a@evil.test', 'www.bank.cz', null],
    ['an unparsable address', 'http://', 'x', null],
    ['javascript never gets a verdict here', 'javascript:alert(1)', 'www.bank.cz', null],
  ])('%s', (_, href, text, posudek) => {
    const v = posudOdkaz(href, text);
    if (posudek === null) expect(v).toBeNull();
    else expect(v).toMatchObject(posudek);
  });

  it.each([
    ['a.b.example.com', 'example.com'],
    ['example.com.', 'example.com'],
    ['localhost', 'localhost'],
    ['x.y.gov.cz', 'y.gov.cz'],
    ['x.y.abc.uk', 'abc.uk'],
  ])('registrable part of %s is %s', (host, cast) => {
    expect(registrovanaCast(host)).toBe(cast);
  });

  it('a text longer than 300 characters shows no domain', () => {
    expect(ukazanaDomena('a'.repeat(300) + '.com')).toBeNull();
  });
});

describe('otevriOdkazZeZpravy', async () => {
  const { potvrd } = await import('../core/dialogy.svelte');
  const { otevriOdkaz } = await import('../core/pomocnici_mostu');
  const { otevriOdkazZeZpravy } = await import('./otevreni_odkazu');
  beforeAll(() => nastavVolbuJazyka('en'));

  it('opens a plain link at once', async () => {
    await otevriOdkazZeZpravy('https://bank.cz/', 'bank.cz');
    expect(potvrd).not.toHaveBeenCalled();
    expect(otevriOdkaz).toHaveBeenCalledWith('https://bank.cz/');
  });

  it.each([
    [false, 0],
    [true, 1],
  ])('asks first about a suspicious link; confirmed %s opens it %i times', async (ano, kolikrat) => {
    vi.mocked(potvrd).mockResolvedValue(ano);
    await otevriOdkazZeZpravy('https://evil.test/', 'www.bank.cz');
    expect(potvrd).toHaveBeenCalledWith('Warning: the text shows www.bank.cz, but the link goes to evil.test. Open evil.test anyway?', {
      nadpis: 'Suspicious link', okLabel: 'Open anyway', cancelLabel: "Don't open", danger: true, fokusNaZrusit: true,
    });
    expect(otevriOdkaz).toHaveBeenCalledTimes(kolikrat);
  });
});

describe('the bubble', () => {
  it.each([
    ['mailto:a%40b@x.test?subject=Hi', { pred: 'mailto:', host: 'a@b@x.test', po: '?subject=Hi' }],
    ['mailto:%E0%A4%A', { pred: 'mailto:', host: '%E0%A4%A', po: '' }],
    ['https://u:p@www.x.test:8443/a/b?q=1#f', { pred: 'https://u:p@', host: 'www.x.test:8443', po: '/a/b?q=1#f' }],
    ['https://x.test', { pred: 'https://', host: 'x.test', po: '' }],
    ['ftp://x.test/a', { pred: '', host: '', po: 'ftp://x.test/a' }],
  ])('splits %s', (adresa, casti) => {
    expect(castiAdresy(adresa)).toEqual(casti);
  });

  const oblast = { left: 100, right: 700, top: 50, bottom: 600 };
  it.each([
    ['a link high up: bottom left', { vlevo: 120, dole: 300 }, { dole: 592, vlevo: 108, vpravo: null, maxSirka: 584 }],
    ['a link near the bottom-left corner: bottom right', { vlevo: 120, dole: 580 }, { dole: 592, vlevo: null, vpravo: 308, maxSirka: 584 }],
    ['a link near the bottom on the right: bottom left', { vlevo: 500, dole: 580 }, { dole: 592, vlevo: 108, vpravo: null, maxSirka: 584 }],
  ])('%s', (_, odkaz, misto) => {
    expect(umisteniBubliny(oblast, odkaz, 1000)).toEqual(misto);
  });

  it('places a link the frame reported by the frame\'s position in the window', () => {
    expect(odkazZRamce({ h: 'https://a.test/', t: '  a  ', x: 15, y: 40 }, { left: 300, top: 120 })).toEqual({ href: 'https://a.test/', text: 'a', vlevo: 315, dole: 160 });
  });

  // Each box: its overflow and its place in a 1000 × 720 window; the last one is the anchor.
  type Box = [overflow: string, left: number, right: number, top: number, bottom: number];
  it.each<[string, Box[], { left: number; right: number; bottom: number }]>([
    ['a body inside a scrolling pane ends with the pane', [['auto', 200, 900, 80, 600], ['', 200, 900, 80, 1500]], { left: 200, right: 900, bottom: 600 }],
    ['nothing clips: the window bottom', [['', 0, 1000, 0, 720], ['', 300, 700, 100, 400]], { left: 300, right: 700, bottom: 720 }],
    ['a scrolling dialog that is itself the anchor ends with its own box', [['', 0, 1000, 0, 720], ['auto', 280, 720, 60, 660]], { left: 280, right: 720, bottom: 660 }],
    ['a box running off the window is cut at its edges', [['hidden', -50, 1200, 0, 900], ['', -50, 1200, 0, 900]], { left: 0, right: 1000, bottom: 720 }],
  ])('the visible area: %s', (_, boxy, cekana) => {
    let rodic: HTMLElement = document.body;
    for (const [overflow, left, right, top, bottom] of boxy) {
      const el = document.createElement('div');
      el.style.overflow = overflow;
      el.getBoundingClientRect = () => ({ left, right, top, bottom, x: left, y: top, width: right - left, height: bottom - top, toJSON: () => null });
      rodic.append(el);
      rodic = el;
    }
    expect(viditelnaOblast(rodic, { innerWidth: 1000, innerHeight: 720 })).toMatchObject(cekana);
    document.body.innerHTML = '';
  });

  it('is never narrower than 120 px', () => {
    expect(umisteniBubliny({ left: 0, right: 50, top: 0, bottom: 100 }, { vlevo: 0, dole: 0 }, 100).maxSirka).toBe(120);
  });
});
