import { afterEach, beforeEach, describe, expect, test, vi, type Mock } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';

vi.mock('../core/klient_motoru', () => ({
  klientMotoru: { prekladStav: vi.fn(), prelozZpravu: vi.fn(), prekladStahni: vi.fn() },
}));

import { klientMotoru } from '../core/klient_motoru';
import { hlasky } from '../core/hlasky.svelte';
import { volby } from '../core/volby.svelte';
import { jazyk, jazykStranky, lokal, t } from '../look/texty';
import type { StavPrekladu } from '../core/preklad_zpravy';
import PanelPrekladu from './PanelPrekladu.svelte';
import { zapomenStavPrekladu } from './stav_prekladu.svelte';

// the engine's answers as it may send them, not as the client's type promises them
const stavMotoru = klientMotoru.prekladStav as unknown as Mock<() => Promise<unknown>>;
const prelozZpravu = vi.mocked(klientMotoru.prelozZpravu);
const prekladStahni = vi.mocked(klientMotoru.prekladStahni);

// A German message; the interface language is never German in tests.
const TEXT = 'Sehr geehrte Frau Novak, wir haben die Rechnung für Sie und bitte prüfen Sie die Summe. Mit freundlichen Grüßen';
const SMER = () => `de${jazyk()}`;
const ODESILATEL = 'Hans <Hans@Example.DE>';

function stav(o: Partial<StavPrekladu> = {}): StavPrekladu {
  return { kDispozici: true, smery: [SMER()], stazene: [{ klic: SMER(), uplny: true }], pohony: [{ klic: 'bergamot', smery: [SMER()], pripraven: true }], ...o };
}
const bezModelu = (o: Partial<StavPrekladu> = {}) => stav({ stazene: [], ...o });

let komponenty: Record<string, unknown>[] = [];
async function ukaz(props: Record<string, unknown> = {}) {
  komponenty.push(mount(PanelPrekladu, { target: document.body, props: { text: TEXT, predmet: 'Rechnung', odesilatel: ODESILATEL, ...props } }));
  await prekresli();
}
async function prekresli() {
  for (let i = 0; i < 4; i++) {
    await tick();
    flushSync();
  }
}
const pruh = () => document.querySelector('.kx-pruh-prekladu');
const tlacitko = (trida: string) => document.querySelector<HTMLButtonElement>(`.kx-pruh-prekladu .${trida}`);
const popis = () => document.querySelector('.kx-pruh-prekladu .kx-popis')?.textContent ?? '';
const ulozenySeznam = () => JSON.parse(localStorage.getItem('korvelin.prekladVzdyOd') ?? '[]') as string[];

beforeEach(() => {
  zapomenStavPrekladu();
  volby.prekladVzdyOd.hodnota = [];
  hlasky.viditelne = [];
  stavMotoru.mockReset();
  prelozZpravu.mockReset();
  prekladStahni.mockReset();
  prelozZpravu.mockResolvedValue({ text: 'Dear Ms Novak, …', jeHtml: false, pohon: 'bergamot' });
  prekladStahni.mockResolvedValue({ ok: true });
});
afterEach(() => {
  for (const k of komponenty) unmount(k);
  komponenty = [];
  document.body.innerHTML = '';
  vi.useRealTimers();
});

describe('when nothing is offered', () => {
  test.each<[string, () => Promise<unknown>]>([
    ['the engine has no translator', async () => ({ kDispozici: false, stahuje: null, stazene: [], pohony: [] })],
    ['translation is switched off', async () => stav({ zapnuto: false })],
    ['the engine lacks the direction', async () => stav({ smery: ['encs'] })],
    ['the state request fails', async () => Promise.reject(new Error('down'))],
    ['the state has not come yet', () => new Promise(() => {})],
  ])('%s: no bar, no busy button', async (_, odpoved) => {
    stavMotoru.mockImplementation(odpoved as never);
    await ukaz();
    expect(pruh()).toBeNull();
    expect(prelozZpravu).not.toHaveBeenCalled();
  });

  test('a message in the interface language is not offered', async () => {
    stavMotoru.mockResolvedValue(stav({ smery: [SMER(), `${jazyk()}de`] }));
    jazykStranky.nastavVolbu('de');
    try {
      await ukaz();
      expect(pruh()).toBeNull();
    } finally {
      jazykStranky.nastavVolbu('system');
    }
  });
});

