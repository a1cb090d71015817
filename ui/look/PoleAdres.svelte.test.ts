import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import PoleAdres from './PoleAdres.svelte';
import { kontextStranky, zapujckyStranky } from '../tests/zapujcky';
import type { Kontakt } from '../core/kontakty';

const skladKontaktu = zapujckyStranky.kontakty;

// The field wired to the page's contact list: typing, the keys and the pointer over suggestions.

const clen = (jmeno: string, email: string, skupiny: string[] = []): Kontakt => ({
  jmeno,
  prijmeni: '',
  udaje: [{ druh: 'email', stitek: 'jiny', hodnota: email }],
  skupiny,
});

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
  skladKontaktu.seznam = [];
});

function pole(pocatek = '') {
  vi.spyOn(skladKontaktu, 'obnovKontakty').mockResolvedValue();
  skladKontaktu.seznam = [clen('Jana', 'jana@x.cz', ['Rodina']), clen('Petr', 'petr@x.cz', ['Rodina']), clen('Eva', 'eva@x.cz', ['Rodina'])];
  const stav = $state({ value: pocatek });
  komponenta = mount(PoleAdres, {
    target: document.body,
    context: kontextStranky(),
    props: {
      get value() {
        return stav.value;
      },
      set value(v: string) {
        stav.value = v;
      },
    },
  });
  flushSync();
  const vstup = document.querySelector('input')!;
  vstup.focus();
  const napis = (text: string) => {
    vstup.value = text;
    vstup.dispatchEvent(new Event('input', { bubbles: true }));
    flushSync();
  };
  const klavesa = (key: string) => {
    const e = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
    vstup.dispatchEvent(e);
    flushSync();
    return e.defaultPrevented;
  };
  const polozky = () => [...document.querySelectorAll('[role="option"]')].map((li) => `${li.getAttribute('aria-selected') === 'true' ? '>' : ''}${li.textContent!.trim()}`);
  return { stav, vstup, napis, klavesa, polozky };
}

describe('the recipient field', () => {
  it('suggests groups first, moves the highlight with wrap-around and takes it with Enter', () => {
    const { stav, napis, klavesa, polozky } = pole();
    napis('a@y.cz, a');
    expect(polozky()).toEqual(['>Group Rodina (3 addresses)', 'Jana <jana@x.cz>', 'Eva <eva@x.cz>']);
    klavesa('ArrowUp');
    klavesa('ArrowDown');
    klavesa('ArrowDown');
    expect(polozky()[1]).toBe('>Jana <jana@x.cz>');
    expect(klavesa('Enter')).toBe(true);
    expect(stav.value).toBe('a@y.cz, Jana <jana@x.cz>, ');
    expect(polozky()).toEqual([]);
  });

  it('a group with one member already typed adds the other two once each', () => {
    const { stav, napis, klavesa } = pole();
    napis('petr@X.cz, rod');
    klavesa('Enter');
    expect(stav.value).toBe('petr@X.cz, Jana <jana@x.cz>, Eva <eva@x.cz>, ');
  });

  it('a press on a suggestion takes it without taking the focus from the field', () => {
    const { stav, napis, polozky } = pole();
    napis('ev');
    const li = document.querySelectorAll('[role="option"]')[0];
    const stisk = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    li.dispatchEvent(stisk);
    flushSync();
    expect(stisk.defaultPrevented).toBe(true);
    expect(stav.value).toBe('Eva <eva@x.cz>, ');
    expect(polozky()).toEqual([]);
  });

  it('keys pass through when no suggestion is shown', () => {
    const { napis, klavesa } = pole();
    napis('nikdo');
    expect(klavesa('Enter')).toBe(false);
  });
});
