import { describe, it, expect, vi, afterEach } from 'vitest';
import { mount, unmount, flushSync } from 'svelte';
import { nastavVolbuJazyka } from '../look/texty';
import { volby } from '../core/volby.svelte';
import { casUdalosti, klicPozdravu } from './domov';
import Domov from './Domov.svelte';

let k: Record<string, unknown> | null = null;
afterEach(() => {
  if (k) unmount(k);
  k = null;
  document.body.innerHTML = '';
  volby.showUpcoming.hodnota = true;
  nastavVolbuJazyka('en');
});

const SOUHRN = { unread: 3, today: 0, flagged: 1, byAccount: [{ account: 'a', unread: 3 }], byLabel: [{ key: 'prace', name: 'Práce', color: '#c33', n: 2 }] };

function domov(props: Record<string, unknown>) {
  k = mount(Domov, { target: document.body, props: { nactiUdalosti: async () => [], ...props } });
  flushSync();
  return document.querySelector('.kx-domov')!;
}

describe('home page', () => {
  it.each([
    ['08:59', 8, 59, 'home.morning'],
    ['09:00', 9, 0, 'home.day'],
    ['17:59', 17, 59, 'home.day'],
    ['18:00', 18, 0, 'home.evening'],
  ])('greets at %s', (_n, h, m, klic) => {
    expect(klicPozdravu(new Date(2026, 11, 17, h, m))).toBe(klic);
  });

  it('shows an all-day event today without a time, a timed one elsewhen with it', () => {
    nastavVolbuJazyka('en');
    const ted = new Date(2026, 11, 17, 10, 0);
    expect(casUdalosti({ start: new Date(2026, 11, 17).getTime(), allDay: true }, ted, 'en')).toBe('Today');
    expect(casUdalosti({ start: new Date(2026, 11, 18, 9, 5).getTime() }, ted, 'en')).toMatch(/18.*09:05$/);
  });

  it('asks for the next four events, and not at all while they are switched off', async () => {
    const nacti = vi.fn(async () => [{ id: 'e1', start: Date.now() + 3_600_000, summary: '', location: 'Sál' }]);
    const el = domov({ summary: SOUHRN, nactiUdalosti: nacti });
    await vi.waitFor(() => expect(el.querySelector('.udalost')?.textContent).toContain('(untitled)'));
    expect(nacti).toHaveBeenCalledWith(4);
    unmount(k!);
    k = null;
    volby.showUpcoming.hodnota = false;
    const nacti2 = vi.fn(async () => []);
    domov({ summary: SOUHRN, nactiUdalosti: nacti2 });
    expect(nacti2).not.toHaveBeenCalled();
  });

  it('marks empty tiles, lists accounts only when there are two, and a label chip of the current filter clears it', () => {
    const onLabel = vi.fn();
    let el = domov({ summary: SOUHRN, accounts: [{ id: 'a', label: 'Práce' }], labelFilter: 'prace', onLabel });
    expect([...el.querySelectorAll('.dlazdice-1')].map((d) => d.classList.contains('zero'))).toEqual([false, true, false]);
    expect(el.querySelector('.ucty')).toBeNull();
    const cip = el.querySelector<HTMLButtonElement>('.cip.on')!;
    expect(cip.title).toBe('Show all messages again');
    cip.click();
    expect(onLabel).toHaveBeenCalledWith('prace');
    unmount(k!);
    el = domov({
      summary: { ...SOUHRN, byAccount: [{ account: 'a', unread: 3 }, { account: 'b', unread: 0 }] },
      accounts: [{ id: 'a', label: 'Práce' }, { id: 'b', user: 'b@example.com' }],
    });
    expect([...el.querySelectorAll('.ucet')].map((u) => u.textContent?.replace(/\s+/g, ' ').trim())).toEqual(['Práce 3 unread', 'b@example.com all read']);
  });

  it.each([
    ['en', false],
    ['cs', true],
  ])('with %s the new-contact action has a chevron: %s', (jazyk, ma) => {
    nastavVolbuJazyka(jazyk as 'en');
    const onNewContact = vi.fn();
    const el = domov({ onNewContact });
    const sipka = el.querySelector<HTMLButtonElement>('.rozdelene .sipka');
    expect(!!sipka).toBe(ma);
    if (!sipka) return;
    sipka.click();
    flushSync();
    el.querySelectorAll<HTMLButtonElement>('.menu-kontaktu button')[1].click();
    expect(onNewContact).toHaveBeenCalledWith('ico');
  });
});
