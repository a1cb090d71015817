// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import Hlavicka from './Hlavicka.svelte';
import type { Oblast } from './plocha.svelte';

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

function ukaz(oblast: Oblast, podpora: boolean) {
  komponenta = mount(Hlavicka, {
    target: document.body,
    props: {
      maUcet: true, oblast, domovAktivni: false, obnovaBezi: false, obnovaZakazana: false, datovky: false, rozvrzeni: 'side',
      dostupne: { psani: true, adresar: true, kalendar: true, datovka: true, podpora: true },
      onCompose: vi.fn(), onRefresh: vi.fn(), onHome: vi.fn(), onToggle: vi.fn(), onLayout: vi.fn(), onHelp: vi.fn(), onSettings: vi.fn(),
      podpora, onPodpora: vi.fn(),
    },
  });
  flushSync();
  return document.querySelector('[data-akce="podpora"] .kx-mince');
}

describe("the header's support coin", () => {
  it.each([
    ['pulses while the support page is not showing', 'posta', true],
    ['pulses over another area too', 'kalendar', true],
    ['rests while the support page shows', 'podpora', false],
  ] as const)('%s', (_, oblast, pulzuje) => {
    expect(ukaz(oblast, true)?.classList.contains('pulse')).toBe(pulzuje);
  });

  it('is absent while the support page is not offered', () => {
    expect(ukaz('posta', false)).toBeNull();
  });
});
