import { describe, it, expect, afterEach } from 'vitest';
import { mount, unmount, flushSync } from 'svelte';
import TlacitkaOkna from './TlacitkaOkna.svelte';

let k: Record<string, unknown> | null = null;
afterEach(() => {
  if (k) unmount(k);
  k = null;
  document.body.innerHTML = '';
});
const fn = () => {};

function tlacitka(props: Record<string, unknown>) {
  k = mount(TlacitkaOkna, { target: document.body, props });
  flushSync();
  return [...document.querySelectorAll('button')].map((b) => `${b.title || b.textContent?.trim()}${b.disabled ? ' (off)' : ''}`);
}

describe('window buttons', () => {
  it.each([
    ['all, detach wins over return', { maximized: false, onToggleMax: fn, onDetach: fn, onReturn: fn, onClose: fn }, ['win.maximize', 'win.detach', 'common.close']],
    ['maximised, return only, busy', { maximized: true, busy: true, onToggleMax: fn, onReturn: fn }, ['win.restore', 'win.backToApp (off)']],
    ['no toggle when maximized is null', { maximized: null, onToggleMax: fn, onClose: fn }, ['common.close']],
  ])('%s', (_, props, cekane) => {
    expect(tlacitka(props)).toEqual(cekane);
  });
});
