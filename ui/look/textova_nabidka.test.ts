import { describe, it, expect, vi, afterEach } from 'vitest';
import { prevedPolozky, nahradVyber, textovaNabidka } from './textova_nabidka.svelte';
import type { PolozkaNabidky } from '../core/nabidka_textu';
import { vlozMost } from '../tests/most_dvojnik';

const p = (nazev: string, dalsi: Partial<PolozkaNabidky> = {}): PolozkaNabidky => ({
  id: 10, nazev, popisek: nazev, druh: 'prikaz', zapnuto: true, zaskrtnuto: false, deti: [], ...dalsi,
});
const sep = (): PolozkaNabidky => p('', { druh: 'oddelovac', popisek: '' });
const t = (k: string) => `«${k}»`;

afterEach(() => {
  delete window.__KORVELIN__;
  textovaNabidka.otevrena = null;
  document.body.innerHTML = '';
});

describe('text menu items', () => {
  it('keeps suggestion, separator, Undo, Redo, separator, Cut, Copy, Paste; drops foreign items and the final separator', () => {
    const polozky = [
      p('navrh', { id: -1, popisek: 'příliš' }), sep(), p('undo'), p('redo', { zapnuto: false }), sep(),
      p('cut'), p('copy'), p('paste'), sep(), p('inspectElement'), sep(),
    ];
    const menu = prevedPolozky(polozky, t, () => {});
    expect(menu.map((m) => (m.oddelovac ? '—' : m.label))).toEqual(['příliš', '—', '«textmenu.undo»', '«textmenu.redo»', '—', '«textmenu.cut»', '«textmenu.copy»', '«textmenu.paste»']);
    expect(menu[3]).toMatchObject({ zakazano: true });
    expect(menu[3].action).toBeUndefined();
  });

  it('no leading or doubled separators; a submenu only at the top, without separators, when a child remains', () => {
    const menu = prevedPolozky([
      sep(), p('copy'), sep(), sep(),
      p('spellcheck', { druh: 'podnabidka', popisek: 'Pravopis', deti: [p('navrh', { popisek: 'a' }), sep(), p('neznamy')] }),
      p('spellcheck', { druh: 'podnabidka', popisek: 'Prázdná', deti: [p('neznamy')] }),
      p('spellcheck', { popisek: '   ' }),
    ], t, () => {});
    expect(menu.map((m) => (m.oddelovac ? '—' : m.label))).toEqual(['«textmenu.copy»', '—', 'Pravopis']);
    expect(menu[2].submenu!.map((m) => m.label)).toEqual(['a']);
  });
});

describe('answering the shell', () => {
  it('a chosen item answers its id once; closing again sends nothing', async () => {
    const m = vlozMost({ vyber_z_nabidky_textu: () => null });
    textovaNabidka.otevri({ x: 0, y: 0, polozky: [], slovo: '' });
    textovaNabidka.vyber(p('copy', { id: 7 }));
    textovaNabidka.odpovez(null);
    await Promise.resolve();
    expect(m.invoke.mock.calls).toEqual([['vyber_z_nabidky_textu', { id: 7 }]]);
  });

  it('a suggestion answers null, then replaces the selected word as typed text', async () => {
    const m = vlozMost({ vyber_z_nabidky_textu: () => null });
    document.body.innerHTML = '<textarea>je to prilis dobre</textarea>';
    const ta = document.querySelector('textarea')!;
    ta.focus();
    ta.setSelectionRange(6, 12);
    document.execCommand = vi.fn(() => true);
    textovaNabidka.otevri({ x: 0, y: 0, polozky: [], slovo: 'prilis' });
    textovaNabidka.vyber(p('navrh', { id: -1, popisek: 'příliš' }));
    expect(m.invoke).toHaveBeenCalledWith('vyber_z_nabidky_textu', { id: null });
    expect(document.execCommand).toHaveBeenCalledWith('insertText', false, 'příliš');
  });

  it('a selection that no longer matches the word is left alone', () => {
    document.body.innerHTML = '<input value="jiny text">';
    const i = document.querySelector('input')!;
    i.focus();
    i.setSelectionRange(0, 4);
    document.execCommand = vi.fn(() => true);
    expect(nahradVyber('prilis', 'příliš')).toBe(false);
    expect(nahradVyber('  ', 'x')).toBe(false);
    expect(document.execCommand).not.toHaveBeenCalled();
  });
});