describe('translating', () => {
  test('the state is asked once for every panel of the page', async () => {
    stavMotoru.mockResolvedValue(stav());
    await ukaz();
    await ukaz();
    expect(document.querySelectorAll('.kx-pruh-prekladu')).toHaveLength(2);
    expect(stavMotoru).toHaveBeenCalledTimes(1);
  });

  test('Translate sends the text, shows the engine that translated; Original drops it', async () => {
    stavMotoru.mockResolvedValue(stav());
    let hotovo!: (v: { text: string; jeHtml: boolean; pohon: string }) => void;
    prelozZpravu.mockReturnValue(new Promise((r) => (hotovo = r)));
    await ukaz();
    expect(popis()).toBe(t('preklad.nabidka', { jazyk: new Intl.DisplayNames([lokal()], { type: 'language' }).of('de')! }));
    tlacitko('kx-prelozit')!.click();
    await prekresli();
    expect(prelozZpravu).toHaveBeenCalledWith(TEXT, 'de', jazyk(), false);
    expect(tlacitko('kx-prelozit')!.textContent).toBe(t('preklad.prekladam'));
    expect(tlacitko('kx-prelozit')!.disabled).toBe(true);
    hotovo({ text: 'Dear…', jeHtml: false, pohon: 'bergamot' });
    await prekresli();
    const pohon = document.querySelector('.kx-pohon')!;
    expect(pohon.textContent).toContain(t('preklad.pohonVestaveny'));
    expect(pohon.getAttribute('title')).toBe(t('preklad.pohonVestavenyHint'));
    tlacitko('kx-original')!.click();
    await prekresli();
    expect(tlacitko('kx-prelozit')!.textContent).toBe(t('preklad.prelozit'));
  });

  test.each([
    ['ollama', 'preklad.pohonOllama', 'preklad.pohonOllamaHint'],
    ['', null, null],
  ] as const)('engine %j in the answer', async (nazev, text, napoveda) => {
    stavMotoru.mockResolvedValue(stav());
    prelozZpravu.mockResolvedValue({ text: 'Dear…', jeHtml: false, pohon: nazev });
    await ukaz();
    tlacitko('kx-prelozit')!.click();
    await prekresli();
    const pohon = document.querySelector('.kx-pohon');
    if (text === null) expect(pohon).toBeNull();
    else {
      expect(pohon!.textContent).toContain(t(text));
      expect(pohon!.getAttribute('title')).toBe(t(napoveda!));
    }
  });

  test('an HTML body goes as HTML', async () => {
    stavMotoru.mockResolvedValue(stav());
    await ukaz({ html: '<p>Sehr geehrte Frau</p>' });
    tlacitko('kx-prelozit')!.click();
    await prekresli();
    expect(prelozZpravu).toHaveBeenCalledWith('<p>Sehr geehrte Frau</p>', 'de', jazyk(), true);
  });

  test('a failure says why in an error toast and offers Translate again', async () => {
    stavMotoru.mockResolvedValue(stav());
    prelozZpravu.mockRejectedValue(new Error('model vadný'));
    await ukaz();
    tlacitko('kx-prelozit')!.click();
    await prekresli();
    expect(hlasky.viditelne[0]).toMatchObject({ message: 'model vadný', kind: 'error' });
    expect(tlacitko('kx-prelozit')!.disabled).toBe(false);
  });
});

