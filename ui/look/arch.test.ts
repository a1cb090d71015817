import { describe, it, expect, afterEach } from 'vitest';
import { mount, unmount, flushSync, createRawSnippet } from 'svelte';
import Arch from './Arch.svelte';
import { instalujEscape } from './escape';
import { omezPosun, zapamatujPosun, zapamatovanyPosun } from './poloha_archu';

const pripojene: Record<string, unknown>[] = [];
afterEach(() => {
  while (pripojene.length) unmount(pripojene.pop()!);
  document.body.innerHTML = '';
});
const obsah = (text: string) => createRawSnippet(() => ({ render: () => `<p>${text}</p>` }));

describe('sheets', () => {
  it('two sheets: the second lies above, and Escape closes only the top one', () => {
    instalujEscape();
    const zavreno: string[] = [];
    const a = mount(Arch, { target: document.body, props: { onClose: () => zavreno.push('a'), children: obsah('A') } });
    const b = mount(Arch, { target: document.body, props: { onClose: () => zavreno.push('b'), children: obsah('B') } });
    pripojene.push(a);
    flushSync();
    const [pa, pb] = [...document.querySelectorAll<HTMLElement>('.kx-arch')];
    expect(Number(pb.style.zIndex)).toBeGreaterThan(Number(pa.style.zIndex));
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    expect(zavreno).toEqual(['b']);
    unmount(b);
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    expect(zavreno).toEqual(['b', 'a']);
  });

  it('a press and release on the backdrop closes it; a drag from inside does not', () => {
    const zavreno: number[] = [];
    pripojene.push(mount(Arch, { target: document.body, props: { test: 'x', onClose: () => zavreno.push(1) } }));
    flushSync();
    const pozadi = document.querySelector('.kx-arch-pozadi')!;
    document.querySelector('[data-test="x"]')!.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true }));
    pozadi.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    expect(zavreno).toEqual([]);
    pozadi.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true }));
    pozadi.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    expect(zavreno).toEqual([1]);
  });

  it('a click inside counts after a press inside or when no pointer made it, not as the end of the opening gesture', () => {
    const kliky: number[] = [];
    const tlacitko = createRawSnippet(() => ({ render: () => '<button>x</button>' }));
    pripojene.push(mount(Arch, { target: document.body, props: { test: 'x', onClose: () => {}, children: tlacitko } }));
    flushSync();
    const b = document.querySelector<HTMLButtonElement>('[data-test="x"] button')!;
    b.addEventListener('click', (e) => kliky.push(e.detail));
    // the pointer's click that ended the gesture opening the sheet, then a keyboard's
    b.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 1 }));
    b.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 0 }));
    b.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true }));
    b.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 1 }));
    expect(kliky).toEqual([0, 1]);
  });
});

describe('floating card position', () => {
  it('cannot leave the window and is remembered for the next card', () => {
    const okno = { width: 1000, height: 800 };
    const p = omezPosun({ x: 900, y: -900 }, { width: 300, height: 200 }, okno);
    expect(p).toEqual({ x: 350, y: -300 });
    zapamatujPosun(p);
    expect(zapamatovanyPosun()).toEqual({ x: 350, y: -300 });
    expect(omezPosun(zapamatovanyPosun()!, { width: 500, height: 700 }, okno)).toEqual({ x: 250, y: -50 });
  });
});
