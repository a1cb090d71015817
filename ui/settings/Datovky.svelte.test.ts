import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';
import Datovky from './Datovky.svelte';
import { isds } from '../core/klient/isds';
import { volby } from '../core/volby.svelte';

// The new data message: spelling is checked in its subject and text only while the preference is on.

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
  localStorage.clear();
  volby.kontrolaPravopisu.hodnota = true;
});

async function otevriNovou() {
  vi.spyOn(isds, 'isdsAccounts').mockResolvedValue([{ login: 'jana', label: 'Jana', boxId: 'abc1234' }]);
  vi.spyOn(isds, 'isdsMessages').mockResolvedValue([]);
  komponenta = mount(Datovky, { target: document.body, props: { onClose: () => {}, onSettings: () => {} } });
  await vi.waitFor(() => expect(document.querySelector('.kontrola')).not.toBeNull());
  const nova = [...document.querySelectorAll<HTMLButtonElement>('.kontrola button')].find((b) => b.textContent!.includes('New data message'))!;
  nova.click();
  flushSync();
  const predmet = document.querySelector<HTMLInputElement>('form.nova input[placeholder="Subject"]')!;
  const text = document.querySelector<HTMLTextAreaElement>('form.nova textarea')!;
  return { predmet, text };
}

describe('spelling in a new data message', () => {
  it.each([
    ['on by default', null, 'true'],
    ['off when turned off', false, 'false'],
  ])('%s', async (_, zapnuto, cekam) => {
    if (zapnuto !== null) volby.kontrolaPravopisu.hodnota = zapnuto;
    const { predmet, text } = await otevriNovou();
    expect([predmet.getAttribute('spellcheck'), text.getAttribute('spellcheck')]).toEqual([cekam, cekam]);
  });

  it('follows the preference while the form is open', async () => {
    const { predmet, text } = await otevriNovou();
    volby.kontrolaPravopisu.hodnota = false;
    await tick();
    expect([predmet.getAttribute('spellcheck'), text.getAttribute('spellcheck')]).toEqual(['false', 'false']);
  });
});
