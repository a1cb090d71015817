import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';
import FormularPsani from './FormularPsani.svelte';
import { klientMotoru } from '../core/klient_motoru';
import { volby } from '../core/volby.svelte';
import type { Ucet } from '../core/klient/typy';
import { instalujEscape } from '../look/escape';
import { certifikatUctu, ucet } from '../tests/odpovedi_motoru';
import { kontextStranky } from '../tests/zapujcky';

// The form's own rules about the signature: signing one message and the signature a thread
// already carries. The engine client answers from the test.

const PODPIS = 'Jana Nováková<br>Účetní oddělení, Lumeka s.r.o.';
const UCTY: Ucet[] = [
  ucet({ id: 'a1', user: 'jana@lumeka.cz', label: 'Práce', signature: PODPIS, signing: certifikatUctu({ emails: ['jana@lumeka.cz'], enabled: true }) }),
  ucet({ id: 'a2', user: 'jana@doma.cz', label: 'Doma' }),
];

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
  localStorage.clear();
  volby.bezPodpisu.hodnota = [];
});

async function otevri(props: Record<string, unknown> = {}) {
  vi.spyOn(klientMotoru, 'accounts').mockResolvedValue(UCTY);
  const send = vi.spyOn(klientMotoru, 'send').mockResolvedValue({ queued: false, obrazkyOdkazem: 0 });
  const onClose = vi.fn();
  komponenta = mount(FormularPsani, { target: document.body, context: kontextStranky(), props: { account: 'a1', signature: PODPIS, to: 'petr@x.cz', onClose, ...props } });
  await tick();
  await tick();
  flushSync();
  return { send, onClose };
}

const tlacitkoPodpisu = () => document.querySelector<HTMLButtonElement>('[data-akce="podepsat"]');
const odeslat = () => document.querySelector<HTMLButtonElement>('[data-akce="send"]')!.click();

describe('signing one message', () => {
  it('starts as the account says, sends what the button shows, and forgets the choice with another identity', async () => {
    const { send } = await otevri();
    expect(tlacitkoPodpisu()?.getAttribute('aria-pressed')).toBe('true');
    tlacitkoPodpisu()!.click();
    flushSync();
    expect(tlacitkoPodpisu()?.textContent).toContain('Sign');
    odeslat();
    await vi.waitFor(() => expect(send).toHaveBeenCalledTimes(1));
    expect(send.mock.calls[0][1]).toMatchObject({ podepsat: false });

    const od = document.querySelector<HTMLSelectElement>('select[title="From"]')!;
    od.value = 'a2';
    od.dispatchEvent(new Event('change'));
    flushSync();
    expect(tlacitkoPodpisu()).toBeNull();
    od.value = 'a1';
    od.dispatchEvent(new Event('change'));
    flushSync();
    expect(tlacitkoPodpisu()?.getAttribute('aria-pressed')).toBe('true');
  });
});

describe('a signature the thread already carries', () => {
  const odpoved = {
    mode: 'reply',
    inReplyTo: '<b@x>',
    references: '<a@x> <b@x>',
    quoteMarker: 'Petr wrote:',
    body: '\n\nPetr wrote:\n> Díky\n> Jana Nováková\n> Účetní oddělení, Lumeka s.r.o.',
  };

  it('is noticed; leaving it out turns it off for this thread in later replies too', async () => {
    const { send } = await otevri(odpoved);
    const upozorneni = document.querySelector('[data-podpis-ve-vlakne]');
    expect(upozorneni?.textContent).toContain('already further down');
    [...upozorneni!.querySelectorAll('button')].find((b) => b.textContent === 'Leave it out in this conversation')!.click();
    flushSync();
    expect(document.querySelector('[data-podpis-ve-vlakne]')).toBeNull();
    expect(JSON.parse(localStorage.getItem('korvelin.bezPodpisu')!)).toEqual(['<a@x>']);
    odeslat();
    await vi.waitFor(() => expect(send).toHaveBeenCalledTimes(1));
    expect(send.mock.calls[0][1]).toMatchObject({ withSignature: false });

    unmount(komponenta!);
    komponenta = null;
    await otevri({ ...odpoved, body: 'nová odpověď' });
    expect(document.querySelector<HTMLInputElement>('[data-podpis] input[type="checkbox"]')!.checked).toBe(false);
  });

  it('the × only hides the notice; the signature stays on', async () => {
    await otevri(odpoved);
    document.querySelector<HTMLButtonElement>('[data-podpis-ve-vlakne] button[aria-label="Keep the signature"]')!.click();
    flushSync();
    expect(document.querySelector('[data-podpis-ve-vlakne]')).toBeNull();
    expect(document.querySelector<HTMLInputElement>('[data-podpis] input[type="checkbox"]')!.checked).toBe(true);
    expect(volby.bezPodpisu.hodnota).toEqual([]);
  });
});

