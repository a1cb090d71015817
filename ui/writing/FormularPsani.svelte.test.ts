import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';
import FormularPsani from './FormularPsani.svelte';
import { klientMotoru } from '../core/klient_motoru';
import { volby } from '../core/volby.svelte';
import type { Ucet } from '../core/klient/typy';

// The form's own rules about the signature: signing one message and the signature a thread
// already carries. The engine client answers from the test.

const PODPIS = 'Jana Nováková<br>Účetní oddělení, Lumeka s.r.o.';
const UCTY: Ucet[] = [
  { id: 'a1', user: 'jana@lumeka.cz', label: 'Práce', signature: PODPIS, signing: { subject: 'jana@lumeka.cz', enabled: true } },
  { id: 'a2', user: 'jana@doma.cz', label: 'Doma' },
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
  komponenta = mount(FormularPsani, { target: document.body, props: { account: 'a1', signature: PODPIS, to: 'petr@x.cz', onClose, ...props } });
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
