import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import Nastaveni from './Nastaveni.svelte';
import { klientMotoru } from '../core/klient_motoru';
import { nastavVolbuJazyka } from '../look/texty';
import { kontextNastaveni } from '../tests/zapujcky';

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
  nastavVolbuJazyka('system');
});

describe('the settings dialog', () => {
  it.each([
    ['en', 'Settings'],
    ['de', 'Einstellungen'],
    ['cs', 'Nastavení'],
  ] as const)('is named in the interface language (%s)', async (jazyk, nazev) => {
    nastavVolbuJazyka(jazyk);
    vi.spyOn(klientMotoru, 'settings').mockResolvedValue({});
    vi.spyOn(klientMotoru, 'blocklist').mockResolvedValue([]);
    vi.spyOn(klientMotoru, 'accounts').mockResolvedValue([]);
    komponenta = mount(Nastaveni, {
      target: document.body,
      context: kontextNastaveni(),
      props: { accounts: [], onClose: vi.fn(), onSelect: vi.fn(), onAdd: vi.fn(), onUpdate: vi.fn(), onReorder: vi.fn(), onRemove: vi.fn() },
    });
    flushSync();
    // a language's texts arrive a moment after it is chosen
    await vi.waitFor(() => expect(document.querySelector('[role="dialog"]')!.getAttribute('aria-label')).toBe(nazev));
  });
});
