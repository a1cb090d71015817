import { afterEach, describe, expect, test, vi } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';
import PohledZpravy from './PohledZpravy.svelte';
import { PRVNI_CAST } from './prvni_cast';
import type { DetailZpravy } from '../core/klient/typy';
import { volby } from '../core/volby.svelte';
import { klientMotoru } from '../core/klient_motoru';

vi.mock('../look/otevreni_odkazu', async (puvodni) => ({ ...(await puvodni<typeof import('../look/otevreni_odkazu')>()), otevriOdkazZeZpravy: vi.fn(async () => {}) }));
import { otevriOdkazZeZpravy } from '../look/otevreni_odkazu';
vi.mock('../core/klient/seznamy', () => ({ seznamy: { thread: vi.fn(async () => ({ messages: [] })) } }));
import { seznamy } from '../core/klient/seznamy';
import { detail as detailMotoru, radek, ucet } from '../tests/odpovedi_motoru';
import { kontextStranky } from '../tests/zapujcky';

const TEXT = 'Hi, the plan is at http://a.test/plan. The notes: www.b.test/notes, and the meadow is green.\nMeadow!';

function detail(o: Partial<DetailZpravy> = {}): DetailZpravy {
  return detailMotoru({ uid: 7, subject: 'Plan', from: 'Ann <ann@x.test>', fromAddress: 'ann@x.test', to: 'me@x.test', date: Date.UTC(2026, 0, 5, 10), text: TEXT, ...o });
}

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

function ukaz(props: Record<string, unknown> = {}) {
  komponenta = mount(PohledZpravy, { target: document.body, context: kontextStranky(), props: { detail: detail(), account: 'a', folder: 'INBOX', ...props } });
  flushSync();
}
function klavesa(key: string, o: KeyboardEventInit = {}, cil: EventTarget = document.body) {
  const e = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...o });
  cil.dispatchEvent(e);
  flushSync();
  return e;
}
const pole = () => document.querySelector<HTMLInputElement>('.kx-hledani input');
async function napis(q: string) {
  pole()!.value = q;
  pole()!.dispatchEvent(new Event('input', { bubbles: true }));
  await tick();
  flushSync();
}
const pocitadlo = () => document.querySelector('.kx-pocitadlo')?.textContent;

describe('plain-text body', () => {
  test('shows the whole text with both addresses as links opened through the link check', () => {
    ukaz();
    const pre = document.querySelector('pre.kx-text')!;
    expect(pre.textContent).toBe(TEXT);
    const odkazy = [...pre.querySelectorAll('a')].map((a) => a.getAttribute('href'));
    expect(odkazy).toEqual(['http://a.test/plan', 'http://www.b.test/notes']);
    pre.querySelectorAll('a')[1].click();
    expect(otevriOdkazZeZpravy).toHaveBeenCalledWith('http://www.b.test/notes', 'www.b.test/notes');
  });

  test('markup in the text stays text', () => {
    ukaz({ detail: detail({ text: '<img src=x onerror=alert(1)> https://a.test/"><b>x</b>' }) });
    const pre = document.querySelector('pre.kx-text')!;
    expect(pre.querySelector('img, b')).toBeNull();
    expect(pre.querySelector('a')!.getAttribute('href')).toBe('https://a.test/');
  });
});

