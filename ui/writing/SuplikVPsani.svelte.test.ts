import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import SuplikVPsani from './SuplikVPsani.svelte';
import { klientMotoru } from '../core/klient_motoru';

// The drawer in the compose form: one field per distinct placeholder, the filled snippet handed up.

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

const ZASOBA = { id: 's-1', nazev: 'Nabídka', predmet: 'Pro {{Klient}}', telo: '<p>Milý {{klient}}, {{poznamka}}</p>', kabatek: 'k-1', zmeneno: 1 };

async function suplik() {
  vi.spyOn(klientMotoru, 'suplik').mockResolvedValue([ZASOBA]);
  const onVloz = vi.fn();
  komponenta = mount(SuplikVPsani, { target: document.body, props: { obsah: () => ({ predmet: '', telo: '', kabatek: null }), onVloz } });
  document.querySelector<HTMLButtonElement>('[data-akce="suplik"]')!.click();
  await vi.waitFor(() => expect(document.querySelector('[data-zasoba]')).not.toBeNull());
  return onVloz;
}

describe('snippet drawer', () => {
  it('asks each placeholder once and hands up the filled snippet, then closes', async () => {
    const onVloz = await suplik();
    document.querySelector<HTMLButtonElement>('[data-zasoba]')!.click();
    await vi.waitFor(() => expect(document.querySelectorAll('[data-zastupce]')).toHaveLength(2));
    const [klient, poznamka] = [...document.querySelectorAll<HTMLTextAreaElement>('[data-zastupce] textarea')];
    klient.value = 'Novák';
    klient.dispatchEvent(new Event('input', { bubbles: true }));
    poznamka.value = 'a <b>\nb';
    poznamka.dispatchEvent(new Event('input', { bubbles: true }));
    flushSync();
    document.querySelector<HTMLFormElement>('[data-suplik] form')!.requestSubmit();
    flushSync();
    expect(onVloz).toHaveBeenCalledWith({ predmet: 'Pro Novák', telo: '<p>Milý Novák, a &lt;b&gt;<br>b</p>', kabatek: 'k-1' });
    expect(document.querySelector('[data-suplik]')).toBeNull();
  });

  it('a press outside closes the drawer', async () => {
    await suplik();
    document.body.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true }));
    flushSync();
    expect(document.querySelector('[data-suplik]')).toBeNull();
  });
});
