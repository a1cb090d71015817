import { describe, it, expect, vi, afterEach, beforeEach } from 'vitest';
import { instalujTitulek } from './titulek';

let odinstaluj: () => void;
beforeEach(() => {
  vi.useFakeTimers();
  document.body.innerHTML = `
    <button id="ikona" aria-label="Smazat"><svg></svg></button>
    <button id="text" aria-label="Odeslat">Odeslat</button>
    <span id="titulek" data-titulek="  Připnout  " title="jiný"></span>`;
  odinstaluj = instalujTitulek();
});
afterEach(() => {
  odinstaluj();
  vi.useRealTimers();
});

function ukazatel(typ: string, cil: Element, init: { x?: number; y?: number; pointerType?: string; isPrimary?: boolean; id?: number } = {}) {
  const e = new MouseEvent(typ, { bubbles: true, cancelable: true, clientX: init.x ?? 10, clientY: init.y ?? 10 });
  Object.assign(e, { pointerType: init.pointerType ?? 'touch', isPrimary: init.isPrimary ?? true, pointerId: init.id ?? 1 });
  cil.dispatchEvent(e);
}
const bublina = () => document.querySelector('.kx-titulek[role="tooltip"]');

describe('long-press tooltip', () => {
  it('a 600 ms press on an icon button shows its label and swallows the following click', () => {
    const tlacitko = document.getElementById('ikona')!;
    const klik = vi.fn();
    tlacitko.addEventListener('click', klik);
    ukazatel('pointerdown', tlacitko);
    vi.advanceTimersByTime(600);
    expect(bublina()?.textContent).toBe('Smazat');
    ukazatel('pointerup', tlacitko);
    tlacitko.click();
    expect(klik).not.toHaveBeenCalled();
    tlacitko.click();
    expect(klik).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(2500);
    expect(bublina()).toBeNull();
  });

  it.each([
    ['a press that moves 10 px', 'ikona', () => ukazatel('pointermove', document.getElementById('ikona')!, { x: 20 })],
    ['a mouse', 'ikona', null],
    ['a button with visible text', 'text', null],
  ])('%s shows nothing', (_, id, mezi) => {
    const cil = document.getElementById(id)!;
    ukazatel('pointerdown', cil, { pointerType: _ === 'a mouse' ? 'mouse' : 'touch' });
    mezi?.();
    vi.advanceTimersByTime(600);
    expect(bublina()).toBeNull();
  });

  it('data-titulek wins, trimmed', () => {
    ukazatel('pointerdown', document.getElementById('titulek')!, { pointerType: 'pen' });
    vi.advanceTimersByTime(500);
    expect(bublina()?.textContent).toBe('Připnout');
  });
});