describe('text menu widget', () => {
  it('draws the kept items and Escape answers exactly one null', async () => {
    const { mount, unmount, flushSync } = await import('svelte');
    const { default: TextovaNabidka } = await import('./TextovaNabidka.svelte');
    const { instalujEscape } = await import('./escape');
    instalujEscape();
    const m = vlozMost({ vyber_z_nabidky_textu: () => null });
    const k = mount(TextovaNabidka, { target: document.body });
    textovaNabidka.otevri({
      x: 40, y: 30, slovo: 'prilis',
      polozky: [p('navrh', { id: -1, popisek: 'příliš' }), sep(), p('undo'), p('redo'), sep(), p('cut'), p('copy'), p('paste'), p('inspectElement')],
    });
    flushSync();
    const radky = [...document.querySelectorAll('.kx-nabidka > *')].map((e) => (e.classList.contains('oddelovac') ? '—' : e.textContent?.trim()));
    expect(radky).toEqual(['příliš', '—', 'textmenu.undo', 'textmenu.redo', '—', 'textmenu.cut', 'textmenu.copy', 'textmenu.paste']);
    expect((document.querySelector('.kx-nabidka') as HTMLElement).style.zIndex).toBe('5001');
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    flushSync();
    await Promise.resolve();
    expect(m.invoke.mock.calls).toEqual([['vyber_z_nabidky_textu', { id: null }]]);
    expect(document.querySelector('.kx-nabidka')).toBeNull();
    unmount(k);
  });
});

describe('menu as a sheet', () => {
  it('after touch input the text menu is a sheet; a submenu replaces the list and Escape goes back first', async () => {
    const { mount, unmount, flushSync } = await import('svelte');
    const { default: TextovaNabidka } = await import('./TextovaNabidka.svelte');
    const { ukazatel } = await import('./ukazatel.svelte');
    const { instalujEscape } = await import('./escape');
    instalujEscape();
    const m = vlozMost({ vyber_z_nabidky_textu: () => null });
    ukazatel.dotyk = true;
    const k = mount(TextovaNabidka, { target: document.body });
    textovaNabidka.otevri({
      x: 0, y: 0, slovo: '',
      polozky: [p('copy'), p('spellcheck', { druh: 'podnabidka', popisek: 'Pravopis', deti: [p('spellcheck', { popisek: 'Kontrolovat', zaskrtnuto: true })] })],
    });
    flushSync();
    expect(document.querySelector('[data-test="nabidka"]')).not.toBeNull();
    const radek = document.querySelector('[data-id="spellcheck"]') as HTMLButtonElement;
    // the pointer's click that ends the opening gesture is swallowed; a press inside the panel counts
    radek.dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 1 }));
    flushSync();
    expect([...document.querySelectorAll('.kx-nabidka-arch .radek')].map((e) => e.textContent?.trim())).toEqual(['textmenu.copy', 'Pravopis']);
    radek.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true }));
    radek.click();
    flushSync();
    const radky = () => [...document.querySelectorAll('.kx-nabidka-arch .radek')].map((e) => e.textContent?.trim());
    expect(radky()).toEqual(['Pravopis', 'Kontrolovat']);
    const esc = () => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    esc();
    flushSync();
    expect(radky()).toEqual(['textmenu.copy', 'Pravopis']);
    esc();
    flushSync();
    await Promise.resolve();
    expect(document.querySelector('[data-test="nabidka"]')).toBeNull();
    expect(m.invoke.mock.calls).toEqual([['vyber_z_nabidky_textu', { id: null }]]);
    ukazatel.dotyk = false;
    unmount(k);
  });
});
