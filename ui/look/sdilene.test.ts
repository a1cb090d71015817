import { describe, it, expect, vi, afterEach, beforeEach } from 'vitest';
import { mount, unmount, flushSync } from 'svelte';
import Dialog from './Dialog.svelte';
import SeznamHlasek from './SeznamHlasek.svelte';
import IndikatorSpojeni from './IndikatorSpojeni.svelte';
import { potvrd, oznam, zeptejSe } from '../core/dialogy.svelte';
import { hlasky, ukazHlasku, zavriHlasku } from '../core/hlasky.svelte';
import { instalujEscape } from './escape';

const pripojene: Record<string, unknown>[] = [];
beforeEach(() => instalujEscape());
afterEach(() => {
  while (pripojene.length) unmount(pripojene.pop()!);
  for (const h of hlasky.viditelne) zavriHlasku(h.id);
  document.body.innerHTML = '';
  vi.useRealTimers();
});
// eslint-disable-next-line @typescript-eslint/no-explicit-any
const pripoj = (k: any, props: Record<string, unknown> = {}) => {
  pripojene.push(mount(k, { target: document.body, props }));
  flushSync();
};
const klavesa = (cil: Element, key: string) => {
  cil.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  flushSync();
};

describe('dialog widget', () => {
  it('a notice shows one button and Escape still closes it', async () => {
    pripoj(Dialog);
    const p = oznam('Hotovo.');
    flushSync();
    expect(document.querySelectorAll('.kx-dialog button')).toHaveLength(1);
    klavesa(document.body, 'Escape');
    await expect(p).resolves.toBeUndefined();
    expect(document.querySelector('.kx-dialog')).toBeNull();
  });

  it('Enter in a prompt confirms with the typed text; Escape answers null', async () => {
    pripoj(Dialog);
    const p = zeptejSe('Název', 'Archiv');
    flushSync();
    const pole = document.querySelector<HTMLInputElement>('.kx-dialog input')!;
    pole.value = 'Archiv 2024';
    pole.dispatchEvent(new Event('input', { bubbles: true }));
    klavesa(pole, 'Enter');
    await expect(p).resolves.toBe('Archiv 2024');
    const q = zeptejSe('Název');
    flushSync();
    klavesa(document.body, 'Escape');
    await expect(q).resolves.toBeNull();
  });

  it('Enter on the focused cancelling button of a confirmation cancels', async () => {
    pripoj(Dialog);
    const p = potvrd('Smazat?', { danger: true });
    flushSync();
    klavesa(document.querySelector('.kx-dialog .zrusit')!, 'Enter');
    await expect(p).resolves.toBe(false);
  });

  it('a drag that starts inside the dialog and ends on the backdrop does not close it', async () => {
    pripoj(Dialog);
    const p = potvrd('Pokračovat?');
    flushSync();
    const pozadi = document.querySelector('.kx-dialog-pozadi')!;
    document.querySelector('.kx-dialog')!.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true }));
    pozadi.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    flushSync();
    expect(document.querySelector('.kx-dialog')).not.toBeNull();
    pozadi.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true }));
    pozadi.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    await expect(p).resolves.toBe(false);
  });
});

describe('toast list', () => {
  it('an action runs once and dismisses the toast without counting as a click on it', () => {
    pripoj(SeznamHlasek);
    const run = vi.fn();
    ukazHlasku('Přesunuto', 'success', 0, { label: 'Zpět', run });
    flushSync();
    const toast = document.querySelector('.kx-hlaska')!;
    expect(toast.getAttribute('role')).toBe('status');
    (toast.querySelector('button') as HTMLButtonElement).click();
    flushSync();
    expect(run).toHaveBeenCalledTimes(1);
    expect(document.querySelector('.kx-hlaska')).toBeNull();
  });

  it('an error toast is marked for its own edge', () => {
    pripoj(SeznamHlasek);
    ukazHlasku('Nelze uložit', 'error', 0);
    flushSync();
    expect(document.querySelector('.kx-hlaska')!.classList.contains('chyba')).toBe(true);
  });
});

describe('connection indicator', () => {
  it('red without a toast while the engine is unreachable; its return shows the toast and calls onBack', async () => {
    vi.useFakeTimers();
    let nahore = false;
    vi.stubGlobal('fetch', vi.fn(async () => {
      if (!nahore) throw new TypeError('Failed to fetch');
      return new Response(JSON.stringify({ engine: true, state: 'online', fails: 0, lastOkMs: 0, error: '' }));
    }));
    const onBack = vi.fn();
    pripoj(SeznamHlasek);
    pripoj(IndikatorSpojeni, { onBack });
    await vi.advanceTimersByTimeAsync(100);
    flushSync();
    expect(document.querySelector('.kx-spojeni')?.getAttribute('data-stav')).toBe('offline');
    expect(document.querySelector('.kx-hlaska')).toBeNull();
    await vi.advanceTimersByTimeAsync(4000);
    expect(onBack).not.toHaveBeenCalled();
    nahore = true;
    await vi.advanceTimersByTimeAsync(4000);
    flushSync();
    expect(document.querySelector('.kx-spojeni')?.getAttribute('data-stav')).toBe('online');
    expect(onBack).toHaveBeenCalledTimes(1);
    expect(document.querySelector('.kx-hlaska')?.textContent).toContain('conn.backToast');
  });
});
