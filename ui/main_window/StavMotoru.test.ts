// @vitest-environment jsdom
import { describe, it, expect, vi, afterEach } from 'vitest';
import { mount, unmount, flushSync } from 'svelte';
import StavMotoru from './StavMotoru.svelte';

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

async function ukaz(odpoved: () => Promise<Response>) {
  vi.stubGlobal('fetch', vi.fn(odpoved));
  komponenta = mount(StavMotoru, { target: document.body });
  const p = () => document.getElementById('kx-stav-motoru')!;
  await vi.waitFor(() => {
    flushSync();
    expect(p().dataset.motor).not.toBe('ceka');
  });
  return p();
}

describe('engine state shown to the user', () => {
  it.each([
    ['a healthy engine', async () => new Response('{"ok":true}'), 'pripojeno', 'motor připojen'],
    ['no engine', async () => Promise.reject(new TypeError('Failed to fetch')), 'nedostupny', 'motor neběží'],
    ['a wrong key', async () => new Response('{"error":"neplatný klíč"}', { status: 401 }), 'chyba', 'chyba motoru: neplatný klíč'],
  ])('%s', async (_, odpoved, stav, text) => {
    const p = await ukaz(odpoved);
    expect(p.dataset.motor).toBe(stav);
    expect(p.textContent?.trim()).toBe(text);
  });
});
