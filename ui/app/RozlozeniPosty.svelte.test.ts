// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../core/klient_motoru', () => {
  const clenove: Record<string, unknown> = {};
  return { klientMotoru: new Proxy(clenove, { get: (o, k: string) => (o[k] ??= vi.fn(async () => null)) }) };
});

import { flushSync, mount, tick, unmount } from 'svelte';
import { t } from '../look/texty';
import { volby } from '../core/volby.svelte';
import { klientMotoru } from '../core/klient_motoru';
import { nahradStitky } from '../core/stitky.svelte';
import type { KlientPlochy } from './plocha.svelte';
import { Plocha } from './plocha.svelte';
import { OvladacSeznamu } from '../mail/ovladac_seznamu.svelte';
import { VelikostiPanelu } from './velikosti_panelu.svelte';
import type { Sirka } from '../core/rozvrzeni';
import RozlozeniPosty from './RozlozeniPosty.svelte';
import { kontextStranky } from '../tests/zapujcky';

// Folders as the engine lists them (the snooze folder marked `odkladaci`), and its All-mail summary.
const slozka = (path: string, messages: number, odkladaci = false) => ({
  path, name: path, delimiter: '/', specialUse: path === 'INBOX' ? null : null, level: 0, messages, unseen: 0, bytes: null,
  noinferiors: false, noselect: false, subscribed: true, odkladaci,
});
const SLOZKY = [slozka('INBOX', 12), slozka('Sent', 3), slozka('Odložené', 4, true)];
const SOUHRN = {
  unread: 2, today: 1, flagged: 0, byAccount: [{ account: 'a', unread: 2 }],
  byLabel: [{ key: 'faktury', name: 'Faktury', color: '#e11d48', n: 5 }],
};
const FAKTURY = { key: 'faktury', name: 'Faktury', color: '#e11d48', druh: 'tema' };
const ucet = (id: string) => ({ id, user: `${id}@example.cz`, label: id.toUpperCase() });

let komponenta: Record<string, unknown> | null = null;
beforeEach(() => {
  localStorage.clear();
  for (const v of Object.values(volby)) v.nactiZnovu();
  vi.stubGlobal('ResizeObserver', class { observe() {} unobserve() {} disconnect() {} });
  nahradStitky([FAKTURY]);
  vi.mocked(klientMotoru.labels).mockResolvedValue([FAKTURY]);
  vi.stubGlobal('matchMedia', () => ({ matches: false, addEventListener() {}, removeEventListener() {} }));
});
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

function klient(ucty = [ucet('a')], pending: unknown = []) {
  return {
    accounts: vi.fn(async () => ucty),
    folders: vi.fn(async () => SLOZKY),
    slozkyUlozene: vi.fn(async () => []),
    messages: vi.fn(async () => ({ messages: [], total: 0 })),
    unified: vi.fn(async () => ({ messages: [], total: 0, pending })),
    unifiedSummary: vi.fn(async () => SOUHRN),
    unifiedMembers: vi.fn(async () => []),
    watch: vi.fn(async () => ({})),
    indexStatus: vi.fn(async () => ({ syncing: false, bodies: 0, indexed: 0 })),
    scheduled: vi.fn(async () => []),
  } as unknown as KlientPlochy;
}

/** The mail screen on the home page, its account's folders loaded and All mail open. */
async function ukaz(sirka: Sirka, k = klient(), datovky = false) {
  const plocha = new Plocha({ klient: k });
  const posta = plocha.posta;
  await posta.nactiUcty();
  await posta.vyberUcet('a', true);
  await posta.ukazVsechnuPostu();
  await posta.nactiSouhrn();
  posta.domov = true;
  const ovladac = new OvladacSeznamu(plocha, k as never);
  komponenta = mount(RozlozeniPosty, {
    target: document.body,
    context: kontextStranky(),
    props: {
      plocha, ovladac, velikosti: new VelikostiPanelu(), trida: { sirka, nizka: false, dotyk: false, pant: null }, rozvrzeni: 'side', onUklid: () => {}, datovky,
    },
  });
  flushSync();
  await poPrvnimSnimku();
  return { plocha, posta, k };
}

/** The home page mounts once the first frame of the mail screen has been drawn. */
const poPrvnimSnimku = () =>
  new Promise<void>((r) => requestAnimationFrame(() => setTimeout(r))).then(() => flushSync());

const domov = () => document.querySelector('.kx-domov');
const cip = (text: string) => [...document.querySelectorAll<HTMLButtonElement>('.kx-domov .cip')].find((b) => b.textContent?.includes(text));