describe('find in a plain-text message', () => {
  test('Ctrl+F opens the bar; a word after the second link is found, Enter moves round', async () => {
    ukaz();
    klavesa('f', { ctrlKey: true });
    await tick();
    expect(document.activeElement).toBe(pole());
    await napis('meadow');
    expect(pocitadlo()).toBe('1/2');
    expect([...document.querySelectorAll('pre mark.kxf')].map((m) => m.textContent)).toEqual(['meadow', 'Meadow']);
    expect(document.querySelector('mark.kxf-cur')!.textContent).toBe('meadow');
    klavesa('Enter', {}, pole()!);
    expect(pocitadlo()).toBe('2/2');
    klavesa('Enter', {}, pole()!);
    expect(pocitadlo()).toBe('1/2');
    klavesa('Enter', { shiftKey: true }, pole()!);
    expect(document.querySelector('mark.kxf-cur')!.textContent).toBe('Meadow');
    await napis('nothing like it');
    expect(pocitadlo()).toBe('0');
    expect(document.querySelector<HTMLButtonElement>('.kx-hledani button')!.disabled).toBe(true);
    await napis('');
    expect(pocitadlo()).toBe('');
  });

  test('Escape closes only the bar and its marks; the second one reaches the host', async () => {
    vi.useFakeTimers();
    try {
      const onEscape = vi.fn();
      ukaz({ onEscape });
      klavesa('f', { ctrlKey: true });
      await napis('plan');
      expect(document.querySelectorAll('mark').length).toBe(2);
      klavesa('Escape', {}, pole()!);
      vi.runAllTimers();
      expect(pole()).toBeNull();
      expect(document.querySelectorAll('mark').length).toBe(0);
      expect(document.querySelector('pre.kx-text')!.textContent).toBe(TEXT);
      expect(onEscape).not.toHaveBeenCalled();
      klavesa('Escape');
      vi.runAllTimers();
      expect(onEscape).toHaveBeenCalledTimes(1);
    } finally {
      vi.useRealTimers();
    }
  });

  test('Ctrl+F typed in another field or with keys off does nothing here', () => {
    ukaz();
    const jine = document.createElement('textarea');
    document.body.append(jine);
    klavesa('f', { ctrlKey: true }, jine);
    expect(pole()).toBeNull();
    unmount(komponenta!);
    ukaz({ klavesy: false });
    klavesa('f', { ctrlKey: true });
    expect(pole()).toBeNull();
  });
});

describe('zoom keys', () => {
  test('Ctrl + and Ctrl 0 change the text size', () => {
    localStorage.clear();
    ukaz();
    const pre = () => document.querySelector<HTMLElement>('pre.kx-text')!;
    expect(pre().style.fontSize).toBe('14px');
    klavesa('+', { ctrlKey: true });
    expect(pre().style.fontSize).toBe(`${14 * 1.1}px`);
    klavesa('0', { ctrlKey: true });
    expect(pre().style.fontSize).toBe('14px');
  });
});

describe('menu tools', () => {
  test('More hands the host a find action and the zoom state', async () => {
    localStorage.clear();
    const onMoreMenu = vi.fn();
    ukaz({ onMoreMenu });
    document.querySelector<HTMLButtonElement>('.kx-vice')!.click();
    const nastroje = onMoreMenu.mock.calls[0][1];
    expect(nastroje.zoom.procenta).toBe(100);
    nastroje.zoom.vetsi();
    flushSync();
    expect(document.querySelector<HTMLElement>('pre.kx-text')!.style.fontSize).toBe(`${14 * 1.1}px`);
    nastroje.najit();
    await tick();
    flushSync();
    expect(document.activeElement).toBe(pole());
  });

  test('the context menu offers copying only while text is selected, and copies exactly that', async () => {
    const writeText = vi.fn(async () => {});
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const onCtxMenu = vi.fn();
    ukaz({ onCtxMenu });
    const pre = document.querySelector('pre.kx-text')!;
    window.getSelection()!.removeAllRanges();
    pre.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
    expect(onCtxMenu.mock.calls[0][2].kopirovat).toBeUndefined();

    const uzel = [...pre.childNodes].find((n) => n.nodeType === Node.TEXT_NODE && n.textContent!.startsWith('Hi'))!;
    const r = document.createRange();
    r.setStart(uzel, 4);
    r.setEnd(uzel, 12);
    window.getSelection()!.addRange(r);
    pre.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
    onCtxMenu.mock.calls[1][2].kopirovat();
    await vi.waitFor(() => expect(writeText).toHaveBeenCalledWith('the plan'));
    window.getSelection()!.removeAllRanges();
  });
});

