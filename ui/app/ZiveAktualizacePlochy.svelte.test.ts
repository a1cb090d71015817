import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import '../look/texty';
import ZiveAktualizacePlochy from './ZiveAktualizacePlochy.svelte';
import { Plocha, type KlientPlochy } from './plocha.svelte';
import { klientMotoru } from '../core/klient_motoru';
import { hlasky } from '../core/hlasky.svelte';

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  hlasky.viditelne = [];
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("the main view's live updates", () => {
  it('load the outbox through the main view, once per occasion (a focus once the start is over), and tell a message sent meanwhile once', async () => {
    vi.useFakeTimers();
    // the engine's outbox: one queued message, sent by the engine before the focus returns
    const odpovedi = [[{ id: 'o1', subject: 'Faktura', kdy: 1 }], []];
    const odesilane = vi.fn(async () => odpovedi.shift() ?? []);
    const primo = vi.spyOn(klientMotoru, 'odesilane').mockResolvedValue([]);
    const plocha = new Plocha({
      klient: { odesilane, uklidAiKolik: vi.fn(async () => ({ kolik: 0 })) } as unknown as KlientPlochy,
      hlaska: (text, druh) => (hlasky.viditelne = [{ id: 1, message: text, kind: druh ?? 'success', duvod: 'akce', ms: 0 }], 1),
    } as ConstructorParameters<typeof Plocha>[0]);
    komponenta = mount(ZiveAktualizacePlochy, { target: document.body, props: { plocha } });
    flushSync();
    await vi.waitFor(() => expect(plocha.odesilane).toHaveLength(1));
    expect(odesilane).toHaveBeenCalledTimes(1);

    // while the start still loads, the shell's raising of the window asks for nothing more
    window.dispatchEvent(new Event('focus'));
    await Promise.resolve();
    expect(odesilane).toHaveBeenCalledTimes(1);

    plocha.startSkoncil = true;
    window.dispatchEvent(new Event('focus'));
    await vi.waitFor(() => expect(plocha.odesilane).toHaveLength(0));
    expect(odesilane).toHaveBeenCalledTimes(2);
    expect(hlasky.viditelne.map((h) => h.message)).toEqual(['Sent at last: Faktura']);
    expect(primo).not.toHaveBeenCalled();
  });
});