describe('the home page as the mail screen shows it', () => {
  it('mounts only after the first frame, so the rows beside it are drawn first', async () => {
    const k = klient();
    const plocha = new Plocha({ klient: k });
    await plocha.posta.nactiUcty();
    await plocha.posta.vyberUcet('a', true);
    await plocha.posta.ukazVsechnuPostu();
    komponenta = mount(RozlozeniPosty, {
      target: document.body,
      context: kontextStranky(),
      props: {
        plocha, ovladac: new OvladacSeznamu(plocha, k as never), velikosti: new VelikostiPanelu(), trida: { sirka: 'siroka', nizka: false, dotyk: false, pant: null }, rozvrzeni: 'side', onUklid: () => {},
      },
    });
    flushSync();
    expect(domov()).toBeNull();
    await poPrvnimSnimku();
    expect(domov()).not.toBeNull();
  });

  it('on a narrow screen offers the snoozed chip of the only account, which leaves the home screen for the snooze folder', async () => {
    const { posta, k } = await ukaz('uzka');
    const odlozene = document.querySelector<HTMLButtonElement>('[data-cip="odlozene"]');
    expect(odlozene?.textContent).toContain(t('folders.snoozed'));
    expect(odlozene?.textContent).toContain('4');
    odlozene!.click();
    await tick();
    expect(posta.domov).toBe(false);
    expect(posta.slozka).toBe('Odložené');
    expect(vi.mocked(k.messages).mock.calls.at(-1)?.slice(0, 2)).toEqual(['a', 'Odložené']);
  });

  it.each([
    ['two accounts', 'uzka', [ucet('a'), ucet('b')]],
    ['a wide screen', 'siroka', [ucet('a')]],
  ] as const)('offers no snoozed chip with %s', async (_, sirka, ucty) => {
    await ukaz(sirka, klient([...ucty]));
    expect(domov()).not.toBeNull();
    expect(document.querySelector('[data-cip="odlozene"]')).toBeNull();
  });

  it.each([
    ['narrow: it leaves the home screen', 'uzka', false],
    ['wide: the home page stays in the reading pane', 'siroka', true],
  ] as const)('a label chip filters All mail; %s', async (_, sirka, zustava) => {
    const { posta, k } = await ukaz(sirka);
    cip('Faktury')!.click();
    await tick();
    expect(posta.filtrStitku).toBe('faktury');
    expect(posta.domov).toBe(zustava);
    await vi.waitFor(() => expect(vi.mocked(k.unified).mock.calls.at(-1)?.at(-1)).toBe('faktury'));
  });

  it.each([
    ['while All mail still waits for folders', [{ account: 'a', folder: 'Archiv' }], true],
    ['not once every folder is in', [], false],
  ])('tells that it is catching up %s', async (_, pending, ukazano) => {
    await ukaz('siroka', klient([ucet('a')], pending));
    expect(domov()?.textContent?.includes(t('home.catchingUp'))).toBe(ukazano);
  });
});

describe('the data-box entry of the wide folder pane', () => {
  it('shows under the folders while data boxes are enabled and toggles their area', async () => {
    const { plocha } = await ukaz('siroka', klient(), true);
    const vstup = document.querySelector<HTMLButtonElement>('.kx-panel-slozek .kx-vstup-datovek');
    expect(vstup?.textContent).toContain(t('isds.title'));
    vstup!.click();
    flushSync();
    expect(plocha.oblast).toBe('datovka');
    expect(document.querySelector('.kx-panel-slozek .kx-vstup-datovek')?.getAttribute('aria-pressed')).toBe('true');
    document.querySelector<HTMLButtonElement>('.kx-panel-slozek .kx-vstup-datovek')!.click();
    expect(plocha.oblast).toBe('posta');
  });

  it('is absent while data boxes are disabled', async () => {
    await ukaz('siroka', klient(), false);
    expect(document.querySelector('.kx-panel-slozek')).not.toBeNull();
    expect(document.querySelector('.kx-vstup-datovek')).toBeNull();
  });
});

describe('the middle-width full message', () => {
  it.each([
    ['on while a message shows and the full view is asked for', true, true, '1'],
    ['off while no message shows', false, true, null],
    ['off while not asked for', true, false, null],
  ])('is told to the style sheet as data-cela: %s', async (_, zprava, naCelou, cekam) => {
    const k = klient();
    const plocha = new Plocha({ klient: k });
    plocha.posta.nactaDetail = zprava;
    komponenta = mount(RozlozeniPosty, {
      target: document.body,
      context: kontextStranky(),
      props: {
        plocha, ovladac: new OvladacSeznamu(plocha, k as never), velikosti: new VelikostiPanelu(), trida: { sirka: 'stredni', nizka: false, dotyk: false, pant: null },
        rozvrzeni: 'side', onUklid: () => {}, navigace: { naCelou } as never,
      },
    });
    flushSync();
    expect(document.querySelector('.kx-posta')?.getAttribute('data-cela')).toBe(cekam);
    expect(document.querySelectorAll('.kx-predel[data-druh="stredniList"]').length).toBe(cekam ? 0 : 1);
  });
});
