import { describe, it, expect, vi, afterEach } from 'vitest';
import { mount, unmount, flushSync } from 'svelte';
import { vlozMost, nastavUA, UA_LINUX } from '../tests/most_dvojnik';
import { klientMotoru } from '../core/klient_motoru';
import type { Slozka } from '../core/klient/typy';
import type { OhlaseniZOkna } from '../core/udalosti_oken';
import { volby } from '../core/volby.svelte';
import { OHLASENI_Z_OKNA } from '../core/udalosti_oken';
import { predejHlavnimuOknu } from '../core/predani_oknu';
import { AkceOknaZpravy, type KlientOkna } from './akce_okna_zpravy';
import OknoZpravy from './OknoZpravy.svelte';
import { seznamy } from '../core/klient/seznamy';
import { t } from '../look/texty';
import { kratkyCas } from '../look/casy_odlozeni';
import { ChybaMotoru } from '../core/spojeni_motoru';
import { detail, radek, slozka, ucet } from '../tests/odpovedi_motoru';
import { kontextStranky } from '../tests/zapujcky';

vi.mock('../core/spojeni_motoru', async (puvodni) => ({
  ...(await puvodni<typeof import('../core/spojeni_motoru')>()),
  pripravSpojeni: async () => {},
  pockejNaMotor: async () => true,
}));

let k: Record<string, unknown> | null = null;
afterEach(() => {
  if (k) unmount(k);
  k = null;
  document.body.innerHTML = '';
  delete window.__KORVELIN__;
  vi.restoreAllMocks();
  volby.seenDelaySeconds.hodnota = 2;
});

const SLOZKY: Slozka[] = [slozka('INBOX'), slozka('Archiv')];

function klient(z: Partial<KlientOkna> = {}): KlientOkna {
  return {
    setSeen: vi.fn(async () => ({})),
    moveMany: vi.fn(async () => ({})),
    copyMany: vi.fn(async () => ({})),
    del: vi.fn(async () => ({})),
    snooze: vi.fn(async () => ({ count: 1 })),
    setLabel: vi.fn(async () => ({})),
    ...z,
  };
}

function akce(kl: KlientOkna, predej = vi.fn(async (_o: OhlaseniZOkna) => true as unknown)) {
  const hlaska = vi.fn();
  const a = new AkceOknaZpravy('a1', 'INBOX', 42, { klient: kl, predej, hlaska, slozky: () => SLOZKY, nazevStitku: (x) => ({ prace: 'Práce' })[x] });
  return { a, predej, hlaska };
}

