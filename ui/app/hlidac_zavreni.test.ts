import { afterEach, describe, expect, it, vi } from 'vitest';
import { HlidacZavreni, oknoVShellu, otazka } from './hlidac_zavreni';
import { UDALOST_ZAVRENI } from '../core/udalosti_oken';
import { vlozMost } from '../tests/most_dvojnik';

afterEach(() => {
  vi.useRealTimers();
  delete (window as { __KORVELIN__?: unknown }).__KORVELIN__;
});

function shell(okna = ['main']) {
  const znicena: string[] = [];
  const most = vlozMost({
    'plugin:window|get_all_windows': () => okna,
    'plugin:window|destroy': (a) => void znicena.push((a as { label: string }).label),
    'plugin:window|close': () => null,
  });
  return { most, znicena };
}

function hlidac(o: { rozepsane?: number; odesilane?: () => Promise<{ zastaveno?: unknown }[]>; potvrd?: boolean }) {
  const potvrd = vi.fn(async () => o.potvrd ?? true);
  const h = new HlidacZavreni({
    okno: oknoVShellu,
    kolikSeZtrati: () => o.rozepsane ?? 0,
    odesilane: o.odesilane ?? (async () => []),
    potvrd,
    log: () => {},
  });
  return { h, potvrd };
}

// The close request as the shell delivers it; resolves once the page's handler has finished.
async function zavirani(most: ReturnType<typeof vlozMost>) {
  most.posli(UDALOST_ZAVRENI, null);
  await vi.waitFor(() => expect(most.invoke).toHaveBeenCalled());
}

describe('close guard of the main window', () => {
  it('nothing pending: the window closes at the first request without a dialog', async () => {
    const { most, znicena } = shell();
    const { h, potvrd } = hlidac({});
    await h.spust();
    await zavirani(most);
    await vi.waitFor(() => expect(znicena).toEqual(['main']));
    expect(potvrd).not.toHaveBeenCalled();
  });

  it('one compose window and two unsent items: one dangerous dialog; yes closes the compose window first', async () => {
    const { most, znicena } = shell(['main', 'compose-1', 'msg-2']);
    const { h, potvrd } = hlidac({ odesilane: async () => [{ id: 1 }, { id: 2 }, { id: 3, zastaveno: true }] });
    await h.spust();
    await zavirani(most);
    await vi.waitFor(() => expect(znicena).toEqual(['compose-1', 'main']));
    expect(potvrd).toHaveBeenCalledOnce();
    const [text, volby] = potvrd.mock.calls[0] as unknown as [string, { danger: boolean; okLabel: string }];
    expect(text).toContain('separate windows (1)');
    expect(text).toContain('in the Outbox for a connection (2)');
    expect(volby).toMatchObject({ danger: true, okLabel: 'Close anyway' });
  });

  it('cancel keeps the window open', async () => {
    const { most, znicena } = shell();
    const { h, potvrd } = hlidac({ rozepsane: 1, potvrd: false });
    await h.spust();
    await zavirani(most);
    await vi.waitFor(() => expect(potvrd).toHaveBeenCalledOnce());
    expect(znicena).toEqual([]);
  });

  it('with the engine stopped the guard decides after 2 s, counting no outbox', async () => {
    vi.useFakeTimers();
    const { most, znicena } = shell();
    const { h, potvrd } = hlidac({ odesilane: () => new Promise(() => {}) });
    await h.spust();
    most.posli(UDALOST_ZAVRENI, null);
    await vi.advanceTimersByTimeAsync(1999);
    expect(znicena).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(znicena).toEqual(['main']);
    expect(potvrd).not.toHaveBeenCalled();
  });

  it('a failure of its own closes without asking', async () => {
    const { most, znicena } = shell();
    const { h, potvrd } = hlidac({});
    (h as unknown as { d: { kolikSeZtrati: () => number } }).d.kolikSeZtrati = () => {
      throw new Error('registry broken');
    };
    await h.spust();
    await zavirani(most);
    await vi.waitFor(() => expect(znicena).toEqual(['main']));
    expect(potvrd).not.toHaveBeenCalled();
  });

  it('stopped before its listener existed, it removes it as soon as it does', async () => {
    const { most } = shell();
    const { h } = hlidac({});
    const bezi = h.spust();
    h.zastav();
    await bezi;
    expect(most.pocetPosluchacu(UDALOST_ZAVRENI)).toBe(0);
  });

  it.each([
    [{ rozepsane: 0, okna: 0, odesilane: 2 }, false],
    [{ rozepsane: 1, okna: 0, odesilane: 0 }, true],
  ])('the outbox alone is not dangerous: %j', (pocty, danger) => {
    expect(otazka(pocty)!.danger).toBe(danger);
  });
});
