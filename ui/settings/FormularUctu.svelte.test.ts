import { afterEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';
import FormularUctu from './FormularUctu.svelte';
import { klientMotoru } from '../core/klient_motoru';
import { formularZUctu, type StavFormulare } from './formular_uctu';
import type { Ucet } from '../core/klient/typy';
import { kontextNastaveni } from '../tests/zapujcky';

// The account's signature is written in the shared rich editor and saved as its HTML.

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

function formular(signature: string) {
  vi.spyOn(klientMotoru, 'overitUcet').mockResolvedValue({ ok: true, duvod: null, server: 'imap.firma.cz', smtpNeovereno: false });
  const ucet: Ucet = { id: 'u1', label: 'Firma', user: 'jana@firma.cz', host: 'imap.firma.cz', port: 993, secure: true, signature };
  const stav = $state<{ f: StavFormulare | null }>({ f: formularZUctu(ucet) });
  const onUpdate = vi.fn();
  komponenta = mount(FormularUctu, {
    target: document.body,
    context: kontextNastaveni(),
    props: {
      get formular() {
        return stav.f;
      },
      // the settings tab takes the form away once it closes
      set formular(v: StavFormulare | null) {
        if (v) stav.f = v;
      },
      onAdd: vi.fn(),
      onUpdate,
    },
  });
  flushSync();
  const editor = document.querySelector<HTMLDivElement>('[data-pole="signature"] [contenteditable]')!;
  const uloz = async () => {
    document.querySelector('form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    await vi.waitFor(() => expect(onUpdate).toHaveBeenCalled());
    return onUpdate.mock.calls[0]![1] as Record<string, unknown>;
  };
  return { editor, uloz };
}

describe('the signature editor', () => {
  it('is the rich editor, labelled, with its hint and heights', () => {
    const { editor } = formular('<b>Jana</b>');
    expect(document.querySelector('textarea[name="signature"]')).toBeNull();
    expect(editor.getAttribute('aria-label')).toBe('Signature');
    expect(editor.style.minHeight).toBe('110px');
    expect(editor.style.maxHeight).toBe('240px');
    expect(document.querySelector('[data-pole="signature"]')!.textContent).toContain('Added at the end of every message you write from this account.');
    expect(editor.innerHTML).toBe('<b>Jana</b>');
  });

  it('cleans a stored signature before showing it, and saves the clean HTML', async () => {
    const { editor, uloz } = formular('<b onclick="alert(1)">Jana</b><img src="x" onerror="alert(2)"><script>alert(3)</script>');
    await tick();
    expect(editor.innerHTML).not.toMatch(/onclick|onerror|script/);
    expect(editor.querySelector('b')!.textContent).toBe('Jana');
    expect((await uloz()).signature).toBe(editor.innerHTML);
  });

  it('saves what was written in it', async () => {
    const { editor, uloz } = formular('');
    editor.innerHTML = '<p>Nový <i>podpis</i></p>';
    editor.dispatchEvent(new Event('input', { bubbles: true }));
    flushSync();
    expect((await uloz()).signature).toBe('<p>Nový <i>podpis</i></p>');
  });

  it('keeps the lines of a signature once typed as plain text', async () => {
    const { editor, uloz } = formular('Jana Nováková\nKorvelin & spol.');
    expect(editor.innerHTML).toBe('Jana Nováková<br>Korvelin &amp; spol.');
    expect((await uloz()).signature).toBe('Jana Nováková<br>Korvelin &amp; spol.');
  });
});

describe('a refused sign-in', () => {
  it('is announced, above the buttons, and brought into view', async () => {
    const uvidet = vi.fn();
    // jsdom lays nothing out and has no scrolling of its own
    Element.prototype.scrollIntoView = uvidet;
    onTestFinished(() => {
      delete (Element.prototype as Partial<Element>).scrollIntoView;
    });
    formular('');
    // what the engine answers a wrong password with
    vi.spyOn(klientMotoru, 'overitUcet').mockResolvedValue({ ok: false, duvod: 'heslo', server: 'imap.firma.cz', smtpNeovereno: false });
    const pole = document.querySelector<HTMLInputElement>('[name="pass"]')!;
    pole.value = 'spatne';
    pole.dispatchEvent(new Event('input', { bubbles: true }));
    document.querySelector('form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    const chyba = await vi.waitFor(() => {
      const p = document.querySelector<HTMLElement>('[data-test="chyba-uctu"]');
      if (!p) throw new Error('no error line yet');
      return p;
    });
    expect(chyba.getAttribute('role')).toBe('alert');
    expect(chyba.textContent).toContain("didn't accept the address or password");
    const tlacitka = document.querySelector('button[type="submit"]')!;
    expect(chyba.compareDocumentPosition(tlacitka) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    // the error together with the buttons under it
    expect(uvidet).toHaveBeenCalledTimes(1);
    const videt = uvidet.mock.contexts[0] as Element;
    expect(videt.contains(chyba) && videt.contains(tlacitka)).toBe(true);
  });

  it('leaves the show-password button its name in either state', async () => {
    formular('');
    const oko = document.querySelector<HTMLButtonElement>('.heslo button')!;
    expect(oko.getAttribute('aria-label')).toBe('Show password');
    oko.click();
    flushSync();
    expect(oko.getAttribute('aria-label')).toBe('Hide password');
    expect(document.querySelector<HTMLInputElement>('[name="pass"]')!.type).toBe('text');
  });
});
