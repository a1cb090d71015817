// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import { t } from '../look/texty';
import DatovkyAOdesilani from './DatovkyAOdesilani.svelte';
import type { PolozkaFronty } from './fronty_odesilani';

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
  vi.useRealTimers();
});

const TED = new Date(2026, 2, 10, 12, 0).getTime();
// a queue item as the engine lists it
const polozka = (id: number, sendAt: number | null, druh = 'planovana'): PolozkaFronty => ({
  id, account: 'a', druh, subject: `Zpráva ${id}`, to: 'petr@firma.cz', sendAt, zastaveno: false, moznaOdeslana: false, chyba: null, pokus: null,
}) as unknown as PolozkaFronty;

function ukaz(druh: 'planovana' | 'odesilana', items: PolozkaFronty[]) {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(TED);
  komponenta = mount(DatovkyAOdesilani, { target: document.body, props: { druh, account: 'a', items, onChanged: vi.fn(), onClose: vi.fn() } });
  flushSync();
  return (id: number) => document.querySelector<HTMLElement>(`li[data-id="${id}"] .kdy`);
}

describe('the sending time of a scheduled message', () => {
  it('a time that has passed shows as overdue instead of the time; one still ahead shows its time', () => {
    const kdy = ukaz('planovana', [polozka(1, TED - 60_000), polozka(2, TED + 3_600_000), polozka(3, TED)]);
    expect(kdy(1)?.textContent).toBe(t('sched.overdue'));
    expect(kdy(1)?.classList.contains('pozde')).toBe(true);
    expect(kdy(3)?.textContent).toBe(t('sched.overdue'));
    expect(kdy(2)?.textContent).not.toBe(t('sched.overdue'));
    expect(kdy(2)?.textContent).toContain('13');
    expect(kdy(2)?.classList.contains('pozde')).toBe(false);
  });

  it('the outbox shows no sending time at all', () => {
    const kdy = ukaz('odesilana', [polozka(4, TED - 60_000, 'odesilana')]);
    expect(document.querySelector('li[data-id="4"]')).not.toBeNull();
    expect(kdy(4)).toBeNull();
  });
});