describe('always-translate senders', () => {
  test('the buttons write the normalised sender to the list and take it out again', async () => {
    stavMotoru.mockResolvedValue(stav());
    volby.prekladVzdyOd.hodnota = ['zed@x.test'];
    await ukaz();
    tlacitko('kx-prelozit')!.click();
    await prekresli();
    expect(tlacitko('kx-vzdy')!.textContent).toBe(t('preklad.vzdyOd'));
    expect(tlacitko('kx-vzdy')!.title).toBe(t('preklad.vzdyOdHint'));
    tlacitko('kx-vzdy')!.click();
    await prekresli();
    expect(ulozenySeznam()).toEqual(['hans@example.de', 'zed@x.test']);
    expect(tlacitko('kx-vzdy')!.textContent).toBe(t('preklad.vzdyOdZrus'));
    expect(tlacitko('kx-vzdy')!.title).toBe(t('preklad.vzdyOdZrusHint'));
    tlacitko('kx-vzdy')!.click();
    await prekresli();
    expect(ulozenySeznam()).toEqual(['zed@x.test']);
    expect(tlacitko('kx-vzdy')!.textContent).toBe(t('preklad.vzdyOd'));
  });

  // Stored sorted, so the new sender is not the last entry; here it sorts before all 500 others.
  test('on a full list the sender just added stays and one earlier entry leaves', async () => {
    const plny = Array.from({ length: 500 }, (_, i) => `u${String(i).padStart(3, '0')}@x.cz`);
    stavMotoru.mockResolvedValue(stav());
    volby.prekladVzdyOd.hodnota = plny;
    await ukaz();
    tlacitko('kx-prelozit')!.click();
    await prekresli();
    tlacitko('kx-vzdy')!.click();
    await prekresli();
    expect(ulozenySeznam()).toEqual(['hans@example.de', ...plny.slice(1)]);
    expect(tlacitko('kx-vzdy')!.textContent).toBe(t('preklad.vzdyOdZrus'));
  });

  test('without a sender there is no such button', async () => {
    stavMotoru.mockResolvedValue(stav());
    await ukaz({ odesilatel: '' });
    tlacitko('kx-prelozit')!.click();
    await prekresli();
    expect(tlacitko('kx-original')).not.toBeNull();
    expect(tlacitko('kx-vzdy')).toBeNull();
  });

  test('a listed sender is translated on show, once: Original stays original', async () => {
    localStorage.setItem('korvelin.prekladVzdyOd', JSON.stringify(['hans@example.de']));
    volby.prekladVzdyOd.nactiZnovu();
    stavMotoru.mockResolvedValue(stav());
    await ukaz();
    expect(prelozZpravu).toHaveBeenCalledTimes(1);
    expect(tlacitko('kx-vzdy')!.textContent).toBe(t('preklad.vzdyOdZrus'));
    tlacitko('kx-original')!.click();
    await prekresli();
    expect(tlacitko('kx-prelozit')).not.toBeNull();
    expect(prelozZpravu).toHaveBeenCalledTimes(1);
  });

  test('a listed sender whose direction needs a download is not translated; the bar offers the download', async () => {
    volby.prekladVzdyOd.hodnota = ['hans@example.de'];
    stavMotoru.mockResolvedValue(bezModelu());
    await ukaz();
    expect(prelozZpravu).not.toHaveBeenCalled();
    expect(tlacitko('kx-stahnout')!.textContent).toBe(t('preklad.stahnoutAPrelozit'));
  });
});