describe('stationery in the form', () => {
  const FIRMA = {
    id: 'k-1', nazev: 'Firma', hlavicka: '<p>Lumeka</p>', paticka: '<p>Jana z Lumeky</p>', barva: '#1f7a6b', pozadi: '#ffffff',
    pismo: 'moderni', ucty: ['jana@lumeka.cz@imap.example.cz'], zmeneno: 0,
  };
  const volba = () => document.querySelector<HTMLSelectElement>('[data-volba-kabatku]');
  const vyber = (el: HTMLSelectElement, hodnota: string) => {
    el.value = hodnota;
    el.dispatchEvent(new Event('change', { bubbles: true }));
    flushSync();
  };

  it('a new message wears its account\'s stationery, goes rich and is not dirty for it; another identity takes it off', async () => {
    const kabatky = vi.spyOn(klientMotoru, 'kabatky').mockResolvedValue([FIRMA]);
    const { send, onClose } = await otevri({ to: '', subject: '' });
    await vi.waitFor(() => expect(volba()?.value).toBe('k:k-1'));
    await tick();
    flushSync();
    document.querySelector<HTMLButtonElement>('[data-akce="cancel"]')!.click();
    expect(onClose).toHaveBeenCalledWith('cancel');
    expect(document.querySelector('[data-oblek="k-1"] [data-kabatek-cast="hlavicka"]')?.textContent).toBe('Lumeka');
    expect(document.querySelector<HTMLSelectElement>('select[name="format"]')!.value).toBe('html');
    expect(kabatky).toHaveBeenCalledTimes(1);
    window.dispatchEvent(new Event('kx-kabatky'));
    expect(kabatky).toHaveBeenCalledTimes(2);

    const od = document.querySelector<HTMLSelectElement>('select[title="From"]')!;
    vyber(od, 'a2');
    expect(volba()?.value).toBe('bez');
    expect(document.querySelector('[data-oblek]')).toBeNull();
    vyber(od, 'a1');
    expect(volba()?.value).toBe('k:k-1');

    vyber(volba()!, 'podpis');
    vyber(od, 'a2');
    vyber(od, 'a1');
    // a choice made by hand survives a change of identity
    await vi.waitFor(() => expect(volba()?.value).toBe('podpis'));
    expect(send).not.toHaveBeenCalled();
  });

  it('a reopened draft keeps the stationery it names and sends it dressed', async () => {
    vi.spyOn(klientMotoru, 'kabatky').mockResolvedValue([FIRMA]);
    const { send } = await otevri({ mode: 'reply', bodyFormat: 'html', bodyHtml: '<div>Ahoj</div>', volby: { kabatek: 'k-1' } });
    await vi.waitFor(() => expect(volba()?.value).toBe('k:k-1'));
    odeslat();
    await vi.waitFor(() => expect(send).toHaveBeenCalledTimes(1));
    const z = send.mock.calls[0][1] as Record<string, unknown>;
    expect(String(z.html)).toMatch(/Lumeka[\s\S]*Ahoj[\s\S]*Jana z Lumeky/);
    expect(z).toMatchObject({ withSignature: false });
  });
  describe('the menu of the header and footer', () => {
    const cast = (druh: string) => document.querySelector<HTMLElement>(`[data-oblek="k-1"] [data-kabatek-cast="${druh}"]`)!;
    const polozky = () => [...document.querySelectorAll<HTMLButtonElement>('.kx-nabidka [role="menuitem"]')].map((b) => b.textContent?.trim());
    const pravyKlik = (el: HTMLElement) => {
      const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 40, clientY: 50 });
      el.dispatchEvent(e);
      flushSync();
      return e;
    };
    async function oblecena(props: Record<string, unknown>) {
      vi.spyOn(klientMotoru, 'kabatky').mockResolvedValue([FIRMA]);
      await otevri({ mode: 'reply', bodyFormat: 'html', bodyHtml: '<div>Ahoj</div>', volby: { kabatek: 'k-1' }, ...props });
      await vi.waitFor(() => expect(cast('paticka')).toBeTruthy());
    }

    it.each([
      ['with a way to the stationery', true, ['Edit stationery', 'Paste']],
      ['without one', false, ['Paste']],
    ])('%s', async (_, sCestou, ocekavane) => {
      const onUpravitKabatek = vi.fn();
      await oblecena(sCestou ? { onUpravitKabatek } : {});
      expect(cast('hlavicka').getAttribute('role')).toBe(sCestou ? 'button' : 'note');
      // the page's own menu, not the shell's text menu
      expect(pravyKlik(cast('paticka')).defaultPrevented).toBe(true);
      expect(polozky()).toEqual(ocekavane);
      if (!sCestou) return;
      document.querySelector<HTMLButtonElement>('.kx-nabidka [data-id="upravit"]')!.click();
      flushSync();
      expect(onUpravitKabatek).toHaveBeenCalledWith('k-1');
      expect(document.querySelector('.kx-nabidka')).toBeNull();
      cast('hlavicka').click();
      expect(onUpravitKabatek).toHaveBeenLastCalledWith('k-1');
    });

    it('Escape closes the menu and leaves the form open', async () => {
      instalujEscape();
      await oblecena({});
      pravyKlik(cast('hlavicka'));
      expect(polozky()).toEqual(['Paste']);
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
      flushSync();
      expect(document.querySelector('.kx-nabidka')).toBeNull();
      expect(document.querySelector('[data-psani]')).not.toBeNull();
    });

    it('pastes through the browser when the clipboard may not be read', async () => {
      await oblecena({});
      Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { read: () => Promise.reject(new DOMException('no', 'NotAllowedError')) } });
      const prikazy: string[] = [];
      // the test DOM has no editing commands
      document.execCommand = ((p: string) => (prikazy.push(p), true)) as typeof document.execCommand;
      document.queryCommandState = () => false;
      try {
        pravyKlik(cast('paticka'));
        document.querySelector<HTMLButtonElement>('.kx-nabidka [data-id="vlozit"]')!.click();
        await vi.waitFor(() => expect(prikazy).toContain('paste'));
        // the caret went into the message, where the browser's paste lands
        expect(document.querySelector('.oblast')!.contains(getSelection()!.anchorNode)).toBe(true);
      } finally {
        Reflect.deleteProperty(navigator, 'clipboard');
      }
    });
  });
});

