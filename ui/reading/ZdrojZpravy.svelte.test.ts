import { afterEach, describe, expect, test, vi } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';
import { t } from '../look/texty';
import ZdrojZpravy from './ZdrojZpravy.svelte';
import { blokHlavicek, velikostZpravy } from './zdroj_zpravy';

const ZDROJ = 'From: a@x.cz\r\nSubject: Ahoj\r\n\r\nTělo zprávy\r\n\r\nDalší odstavec';

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

async function otevri(odpoved: Promise<{ text: string; bajtu: number; useknuto: boolean }>) {
  const kopiruj = vi.fn(async () => true);
  komponenta = mount(ZdrojZpravy, { target: document.body, props: { account: 'a', folder: 'INBOX', uid: 1, onClose: () => {}, nacti: () => odpoved, kopiruj } });
  await odpoved.catch(() => {});
  await tick();
  flushSync();
  return kopiruj;
}
const pre = () => document.querySelector('pre')?.textContent;
const prepni = (v: 'h' | 'v') => {
  const s = document.querySelector('select')!;
  s.value = v;
  s.dispatchEvent(new Event('change', { bubbles: true }));
  flushSync();
};

describe('source view', () => {
  test('headers only by default, and copying takes only the header block', async () => {
    const kopiruj = await otevri(Promise.resolve({ text: ZDROJ, bajtu: 2048, useknuto: true }));
    expect(pre()).toBe('From: a@x.cz\r\nSubject: Ahoj');
    expect(document.body.textContent).not.toContain(t('zdroj.useknuto'));
    document.querySelector<HTMLButtonElement>('.kx-kopirovat')!.click();
    expect(kopiruj).toHaveBeenCalledWith('From: a@x.cz\r\nSubject: Ahoj');
    prepni('v');
    expect(pre()).toBe(ZDROJ);
    expect(document.body.textContent).toContain(t('zdroj.useknuto'));
    expect(document.querySelector('.kx-velikost')?.textContent).toBe('2 kB');
  });

  test('a failed download says why', async () => {
    await otevri(Promise.reject(new Error('spojení spadlo')));
    expect(document.querySelector('.kx-chyba')?.textContent).toBe(t('zdroj.nepovedlo', { error: 'spojení spadlo' }));
  });

  test.each([
    ['LF line ends', 'A: 1\nB: 2\n\ntělo', 'A: 1\nB: 2'],
    ['no empty line: the whole text', 'A: 1\r\nB: 2', 'A: 1\r\nB: 2'],
  ])('header block with %s', (_, zdroj, hlavicky) => {
    expect(blokHlavicek(zdroj)).toBe(hlavicky);
  });

  test.each([
    [1023, '1023 B'],
    [1536, '2 kB'],
    [5 * 1024 * 1024 + 104858, '5.1 MB'],
  ])('size %d is %s', (b, text) => expect(velikostZpravy(b)).toBe(text));
});