describe('a standalone message window', () => {
  it('loads without peek, so it is marked seen even when the main view waits for an opening', async () => {
    nastavUA(UA_LINUX);
    vlozMost({});
    volby.seenDelaySeconds.hodnota = -1;
    vi.spyOn(klientMotoru, 'labels').mockResolvedValue([]);
    vi.spyOn(klientMotoru, 'accounts').mockResolvedValue([]);
    const zprava = vi.spyOn(klientMotoru, 'message').mockResolvedValue(detail({ uid: 42, subject: 'Faktura' }));
    k = mount(OknoZpravy, { target: document.body, context: kontextStranky(), props: { account: 'a1', folder: 'INBOX', uid: 42, standalone: true } });
    await vi.waitFor(() => expect(document.querySelector('.kx-okno-zpravy')?.getAttribute('data-stav')).toBe('hotovo'));
    expect(zprava).toHaveBeenCalledTimes(1);
    expect(zprava.mock.calls[0].slice(0, 3)).toEqual(['a1', 'INBOX', 42]);
    expect(zprava.mock.calls[0][3]).toBeFalsy();
    expect(document.title).toBe('Faktura');
  });

  it('moves itself to a message chosen in the conversation strip, with its actions following', async () => {
    nastavUA(UA_LINUX);
    vlozMost({});
    vi.spyOn(klientMotoru, 'labels').mockResolvedValue([]);
    vi.spyOn(klientMotoru, 'accounts').mockResolvedValue([]);
    const zprava = vi.spyOn(klientMotoru, 'message').mockImplementation(async (_a, folder, uid) => detail({ uid, folder, subject: `z${uid}` }));
    vi.spyOn(seznamy, 'thread').mockResolvedValue({
      messages: [
        radek(42, { from: 'a@x.test', date: Date.UTC(2026, 0, 1, 8), seen: true }),
        radek(50, { folder: 'Sent', from: 'me@x.test', date: Date.UTC(2026, 0, 2, 8), seen: true }),
      ],
    });
    k = mount(OknoZpravy, { target: document.body, context: kontextStranky(), props: { account: 'a1', folder: 'INBOX', uid: 42, standalone: true } });
    await vi.waitFor(() => expect(document.querySelector('.kx-konv-dalsi')).not.toBeNull());
    document.querySelector<HTMLButtonElement>('.kx-konv-dalsi')!.click();
    await vi.waitFor(() => expect(document.title).toBe('z50'));
    expect(zprava.mock.calls.at(-1)!.slice(0, 3)).toEqual(['a1', 'Sent', 50]);
    const okno = document.querySelector('.kx-okno-zpravy')!;
    expect([okno.getAttribute('data-folder'), okno.getAttribute('data-uid')]).toEqual(['Sent', '50']);
  });

  it('writes a reply in the compose form as the account the message was sent to, then hands "sent" back and closes', async () => {
    nastavUA(UA_LINUX);
    const most = vlozMost({ 'plugin:window|close': () => null }, 'msg-42-1');
    vi.spyOn(klientMotoru, 'labels').mockResolvedValue([]);
    vi.spyOn(klientMotoru, 'accounts').mockResolvedValue([
      ucet({ id: 'a1', user: 'me@home.test', signature: 'Home' }),
      ucet({ id: 'a2', user: 'me@work.test', signature: 'Work desk' }),
    ]);
    vi.spyOn(klientMotoru, 'message').mockResolvedValue(detail({
      uid: 42, subject: 'Faktura', from: 'Ann <ann@a.test>', fromAddress: 'ann@a.test', to: 'me@work.test',
      text: 'Pay it.', messageId: '<m@a.test>',
    }));
    const send = vi.spyOn(klientMotoru, 'send').mockResolvedValue({ queued: false, obrazkyOdkazem: 0 });
    k = mount(OknoZpravy, { target: document.body, context: kontextStranky(), props: { account: 'a1', folder: 'INBOX', uid: 42, standalone: true } });
    await vi.waitFor(() => expect(document.querySelector('.kx-odpovedet')).not.toBeNull());
    document.querySelector<HTMLButtonElement>('.kx-odpovedet')!.click();
    // the compose form's code loads on first use
    await vi.waitFor(() => expect(document.querySelector('[data-psani] [data-akce="send"]')).not.toBeNull(), { timeout: 10_000 });
    flushSync();
    expect(document.querySelector<HTMLSelectElement>('[data-psani] select[title="From"]')?.value).toBe('a2');
    document.querySelector<HTMLButtonElement>('[data-psani] [data-akce="send"]')!.click();
    await vi.waitFor(() => expect(send).toHaveBeenCalledTimes(1));
    expect(send.mock.calls[0][0]).toBe('a2');
    expect(send.mock.calls[0][1]).toMatchObject({ to: 'ann@a.test', inReplyTo: '<m@a.test>' });
    expect(JSON.stringify(send.mock.calls[0][1])).toContain('Work desk');
    await vi.waitFor(() => expect(most.most.emit).toHaveBeenCalledWith(OHLASENI_Z_OKNA, { hlasky: [{ text: 'Your message has been sent.' }] }));
    await vi.waitFor(() => expect(most.invoke.mock.calls.map((c) => c[0])).toContain('plugin:window|close'));
  });

  it('shows a failed load as its error text', async () => {
    vi.spyOn(klientMotoru, 'message').mockRejectedValue(new Error('zpráva už neexistuje'));
    k = mount(OknoZpravy, { target: document.body, context: kontextStranky(), props: { account: 'a1', folder: 'INBOX', uid: 42, onClose: () => {} } });
    await vi.waitFor(() => expect(document.querySelector('[role=alert]')?.textContent).toContain('zpráva už neexistuje'));
    flushSync();
  });

  it('hands a move back to the main window as "moved (1)" and closes', async () => {
    nastavUA(UA_LINUX);
    const most = vlozMost({ 'plugin:window|close': () => null }, 'msg-42-1');
    const { a } = akce(klient(), vi.fn((o: OhlaseniZOkna) => predejHlavnimuOknu(o) as Promise<unknown>));
    await expect(a.presun('Archiv')).resolves.toBe(true);
    expect(most.most.emit).toHaveBeenCalledWith(OHLASENI_Z_OKNA, { hlasky: [{ text: 'Moved to Archiv (1)' }] });
    expect(most.invoke.mock.calls.map((c) => c.slice(0, 2))).toEqual([['plugin:window|close', { label: 'msg-42-1' }]]);
  });

  it('hands back the stripped labels with their undo data and the rule suggestion', async () => {
    const vratit = [{ uid: 9, klice: ['prace'] }];
    const kl = klient({ moveMany: vi.fn(async () => ({ stitky: { klice: ['prace'], vratit }, suggest: { od: 'x@example.com' } })) });
    const { a, predej } = akce(kl);
    await a.presun('Archiv');
    const o = predej.mock.calls[0][0];
    expect(o.hlasky).toHaveLength(1);
    expect(o.hlasky[0].text).toContain('Práce');
    expect(o.hlasky[0].vratit).toEqual([{ account: 'a1', folder: 'Archiv', polozky: vratit }]);
    expect(o.navrh).toEqual({ od: 'x@example.com', account: 'a1' });
  });

  it.each([
    ['a failed move', (a: AkceOknaZpravy) => a.presun('Archiv'), { moveMany: vi.fn(async () => Promise.reject(new Error('server spadl'))) }],
    ['a failed delete', (a: AkceOknaZpravy) => a.smaz(), { del: vi.fn(async () => Promise.reject(new Error('server spadl'))) }],
    ['a snooze the engine counted nothing for', (a: AkceOknaZpravy) => a.odloz(new Date(2030, 0, 1)), { snooze: vi.fn(async () => ({ count: 0 })) }],
  ])('%s keeps the window open', async (_n, udelej, z) => {
    const { a, predej } = akce(klient(z as Partial<KlientOkna>));
    await expect(udelej(a)).resolves.toBe(false);
    expect(predej).not.toHaveBeenCalled();
  });

  it.each([
    ['a move', (a: AkceOknaZpravy) => a.presun('Archiv'), 'moveMany', 'move.refused'],
    ['a copy', (a: AkceOknaZpravy) => a.kopiruj('Archiv'), 'copyMany', 'move.copyRefused'],
    ['a delete', (a: AkceOknaZpravy) => a.smaz(), 'del', 'move.deleteRefused'],
  ] as const)("%s the mail server refused is told in the user's language", async (_n, udelej, clen, klic) => {
    const odmitnuti = new ChybaMotoru('server odmítl požadavek: [CANNOT] read-only', { error: 'server odmítl požadavek: [CANNOT] read-only', kod: 'serverOdmitl' }, 409);
    const { a, hlaska } = akce(klient({ [clen]: vi.fn(async () => Promise.reject(odmitnuti)) }));
    await udelej(a);
    expect(hlaska).toHaveBeenCalledWith(t(klic), 'error');
  });

  it.each([
    ['the label is put on before the snooze', async (): Promise<string | null> => 'kx_snoozed', [['a1', 'INBOX', [42], 'kx_snoozed', true]]],
    ['without a label it snoozes all the same', async (): Promise<string | null> => null, []],
    ['a label that cannot be had is no obstacle', async (): Promise<string | null> => Promise.reject(new Error('štítky nejdou')), []],
  ] as const)('snooze: %s, and the main window hears the short time', async (_n, stitekOdlozeni, stitky) => {
    const kl = klient();
    const predej = vi.fn(async (_o: OhlaseniZOkna) => true as unknown);
    const a = new AkceOknaZpravy('a1', 'INBOX', 42, { klient: kl, predej, hlaska: vi.fn(), slozky: () => SLOZKY, nazevStitku: () => undefined, stitekOdlozeni });
    const kdy = new Date(2030, 0, 1, 8, 0);
    await expect(a.odloz(kdy)).resolves.toBe(true);
    expect(vi.mocked(kl.setLabel).mock.calls).toEqual(stitky);
    expect(kl.snooze).toHaveBeenCalledWith('a1', 'INBOX', [42], kdy.getTime());
    expect(predej.mock.calls[0][0].hlasky[0].text).toBe(t('snooze.done', { when: kratkyCas(kdy), n: 1 }));
  });

  it('a copy stays in the window; a delete hands back an empty list', async () => {
    const { a, predej, hlaska } = akce(klient());
    await a.kopiruj('Archiv');
    expect(predej).not.toHaveBeenCalled();
    expect(hlaska).toHaveBeenCalledWith('Copied to Archiv (1)', 'success');
    await a.smaz();
    expect(predej).toHaveBeenCalledWith({ hlasky: [] });
  });

  it('shows the notices here when the window cannot hand them over', async () => {
    const ukaz = vi.fn();
    await expect(predejHlavnimuOknu({ hlasky: [{ text: 'A' }, { text: 'B' }] }, { veShellu: () => false, ukaz })).resolves.toBe(false);
    expect(ukaz.mock.calls.map((c) => c[0].text)).toEqual(['A', 'B']);
    ukaz.mockClear();
    const zavri = vi.fn(async () => Promise.reject(new Error('nejde')));
    await predejHlavnimuOknu({ hlasky: [{ text: 'C' }] }, { veShellu: () => true, vysli: async () => {}, zavri, ukaz });
    expect(ukaz).toHaveBeenCalledTimes(1);
  });
});