describe('moving an address to another field', () => {
  // Every character is 8 px wide, so a pointer at x = 4 lies on the field's first character.
  const merici = { font: '', measureText: (s: string) => ({ width: s.length * 8 }) };

  async function presun(props: Record<string, unknown>, z: 'to' | 'cc' | 'bcc', cil: 'to' | 'cc' | 'bcc') {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(merici as unknown as CanvasRenderingContext2D);
    await otevri(props);
    const vstup = () => document.querySelector<HTMLInputElement>(`[data-pole="${z}"] input`)!;
    Object.assign(vstup().style, { borderLeftWidth: '0px', paddingLeft: '0px' });
    vstup().dispatchEvent(new MouseEvent('contextmenu', { clientX: 4, clientY: 4, bubbles: true, cancelable: true }));
    flushSync();
    document.querySelector('.kx-nabidka [data-id="moveTo"]')!.dispatchEvent(new MouseEvent('mouseenter'));
    flushSync();
    document.querySelector<HTMLButtonElement>(`.kx-nabidka [data-id="moveTo:${cil}"]`)!.click();
    flushSync();
    const hodnota = (p: string) => document.querySelector<HTMLInputElement>(`[data-pole="${p}"] input`)?.value ?? null;
    return { z: hodnota(z), cil: hodnota(cil) };
  }

  it.each<[string, Record<string, unknown>, 'to' | 'cc' | 'bcc', 'to' | 'cc' | 'bcc', string, string]>([
    ['into an empty field', { to: 'jana@x.cz, petr@x.cz' }, 'to', 'cc', 'petr@x.cz, ', 'jana@x.cz, '],
    ['after a list with a trailing comma', { to: 'jana@x.cz', cc: 'eva@x.cz,' }, 'to', 'cc', '', 'eva@x.cz, jana@x.cz, '],
    ['separators of the target become ", "', { to: 'Jana <jana@x.cz>', cc: 'eva@x.cz ,ota@x.cz' }, 'to', 'cc', '', 'eva@x.cz, ota@x.cz, Jana <jana@x.cz>, '],
    ['an address the target has in other letter case stays once', { cc: 'JANA@x.cz', to: 'Jana <jana@X.cz>, petr@x.cz' }, 'cc', 'to', '', 'Jana <jana@X.cz>, petr@x.cz, '],
    ['into Bcc, which then shows', { to: 'petr@x.cz, jana@x.cz' }, 'to', 'bcc', 'jana@x.cz, ', 'petr@x.cz, '],
  ])('%s', async (_, props, z, cil, zbylo, vysledek) => {
    expect(await presun(props, z, cil)).toEqual({ z: zbylo, cil: vysledek });
  });
});