describe('download and translate', () => {
  test.each([
    ['not ready', { klic: 'ollama', smery: [], pripraven: false }, true],
    ['missing', null, true],
    ['ready', { klic: 'ollama', smery: [], pripraven: true }, false],
  ])('the hint points at the local model server when it is %s', async (_, ollama, sTipem) => {
    const pohony = [{ klic: 'bergamot', smery: [SMER()] }, ...(ollama ? [ollama] : [])];
    stavMotoru.mockResolvedValue(bezModelu({ pohony }));
    await ukaz();
    const ocekavana = sTipem ? `${t('preklad.stahnoutHint')}\n\n${t('preklad.mistoStahovani')}` : t('preklad.stahnoutHint');
    expect(tlacitko('kx-stahnout')!.title).toBe(ocekavana);
  });

  test('the local model server as the chosen engine needs no download', async () => {
    stavMotoru.mockResolvedValue(bezModelu({ pohon: 'ollama', pohony: [{ klic: 'ollama', smery: [SMER()], pripraven: true }] }));
    await ukaz();
    expect(tlacitko('kx-stahnout')).toBeNull();
    expect(tlacitko('kx-prelozit')).not.toBeNull();
  });

  test('polls every 800 ms until the model is complete, then refreshes the state and translates', async () => {
    vi.useFakeTimers();
    stavMotoru.mockResolvedValueOnce(bezModelu());
    await ukaz();
    stavMotoru.mockResolvedValueOnce(bezModelu({ stahuje: { chyba: null } }));
    stavMotoru.mockResolvedValueOnce(bezModelu({ stahuje: { chyba: null }, stazene: [{ klic: SMER(), uplny: false }] }));
    stavMotoru.mockResolvedValue(stav());
    tlacitko('kx-stahnout')!.click();
    await prekresli();
    expect(prekladStahni).toHaveBeenCalledWith(SMER());
    expect(tlacitko('kx-stahnout')!.textContent).toBe(t('preklad.stahuji'));
    expect(stavMotoru).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(799);
    expect(stavMotoru).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(stavMotoru).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1600);
    await prekresli();
    // two polls while downloading, the third finds it complete, then the kept state is asked again
    expect(stavMotoru).toHaveBeenCalledTimes(5);
    expect(prelozZpravu).toHaveBeenCalledTimes(1);
    expect(document.querySelector('.kx-pohon')).not.toBeNull();
    await vi.advanceTimersByTimeAsync(5000);
    expect(stavMotoru).toHaveBeenCalledTimes(5);
  });

  test.each<[string, () => Promise<unknown>, string]>([
    ['a download error', async () => bezModelu({ stahuje: { chyba: 'disk plný' } }), 'disk plný'],
    ['a failed state request', async () => Promise.reject(new Error('motor spadl')), 'motor spadl'],
    ['no download running and no model', async () => bezModelu({ stahuje: null }), 'preklad.chyba'],
    ['an engine without a translator', async () => ({ kDispozici: false }), 'preklad.chyba'],
  ])('%s ends the polling with an error toast', async (_, odpoved, chyba) => {
    vi.useFakeTimers();
    stavMotoru.mockResolvedValueOnce(bezModelu());
    await ukaz();
    stavMotoru.mockImplementation(odpoved as never);
    tlacitko('kx-stahnout')!.click();
    await prekresli();
    await vi.advanceTimersByTimeAsync(800);
    await prekresli();
    expect(hlasky.viditelne[0]).toMatchObject({ message: chyba.startsWith('preklad.') ? t(chyba as 'preklad.chyba') : chyba, kind: 'error' });
    expect(tlacitko('kx-stahnout')!.textContent).toBe(t('preklad.stahnoutAPrelozit'));
    const volani = stavMotoru.mock.calls.length;
    await vi.advanceTimersByTimeAsync(4000);
    expect(stavMotoru.mock.calls.length).toBe(volani);
    expect(prelozZpravu).not.toHaveBeenCalled();
  });

  test('a refused download request shows its error and polls nothing', async () => {
    vi.useFakeTimers();
    stavMotoru.mockResolvedValue(bezModelu());
    prekladStahni.mockRejectedValue(new Error('Překlad tahle verze nemá.'));
    await ukaz();
    tlacitko('kx-stahnout')!.click();
    await prekresli();
    expect(hlasky.viditelne[0]).toMatchObject({ message: 'Překlad tahle verze nemá.', kind: 'error' });
    expect(tlacitko('kx-stahnout')!.disabled).toBe(false);
    await vi.advanceTimersByTimeAsync(4000);
    expect(stavMotoru).toHaveBeenCalledTimes(1);
  });

  test('closing the message stops the polling', async () => {
    vi.useFakeTimers();
    stavMotoru.mockResolvedValueOnce(bezModelu());
    await ukaz();
    stavMotoru.mockResolvedValue(bezModelu({ stahuje: { chyba: null } }));
    tlacitko('kx-stahnout')!.click();
    await prekresli();
    await vi.advanceTimersByTimeAsync(800);
    unmount(komponenty.pop()!);
    const volani = stavMotoru.mock.calls.length;
    await vi.advanceTimersByTimeAsync(4000);
    expect(stavMotoru.mock.calls.length).toBe(volani);
  });
});