describe('collapsed header', () => {
  test.each([
    ['"Ann Smith" <ann@x.test>', 'ann@x.test', 'Ann Smith'],
    ['<bob@x.test>', 'bob@x.test', 'bob@x.test'],
    ['', '', 'unknown'],
  ])('%s collapses to %s', (from, adresa, cekam) => {
    localStorage.clear();
    volby.nahled.hodnota = { sbalenaHlavicka: true, vyskaPriloh: null };
    ukaz({ detail: detail({ from, fromAddress: adresa }), sbalitelnaHlavicka: true });
    expect(document.querySelector('.kx-sbalena .kx-kdo')!.textContent).toBe(cekam);
    expect(document.querySelector('.kx-hlavicka')).toBeNull();
  });

  test('opens on a click, closes by the chevron or a click on the header, and remembers it', () => {
    volby.nahled.hodnota = { sbalenaHlavicka: true, vyskaPriloh: 40 };
    ukaz({ sbalitelnaHlavicka: true });
    document.querySelector<HTMLButtonElement>('.kx-sbalena')!.click();
    flushSync();
    expect(document.querySelector('.kx-hlavicka')).not.toBeNull();
    expect(volby.nahled.hodnota).toEqual({ sbalenaHlavicka: false, vyskaPriloh: 40 });
    document.querySelector<HTMLElement>('.kx-hlavicka dd')!.click();
    flushSync();
    expect(document.querySelector('.kx-sbalena')).not.toBeNull();
    document.querySelector<HTMLButtonElement>('.kx-sbalena')!.click();
    flushSync();
    document.querySelector<HTMLButtonElement>('.kx-sbalit')!.click();
    flushSync();
    expect(volby.nahled.hodnota.sbalenaHlavicka).toBe(true);
  });

  test('a wide layout on a mouse always shows the full header', () => {
    volby.nahled.hodnota = { sbalenaHlavicka: true, vyskaPriloh: null };
    ukaz();
    expect(document.querySelector('.kx-sbalena')).toBeNull();
    expect(document.querySelector('.kx-sbalit')).toBeNull();
    document.querySelector<HTMLElement>('.kx-hlavicka dd')!.click();
    flushSync();
    expect(document.querySelector('.kx-hlavicka')).not.toBeNull();
  });
});

describe('actions at the bottom', () => {
  const texty = (sel: string) => [...document.querySelectorAll(`${sel} button`)].map((b) => b.textContent!.trim());

  test('the bar moves under the message with Snooze, and the title bar keeps delete', () => {
    const onDoKose = vi.fn();
    const onOdlozit = vi.fn();
    const onSmazat = vi.fn();
    ukaz({ akceDole: true, onDoKose, onOdlozit, onSmazat, detail: detail({ cc: 'eve@x.test' }), selfAddress: 'me@x.test' });
    expect(document.querySelector('.kx-zahlavi-zpravy .kx-akce')).toBeNull();
    expect(texty('.kx-akce-dole')).toEqual(['Reply', 'All', 'Forward', 'Snooze', '']);
    document.querySelector<HTMLButtonElement>('.kx-odlozit')!.click();
    expect(onOdlozit).toHaveBeenCalledTimes(1);
    document.querySelector<HTMLButtonElement>('.kx-do-kose')!.click();
    expect(onDoKose).toHaveBeenCalledTimes(1);
    expect(onSmazat).not.toHaveBeenCalled();
  });

  test('in the title bar: no snooze, delete with the others, no bottom bar', () => {
    ukaz({ onOdlozit: vi.fn(), onSmazat: vi.fn(), onDoKose: vi.fn(), selfAddress: 'me@x.test' });
    expect(document.querySelector('.kx-akce-dole')).toBeNull();
    expect(document.querySelector('.kx-do-kose')).toBeNull();
    expect(texty('.kx-zahlavi-zpravy .kx-akce')).toEqual(['Reply', 'Forward', 'Delete', '']);
  });

  test('the enlarge toggle shows its state and is hidden for null', () => {
    const onNaCelou = vi.fn();
    ukaz({ naCelou: false, onNaCelou });
    const b = document.querySelector<HTMLButtonElement>('.kx-na-celou')!;
    expect(b.getAttribute('aria-label')).toBe('Enlarge');
    b.click();
    expect(onNaCelou).toHaveBeenCalledTimes(1);
    unmount(komponenta!);
    ukaz();
    expect(document.querySelector('.kx-na-celou')).toBeNull();
  });
});

