// @vitest-environment jsdom
import { afterEach, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import HlavickaUzka from './HlavickaUzka.svelte';
import { t } from '../look/texty';

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

function ukaz(radky: Record<string, { flagged: boolean; labels: string[] }>, vybrana = 'a|INBOX|7') {
  const posta = {
    vybrana, detail: { from: 'Jana Nová <jana@x.cz>' }, ucty: [{ id: 'a', label: 'A', user: 'a@x.cz' }], vybranyUcet: 'a',
    slozky: [{ path: 'INBOX', name: 'INBOX', delimiter: '/' }], slozka: 'INBOX', vsechnaPosta: false,
    radek: (k: string) => radky[k],
  };
  const ovladani = { znacka: vi.fn(async () => true) };
  komponenta = mount(HlavickaUzka, {
    target: document.body,
    props: { druh: 'zprava', plocha: { posta }, ovladac: { vyber: { keys: new Set() } }, ovladani } as never,
  });
  flushSync();
  return { b: document.body, ovladani };
}

it.each([
  ['no mark', { flagged: false, labels: [] }, 'dulezite'],
  ['important', { flagged: true, labels: [] }, 'hotovo'],
  ['done', { flagged: false, labels: ['$Completed'] }, 'zadna'],
] as const)('the message header mark button on %s sets the next mark', (_, radek, dalsi) => {
  const { b, ovladani } = ukaz({ 'a|INBOX|7': { flagged: radek.flagged, labels: [...radek.labels] } });
  const tlacitko = b.querySelector<HTMLButtonElement>('[data-akce="znacka"]')!;
  expect(tlacitko.title).toBe(t(`znacka.${dalsi}`));
  tlacitko.click();
  expect(ovladani.znacka.mock.calls).toEqual([['a|INBOX|7', dalsi]]);
});

it('a message without a list row has no mark button', () => {
  const { b } = ukaz({});
  expect(b.querySelector('[data-akce="znacka"]')).toBeNull();
  expect(b.querySelector('.titulek')!.textContent).toBe('Jana Nová');
});