describe('the maximise button at middle width', () => {
  afterEach(() => {
    Object.defineProperty(window, 'innerWidth', { configurable: true, value: 1024 });
    window.dispatchEvent(new Event('resize'));
  });

  it('switches between the pane beside the list and the whole display, and remembers it', async () => {
    await otevri();
    // the width class listens from the form's first look at it
    Object.defineProperty(window, 'innerWidth', { configurable: true, value: 760 });
    window.dispatchEvent(new Event('resize'));
    flushSync();
    const pozadi = () => document.querySelector('.kx-psani-pozadi')!;
    const tlacitko = (nazev: string) => document.querySelector<HTMLButtonElement>(`.kx-tlacitka-okna button[aria-label="${nazev}"]`);
    expect(pozadi().classList.contains('v-panelu')).toBe(true);
    tlacitko('Enlarge')!.click();
    flushSync();
    expect(pozadi().classList.contains('v-panelu')).toBe(false);
    expect(pozadi().classList.contains('plne')).toBe(true);
    expect(volby.composeMax.hodnota).toBe(true);
    tlacitko('Make smaller')!.click();
    flushSync();
    expect(pozadi().classList.contains('v-panelu')).toBe(true);
    expect(volby.composeMax.hodnota).toBe(false);
  });
});

describe('layout', () => {
  it('the footer holds Send, Send later, emoji, Attach, the snippet drawer, read receipt, Save draft and Cancel in this order', async () => {
    vi.spyOn(klientMotoru, 'prekladStav').mockResolvedValue({ kDispozici: false, stahuje: null, stazene: [], pohony: [] } as never);
    await otevri();
    const akce = [...document.querySelector('.kx-paticka-psani')!.children].map((e) => (e as HTMLElement).dataset.akce ?? e.querySelector<HTMLElement>('[data-akce]')?.dataset.akce).filter(Boolean);
    expect(akce).toEqual(['send', 'later', 'emoji', 'attach', 'suplik', 'potvrzeni', 'draft', 'cancel']);
  });

  it('offers translating in the options bar, beside priority and format, not in the footer', async () => {
    // a local model ready to translate, as the engine reports it where translating is available
    vi.spyOn(klientMotoru, 'prekladStav').mockResolvedValue({ kDispozici: true, zapnuto: true, stahuje: null, stazene: [], pohony: [{ klic: 'ollama', pripraven: true, prekladac: true }] } as never);
    await otevri();
    await vi.waitFor(() => expect(document.querySelector('[data-akce="prelozit"]')).not.toBeNull());
    const volby = document.querySelector('[data-akce="prelozit"]')!.closest('.volby');
    expect(volby?.querySelector('select[name="format"]')).not.toBeNull();
    expect(document.querySelector('.kx-paticka-psani [data-akce="prelozit"]')).toBeNull();
  });
});