describe('conversation strip', () => {
  const dvojice = { messages: [radek(7, { from: 'Ann <ann@x.test>', date: Date.UTC(2026, 0, 5, 10), seen: true }), radek(8, { from: 'Bob <bob@x.test>', date: Date.UTC(2026, 0, 6, 10) })] };
  afterEach(() => {
    volby.threads.hodnota = true;
    vi.mocked(seznamy.thread).mockClear();
  });

  test.each([
    { threads: true, pruh: 1 },
    { threads: false, pruh: 0 },
  ])('with the conversation preference $threads the strip shows $pruh time(s) and opens through onOpenMessage', async ({ threads, pruh }) => {
    volby.threads.hodnota = threads;
    vi.mocked(seznamy.thread).mockResolvedValue(dvojice);
    const onOpenMessage = vi.fn();
    ukaz({ onOpenMessage });
    for (let i = 0; i < 3; i++) await tick();
    flushSync();
    expect(document.querySelectorAll('.kx-konverzace').length).toBe(pruh);
    expect(vi.mocked(seznamy.thread).mock.calls.length).toBe(pruh);
    if (!pruh) return;
    document.querySelector<HTMLButtonElement>('.kx-konv-dalsi')!.click();
    expect(onOpenMessage).toHaveBeenCalledWith('INBOX', 8);
  });
});

describe('addresses in the header', () => {
  const pravyKlik = (el: Element) => {
    const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 30, clientY: 40 });
    el.dispatchEvent(e);
    flushSync();
    return e;
  };
  const adresy = () => [...document.querySelectorAll('.kx-hlavicka .kx-adresa')];

  test('a quoted name with a comma stays one address; its right click opens the address menu, not the message menu', async () => {
    const onCtxMenu = vi.fn();
    ukaz({ onCtxMenu, detail: detail({ to: '"Novák, Jan" <jan@x.test>, eva@x.test, undisclosed-recipients:;' }) });
    expect(adresy().map((a) => a.textContent)).toEqual(['Ann <ann@x.test>', '"Novák, Jan" <jan@x.test>', 'eva@x.test', 'undisclosed-recipients:;']);
    const e = pravyKlik(adresy()[1]);
    await tick();
    flushSync();
    expect(e.defaultPrevented).toBe(true);
    expect(onCtxMenu).not.toHaveBeenCalled();
    const polozky = [...document.querySelectorAll('.kx-nabidka [role="menuitem"], .kx-nabidka-arch [role="menuitem"]')].map((b) => b.textContent?.trim());
    expect(polozky).toEqual(expect.arrayContaining(['Copy address', 'Copy with name']));

    pravyKlik(adresy()[3]);
    expect(onCtxMenu).toHaveBeenCalledTimes(1);
  });
});

describe('a reply written in the view', () => {
  test('opens the compose form, keeps it through a fresh copy of the message, and drops it for another message', async () => {
    const { klientMotoru } = await import('../core/klient_motoru');
    vi.spyOn(klientMotoru, 'accounts').mockResolvedValue([ucet({ id: 'a', user: 'me@x.test' })]);
    const props = $state({ detail: detail({ messageId: '<p@x.test>' }), account: 'a', folder: 'INBOX' });
    komponenta = mount(PohledZpravy, { target: document.body, context: kontextStranky(), props });
    flushSync();
    document.querySelector<HTMLButtonElement>('.kx-odpovedet')!.click();
    // the compose form's code loads on first use
    await vi.waitFor(() => expect(document.querySelector('[data-psani] input[name="subject"]')).not.toBeNull(), { timeout: 10_000 });
    expect(document.querySelector<HTMLInputElement>('[data-psani] input[name="subject"]')!.value).toBe('Re: Plan');

    props.detail = { ...props.detail, flagged: true };
    flushSync();
    expect(document.querySelector('[data-psani]')).not.toBeNull();

    props.detail = detail({ uid: 8, messageId: '<q@x.test>' });
    flushSync();
    expect(document.querySelector('[data-psani]')).toBeNull();
  });
});

