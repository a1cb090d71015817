import { describe, it, expect, vi, afterEach } from 'vitest';
import { mount, unmount, flushSync } from 'svelte';
import Nabidka from './Nabidka.svelte';

let k: Record<string, unknown> | null = null;
afterEach(() => {
  if (k) unmount(k);
  k = null;
  document.body.innerHTML = '';
  vi.useRealTimers();
});

const najed = (el: Element, x = 50, y = 50) => {
  el.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: x, clientY: y }));
  el.dispatchEvent(new MouseEvent('mouseenter', { clientX: x, clientY: y }));
  flushSync();
};

describe('floating menu', () => {
  it('a panel row opens its panel after resting 320 ms; another row closes it', () => {
    vi.useFakeTimers();
    const panel = vi.fn();
    const onPanelClose = vi.fn();
    const akce = vi.fn();
    const onClose = vi.fn();
    k = mount(Nabidka, {
      target: document.body,
      props: {
        x: 10, y: 10, onClose, onPanelClose,
        items: [{ id: 'p', label: 'Přesunout', panel }, { oddelovac: true }, { id: 'a', label: 'Smazat', action: akce, danger: true }],
      },
    });
    flushSync();
    const [radekPanelu, radekAkce] = document.querySelectorAll<HTMLButtonElement>('.kx-nabidka .radek');
    najed(radekPanelu, 40, 30);
    vi.advanceTimersByTime(319);
    expect(panel).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(panel).toHaveBeenCalledWith(28, 20);
    expect(onClose).not.toHaveBeenCalled();
    najed(radekAkce);
    expect(onPanelClose).toHaveBeenCalledTimes(1);
    radekAkce.click();
    expect([akce.mock.calls.length, onClose.mock.calls.length]).toEqual([1, 1]);
  });

  it('disabled rows do nothing; a separator is a line', () => {
    const akce = vi.fn();
    k = mount(Nabidka, {
      target: document.body,
      props: { x: 0, y: 0, onClose: () => {}, items: [{ id: 'x', label: 'X', action: akce, zakazano: true }, { oddelovac: true }] },
    });
    flushSync();
    const radek = document.querySelector<HTMLButtonElement>('.kx-nabidka .radek')!;
    expect(radek.disabled).toBe(true);
    radek.click();
    expect(akce).not.toHaveBeenCalled();
    expect(document.querySelector('.kx-nabidka [role="separator"]')).not.toBeNull();
  });
});
