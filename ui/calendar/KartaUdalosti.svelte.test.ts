import { afterEach, beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import KartaUdalosti from './KartaUdalosti.svelte';
import type { Udalost } from './kalendar';
import { nastavVolbuJazyka } from '../look/texty';

vi.mock('../core/dialogy.svelte', () => ({ potvrd: vi.fn(async () => false) }));
vi.mock('../core/pomocnici_mostu', () => ({ otevriOdkaz: vi.fn(async () => {}) }));
import { potvrd } from '../core/dialogy.svelte';
import { otevriOdkaz } from '../core/pomocnici_mostu';

// Location and description of an event mostly come from invitation e-mails: their links are as
// untrusted as the links of a message.

let komponenta: Record<string, unknown> | null = null;
beforeAll(() => nastavVolbuJazyka('en'));
beforeEach(() => vi.clearAllMocks());
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

function ukaz(location: string, description = '') {
  const udalost: Udalost = { id: 1, summary: 'Meeting', start: Date.UTC(2026, 11, 18, 9), location, description, source: 'invite' };
  komponenta = mount(KartaUdalosti, { target: document.body, props: { udalost, onClose: vi.fn(), onEdit: vi.fn(), onDelete: vi.fn() } });
  flushSync();
}
const odkaz = (href: string) => [...document.querySelectorAll<HTMLAnchorElement>('[data-testid="karta-udalosti"] a')].find((a) => a.getAttribute('href') === href)!;
const bublina = () => document.querySelector('.kx-bublina-odkazu');

describe('links of the event card', () => {
  test.each([
    ['a raw IP address', 'http://192.168.7.1/login', 'bare IP address'],
    ['a name before "@"', 'https://bank.cz@evil.test/', 'has an @ in it'],
    ['mixed alphabets', 'https://pаypal.com/', 'mixes letters of different alphabets'],
  ])('%s asks first and opens nothing when declined', async (_, adresa, varovani) => {
    ukaz(`Room 3, details at ${adresa}`);
    odkaz(adresa).click();
    await vi.waitFor(() => expect(potvrd).toHaveBeenCalled());
    expect(vi.mocked(potvrd).mock.calls[0][0]).toContain(varovani);
    expect(vi.mocked(potvrd).mock.calls[0][1]).toMatchObject({ danger: true, fokusNaZrusit: true });
    expect(otevriOdkaz).not.toHaveBeenCalled();
  });

  test('a plain link of the description opens outside at once', async () => {
    ukaz('', 'Agenda: https://intranet.example.test/agenda.');
    odkaz('https://intranet.example.test/agenda').click();
    await vi.waitFor(() => expect(otevriOdkaz).toHaveBeenCalledWith('https://intranet.example.test/agenda'));
    expect(potvrd).not.toHaveBeenCalled();
  });

  test('hovering a link shows its real address in the bubble, with the warning when it is disguised', () => {
    ukaz('https://192.168.7.1/a', 'www.example.test');
    const ip = odkaz('https://192.168.7.1/a');
    ip.dispatchEvent(new MouseEvent('mouseenter'));
    flushSync();
    const adresa = bublina()?.querySelector('.adresa');
    expect([adresa?.textContent, adresa?.querySelector('b')?.textContent]).toEqual(['https://192.168.7.1/a', '192.168.7.1']);
    expect(bublina()?.querySelector('.pozor')?.textContent).toContain('bare IP address');
    ip.dispatchEvent(new MouseEvent('mouseleave'));
    flushSync();
    expect(bublina()).toBeNull();
    odkaz('https://www.example.test').dispatchEvent(new MouseEvent('mouseenter'));
    flushSync();
    expect(bublina()?.querySelector('.adresa')?.textContent).toBe('https://www.example.test');
    expect(bublina()?.querySelector('.pozor')).toBeNull();
  });
});
