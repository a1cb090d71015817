import { afterEach, describe, expect, it } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import VyberBarvy from './VyberBarvy.svelte';

// The picker's keys and typed codes change the bound value; outside values move its sliders.

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

function vyber(pocatek: string) {
  const stav = $state({ barva: pocatek });
  komponenta = mount(VyberBarvy, {
    target: document.body,
    props: {
      get barva() {
        return stav.barva;
      },
      set barva(b: string) {
        stav.barva = b;
      },
      automaticka: 2,
      popisek: 'Práce',
    },
  });
  flushSync();
  return stav;
}

const klavesa = (prvek: Element, key: string, shiftKey = false) => {
  prvek.dispatchEvent(new KeyboardEvent('keydown', { key, shiftKey, bubbles: true }));
  flushSync();
};
const odstiny = () => document.querySelector('[role=slider][aria-orientation=vertical]')!;
const kod = () => document.querySelector<HTMLInputElement>('input.kod')!;

function napis(text: string) {
  const k = kod();
  k.dispatchEvent(new FocusEvent('focus'));
  k.value = text;
  k.dispatchEvent(new Event('input', { bubbles: true }));
  flushSync();
}

describe('colour picker', () => {
  it('ArrowUp on the hue bar at 0 wraps to 359', () => {
    const stav = vyber('#ff0000');
    expect(odstiny().getAttribute('aria-valuenow')).toBe('0');
    klavesa(odstiny(), 'ArrowUp');
    expect(odstiny().getAttribute('aria-valuenow')).toBe('359');
    expect(stav.barva).toBe('#ff0004');
  });

  it.each([
    ['abc', '#aabbcc'],
    ['#ABCDEF', '#abcdef'],
    ['#12', 'p:5'],
  ])('typing %s gives %s', (text, barva) => {
    const stav = vyber('p:5');
    napis(text);
    expect(stav.barva).toBe(barva);
  });

  it('palette and automatic buttons set their values and mark the choice', () => {
    const stav = vyber('#123456');
    document.querySelector<HTMLButtonElement>('[data-paleta="7"]')!.click();
    flushSync();
    expect(stav.barva).toBe('p:7');
    expect(document.querySelector('[data-paleta="7"]')!.getAttribute('aria-pressed')).toBe('true');
    document.querySelector<HTMLButtonElement>('[data-akce=auto]')!.click();
    flushSync();
    expect(stav.barva).toBe('');
    expect(kod().value).toBe('#e86776');
  });

  it('a value set from outside moves the sliders; arrows on the spectrum change saturation', () => {
    const stav = vyber('');
    stav.barva = '#00ff00';
    flushSync();
    expect(odstiny().getAttribute('aria-valuenow')).toBe('120');
    const spektrum = document.querySelector('[role=slider]:not([aria-orientation])')!;
    klavesa(spektrum, 'ArrowLeft', true);
    expect(spektrum.getAttribute('aria-valuenow')).toBe('90');
    expect(stav.barva).toBe('#19ff19');
  });
});
