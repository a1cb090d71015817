import { afterEach, describe, expect, test, vi } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';
import PruhKonverzace from './PruhKonverzace.svelte';
import type { SouhrnZpravy } from '../core/klient/typy';

vi.mock('../core/klient/seznamy', () => ({ seznamy: { thread: vi.fn() } }));
import { seznamy } from '../core/klient/seznamy';
import { radek } from '../tests/odpovedi_motoru';

const vlakno = vi.mocked(seznamy.thread);

const zprava = (uid: number, folder: string, from: string, seen = true, date: number = Date.UTC(2026, 2, uid, 9, 30)): SouhrnZpravy =>
  radek(uid, { folder, from, fromAddress: '', date, seen, subject: 'Plán' });

const TRI = [zprava(4, 'INBOX', '"Eva Malá" <eva@x.test>'), zprava(9, 'Sent', 'me@x.test'), zprava(12, 'INBOX', 'Petr <petr@x.test>', false)];

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
  vlakno.mockReset();
});

async function ukaz(props: Record<string, unknown>) {
  const onOpenMessage = vi.fn();
  const p = $state({ account: 'a', folder: 'INBOX', uid: 4, onOpenMessage, ...props });
  komponenta = mount(PruhKonverzace, { target: document.body, props: p });
  await hotovo();
  return { p, onOpenMessage };
}
async function hotovo() {
  for (let i = 0; i < 3; i++) await tick();
  flushSync();
}
const najdi = <T extends HTMLElement = HTMLElement>(s: string) => document.querySelector<T>(s);

describe('the conversation strip', () => {
  test('title, position and both steps; the list numbers the messages, names another folder and marks the shown and unread ones', async () => {
    vlakno.mockResolvedValue({ messages: TRI });
    const { onOpenMessage } = await ukaz({ folder: 'Sent', uid: 9 });
    expect(vlakno).toHaveBeenCalledWith('a', 'Sent', 9);
    expect(najdi('.kx-konv-titul')!.textContent).toContain('Conversation (3)');
    expect(najdi('.kx-konv-poloha')!.textContent).toBe('2/3');

    najdi('.kx-konv-predchozi')!.click();
    expect(onOpenMessage).toHaveBeenLastCalledWith('INBOX', 4);
    najdi('.kx-konv-dalsi')!.click();
    expect(onOpenMessage).toHaveBeenLastCalledWith('INBOX', 12);

    expect(najdi('.kx-konv-seznam')).toBeNull();
    najdi('.kx-konv-titul')!.click();
    flushSync();
    const radky = [...document.querySelectorAll<HTMLButtonElement>('.kx-konv-radek')];
    expect(radky.map((r) => [r.querySelector('.kx-konv-cislo')!.textContent, r.querySelector('.kx-konv-kdo')!.textContent, r.querySelector('.kx-konv-slozka')?.textContent ?? null])).toEqual([
      ['1.', 'Eva Malá', 'Inbox'],
      ['2.', 'me@x.test', null],
      ['3.', 'Petr', 'Inbox'],
    ]);
    expect(radky.map((r) => r.getAttribute('aria-current'))).toEqual([null, 'true', null]);
    expect(radky.map((r) => r.classList.contains('neprectena'))).toEqual([false, false, true]);
    expect(radky[0].querySelector('.kx-konv-kdy')!.textContent).toMatch(/^4 Mar, \d\d:30$/);

    onOpenMessage.mockClear();
    radky[1].click();
    expect(onOpenMessage).not.toHaveBeenCalled();
    radky[2].click();
    expect(onOpenMessage).toHaveBeenCalledWith('INBOX', 12);
  });

  test.each([
    { kde: 'first', uid: 4, predchozi: false, dalsi: true },
    { kde: 'last', uid: 12, predchozi: true, dalsi: false },
  ])('the step beyond the $kde message is disabled', async ({ uid, predchozi, dalsi }) => {
    vlakno.mockResolvedValue({ messages: TRI });
    await ukaz({ uid });
    expect(najdi<HTMLButtonElement>('.kx-konv-predchozi')!.disabled).toBe(!predchozi);
    expect(najdi<HTMLButtonElement>('.kx-konv-dalsi')!.disabled).toBe(!dalsi);
  });

  test.each([
    { co: 'the message alone', odpoved: () => Promise.resolve({ messages: [TRI[0]] }) },
    { co: 'an empty answer', odpoved: () => Promise.resolve({ messages: [] }) },
    { co: 'a failed request', odpoved: () => Promise.reject(new Error('engine down')) },
  ])('$co shows no strip', async ({ odpoved }) => {
    vlakno.mockImplementation(odpoved as never);
    await ukaz({});
    expect(najdi('.kx-konverzace')).toBeNull();
  });

  test('an answer for a message no longer shown is dropped', async () => {
    let prvni!: (v: { messages: SouhrnZpravy[] }) => void;
    let druha!: (v: { messages: SouhrnZpravy[] }) => void;
    vlakno.mockImplementationOnce(() => new Promise((r) => (prvni = r))).mockImplementationOnce(() => new Promise((r) => (druha = r)));
    const { p } = await ukaz({ uid: 4 });
    p.uid = 30;
    await hotovo();
    prvni({ messages: TRI });
    await hotovo();
    expect(najdi('.kx-konverzace')).toBeNull();
    druha({ messages: [zprava(30, 'INBOX', 'A <a@x.test>'), zprava(31, 'INBOX', 'B <b@x.test>')] });
    await hotovo();
    expect(najdi('.kx-konv-poloha')!.textContent).toBe('1/2');
  });
});