describe('link address bubble', () => {
  const bublina = () => document.querySelector('.kx-bublina-odkazu');
  /** the address and its bold host */
  const adresa = () => {
    const a = bublina()?.querySelector('.adresa');
    return a ? [a.textContent, a.querySelector('b')?.textContent] : null;
  };

  test('a link of a plain-text body shows its address while the pointer rests on it', () => {
    ukaz();
    const a = document.querySelectorAll('pre.kx-text a')[1];
    a.dispatchEvent(new MouseEvent('mouseenter'));
    flushSync();
    expect(adresa()).toEqual(['http://www.b.test/notes', 'www.b.test']);
    expect(bublina()?.querySelector('.pozor')).toBeNull();
    a.dispatchEvent(new MouseEvent('mouseleave'));
    flushSync();
    expect(bublina()).toBeNull();
  });

  describe('in an HTML body', () => {
    const ramec = () => document.querySelector<HTMLIFrameElement>('iframe.kx-obsah-zpravy')!;
    const dokumenty = new WeakMap<HTMLIFrameElement, string>();
    /** The document the view writes into its frame once the frame says it is ready. */
    function dokument(): string {
      const f = ramec();
      if (!dokumenty.has(f)) {
        const w = f.contentWindow!;
        let text = '';
        const puvodni = w.postMessage;
        w.postMessage = ((d: { korvelinDokument?: string }) => {
          if (typeof d?.korvelinDokument === 'string') text = d.korvelinDokument;
        }) as typeof w.postMessage;
        zRamce({ korvelinRamecPripraven: 1 });
        w.postMessage = puvodni;
        dokumenty.set(f, text);
      }
      return dokumenty.get(f)!;
    }
    const token = () => /data-k="([^"]+)"/.exec(dokument())![1];
    function zRamce(data: Record<string, unknown>, zdroj: Window | null = ramec().contentWindow) {
      window.dispatchEvent(new MessageEvent('message', { data, source: zdroj }));
      flushSync();
    }
    const html = detail({ html: '<p><a href="https://evil.test/">www.bank.cz</a></p>', text: '' });

    test('the frame reports the hovered link: the bubble shows the real address with the warning, and goes with the pointer', () => {
      ukaz({ detail: html });
      zRamce({ k: token(), korvelinOdkaz: { h: 'https://evil.test/login', t: 'www.bank.cz', x: 10, y: 20 } });
      expect(adresa()).toEqual(['https://evil.test/login', 'evil.test']);
      expect(bublina()?.querySelector('.pozor')?.textContent).toContain('www.bank.cz');
      zRamce({ k: token(), korvelinOdkaz: null });
      expect(bublina()).toBeNull();
    });

    test.each([
      ['another token', (): Record<string, unknown> => ({ k: 'jiny', korvelinOdkaz: { h: 'https://a.test/', t: 'a', x: 0, y: 0 } }), (): Window | null => ramec().contentWindow],
      ['another window', (): Record<string, unknown> => ({ k: token(), korvelinOdkaz: { h: 'https://a.test/', t: 'a', x: 0, y: 0 } }), (): Window | null => window],
    ])('a report with %s shows nothing', (_, data, zdroj) => {
      ukaz({ detail: html });
      zRamce(data(), zdroj());
      expect(bublina()).toBeNull();
    });

    test('a very long body shows its beginning, and the rest slice by slice when asked, each slice cleaned', async () => {
      const telo = `<p>start</p>${'<p>filler text</p>'.repeat(20_000)}<p onclick="window.__utok=1">late</p><p>END-MARK</p>`;
      ukaz({ detail: detail({ html: telo, text: '' }) });
      expect(dokument()).toContain('start');
      expect(dokument()).not.toContain('END-MARK');
      const w = ramec().contentWindow!;
      const casti: string[] = [];
      w.postMessage = ((d: { korvelinPokracovani?: string }) => {
        if (typeof d?.korvelinPokracovani === 'string') casti.push(d.korvelinPokracovani);
      }) as typeof w.postMessage;
      /** Acts as the frame: takes each slice sent, until none comes. */
      async function prijimej() {
        zRamce({ k: token(), korvelinNacteno: 1 });
        for (let n = -1; n !== casti.length; ) {
          n = casti.length;
          await new Promise((r) => setTimeout(r, 0));
          if (casti.length !== n) zRamce({ k: token(), korvelinPridano: 1 });
        }
      }
      await prijimej();
      const zacatek = dokument().length + casti.join('').length;
      expect(zacatek).toBeGreaterThan(PRVNI_CAST * 0.9);
      expect(zacatek).toBeLessThan(PRVNI_CAST * 1.5);
      expect(casti.join('')).not.toContain('END-MARK');
      expect(ramec().dataset.cely).toBeUndefined();

      document.querySelector<HTMLButtonElement>('.kx-dlouha-zprava button')!.click();
      flushSync();
      expect(document.querySelector('.kx-dlouha-zprava')).toBeNull();
      await prijimej();
      const vse = casti.join('');
      expect(vse).toContain('<p>late</p><p>END-MARK</p>');
      expect(vse).not.toContain('onclick');
      expect(vse.match(/filler text/g)!.length + dokument().match(/filler text/g)!.length).toBe(20_000);
      expect(ramec().dataset.cely).toBe('1');
    });

    describe('selection and touch', () => {
      afterEach(() => {
        vi.useRealTimers();
        vi.restoreAllMocks();
        delete document.documentElement.dataset.dotyk;
      });
      const obdelnik = { x: 40, y: 200, w: 60, h: 18 };
      const lista = () => document.querySelector('.kx-lista-vyberu');
      const tlacitka = () => [...(lista()?.querySelectorAll('button') ?? [])].map((b) => b.textContent);

      test('a reply to text selected in the frame carries its HTML, cleaned, as the selected quote', async () => {
        vi.spyOn(klientMotoru, 'accounts').mockResolvedValue([]);
        const onNavrh = vi.fn();
        ukaz({ detail: detail({ html: '<p>Ahoj <b>světe</b></p>', text: '' }), onNavrh });
        zRamce({ k: token(), korvelinSel: 'Ahoj světe', korvelinSelHtml: 'Ahoj <b onclick="x()">světe</b><img src="https://t.test/p.gif"><script>x()</script>', korvelinSelRect: obdelnik });
        // the selection is gone from the window by the time the button is pressed
        document.querySelector<HTMLButtonElement>('.kx-odpovedet')!.click();
        await vi.waitFor(() => expect(onNavrh).toHaveBeenCalled());
        const vybrana: string = onNavrh.mock.calls[0][0].quotes.selected;
        expect(vybrana).toContain('<b>světe</b>');
        expect(vybrana).not.toMatch(/onclick|<script|t\.test/);
      });

      test('a click on a draft\'s body opens it for editing; on another message the frame is not told to report clicks', () => {
        const onUpravit = vi.fn();
        ukaz({ detail: html, onUpravit });
        expect(dokument()).toMatch(/&quot;klik&quot;:true|"klik":true/);
        zRamce({ k: token(), korvelinKlik: 1 });
        expect(onUpravit).toHaveBeenCalledTimes(1);
        unmount(komponenta!);
        ukaz({ detail: html });
        expect(dokument()).not.toMatch(/&quot;klik&quot;:true|"klik":true/);
      });

      test('a click on a plain-text draft opens it, but not on a link in it', () => {
        const onUpravit = vi.fn();
        ukaz({ onUpravit });
        document.querySelector<HTMLAnchorElement>('.kx-text a')!.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
        expect(onUpravit).not.toHaveBeenCalled();
        document.querySelector<HTMLElement>('.kx-text')!.click();
        expect(onUpravit).toHaveBeenCalledTimes(1);
      });

      test('text selected in the frame by touch gets Copy, Select all and More; an empty selection takes it away', () => {
        ukaz({ detail: html });
        zRamce({ k: token(), korvelinDotek: { x: 50, y: 205, obrazek: false } });
        zRamce({ k: token(), korvelinSel: 'bank', korvelinSelHtml: 'bank', korvelinSelRect: obdelnik });
        expect(tlacitka()).toEqual(['Copy', 'Select all', 'More']);
        zRamce({ k: token(), korvelinSel: '', korvelinSelHtml: '', korvelinSelRect: null });
        expect(lista()).toBeNull();
      });

      test('no toolbar for a selection made with a mouse', () => {
        ukaz({ detail: html });
        zRamce({ k: token(), korvelinSel: 'bank', korvelinSelHtml: 'bank', korvelinSelRect: obdelnik });
        expect(lista()).toBeNull();
      });

      test('a finger held 250 ms opens the menu without Copy at its point; More opens the context menu', () => {
        vi.useFakeTimers();
        const onCtxMenu = vi.fn();
        ukaz({ detail: html, onCtxMenu });
        zRamce({ k: token(), korvelinDotek: { x: 50, y: 205, obrazek: false } });
        vi.advanceTimersByTime(249);
        flushSync();
        expect(lista()).toBeNull();
        vi.advanceTimersByTime(1);
        flushSync();
        expect(tlacitka()).toEqual(['Select all', 'More']);
        // the context menu the same hold fires does not open over it
        zRamce({ k: token(), korvelinMenu: { x: 50, y: 205, obrazek: null, dotyk: true, uk: 'touch' } });
        expect(onCtxMenu).not.toHaveBeenCalled();
        lista()!.querySelector<HTMLButtonElement>('.kx-vice-vyberu')!.click();
        flushSync();
        expect(onCtxMenu).toHaveBeenCalledTimes(1);
        expect(lista()).toBeNull();
      });

      test.each([
        ['lifted before 250 ms', () => zRamce({ k: token(), korvelinDotekKonec: 1 })],
        ['a selection shown meanwhile', () => zRamce({ k: token(), korvelinSel: 'bank', korvelinSelHtml: 'bank', korvelinSelRect: obdelnik })],
        ['the frame scrolled', () => zRamce({ k: token(), korvelinPosun: 1 })],
      ])('a hold gives no menu when %s', (_, mezitim) => {
        vi.useFakeTimers();
        ukaz({ detail: html });
        zRamce({ k: token(), korvelinDotek: { x: 50, y: 205, obrazek: false } });
        vi.advanceTimersByTime(100);
        mezitim();
        vi.advanceTimersByTime(300);
        flushSync();
        expect(tlacitka()).not.toEqual(['Select all', 'More']);
      });

      test('a press outside the hold menu closes it, and a hold on a picture opens none', () => {
        vi.useFakeTimers();
        ukaz({ detail: html });
        zRamce({ k: token(), korvelinDotek: { x: 50, y: 205, obrazek: true } });
        vi.advanceTimersByTime(300);
        flushSync();
        expect(lista()).toBeNull();
        zRamce({ k: token(), korvelinDotek: { x: 50, y: 205, obrazek: false } });
        vi.advanceTimersByTime(300);
        flushSync();
        expect(lista()).not.toBeNull();
        document.querySelector('h2')!.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true }));
        flushSync();
        expect(lista()).toBeNull();
      });
    });

    test('the next message does not inherit the bubble', () => {
      const p = $state({ detail: html, account: 'a', folder: 'INBOX' });
      komponenta = mount(PohledZpravy, { target: document.body, context: kontextStranky(), props: p });
      flushSync();
      zRamce({ k: token(), korvelinOdkaz: { h: 'https://evil.test/', t: 'x', x: 0, y: 0 } });
      expect(bublina()).not.toBeNull();
      p.detail = detail({ uid: 8, html: '<p>next</p>', text: '' });
      flushSync();
      expect(bublina()).toBeNull();
    });
  });
});
