import { describe, it, expect, afterEach } from 'vitest';
import { mount, unmount } from 'svelte';
import Ikona from './Ikona.svelte';
import { IKONY } from './ikony';

let k: Record<string, unknown> | null = null;
afterEach(() => {
  if (k) unmount(k);
  k = null;
  document.body.innerHTML = '';
});

function nakresli(name: string, size?: number) {
  k = mount(Ikona, { target: document.body, props: size === undefined ? { name } : { name, size } });
  return document.body.querySelector('svg')!;
}

describe('icon set', () => {
  it('holds the 83 names', () => {
    expect(Object.keys(IKONY)).toHaveLength(83);
  });

  it('draws on a 24 grid in the current colour, hidden from assistive technology', () => {
    const svg = nakresli('okoSkryt', 14);
    expect([svg.getAttribute('width'), svg.getAttribute('viewBox'), svg.getAttribute('stroke'), svg.getAttribute('stroke-width')]).toEqual(['14', '0 0 24 24', 'currentColor', '1.7']);
    expect([svg.getAttribute('aria-hidden'), svg.getAttribute('focusable')]).toEqual(['true', 'false']);
    // the eye and the stroke across it
    expect(svg.children.length).toBe(IKONY.oko.uzly.length + 1);
    expect(svg.firstElementChild).toBeInstanceOf(SVGElement);
  });

  it('fills the filled drawings; an unknown name draws nothing', () => {
    expect(nakresli('starFilled').firstElementChild!.getAttribute('fill')).toBe('currentColor');
    unmount(k!);
    document.body.innerHTML = '';
    const prazdna = nakresli('neexistuje');
    expect([prazdna.getAttribute('width'), prazdna.children.length]).toEqual(['19', 0]);
  });
});
