import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';

vi.mock('../core/klient_motoru', () => {
  const clenove: Record<string, unknown> = { attachmentUrl: () => 'about:blank' };
  return { klientMotoru: new Proxy(clenove, { get: (o, k: string) => (o[k] ??= vi.fn(async () => null)) }) };
});
vi.mock('../core/dokument_do_html', () => ({ dokumentDoHtml: vi.fn(async () => '<table><tr><td>42</td></tr></table>') }));

import { nastavTema, sledujTema } from '../look/tema.svelte';
import PrilohyZpravy from './PrilohyZpravy.svelte';

let komponenta: Record<string, unknown> | null = null;
let tmavySystem = false;
const zmenySchematu: (() => void)[] = [];
beforeEach(() => {
  vi.stubGlobal('matchMedia', (q: string) => ({
    get matches() {
      return q === '(prefers-color-scheme: dark)' && tmavySystem;
    },
    addEventListener: (_: string, f: () => void) => zmenySchematu.push(f),
  }));
  document.documentElement.style.setProperty('--surface', '#101418');
});
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  tmavySystem = false;
  nastavTema('system');
  document.documentElement.removeAttribute('style');
  document.body.innerHTML = '';
});

const cekej = async () => {
  await new Promise((r) => setTimeout(r, 0));
  await tick();
  flushSync();
};
const ramec = () => document.querySelector<HTMLIFrameElement>('iframe.kx-ramec-dokumentu');
const pozadi = () => /html,body\{background:([^;]+);/.exec(ramec()?.getAttribute('srcdoc') ?? '')?.[1];

async function otevriNahled() {
  komponenta = mount(PrilohyZpravy, {
    target: document.body,
    props: { account: 'a1', folder: 'INBOX', uid: 7, attachments: [{ index: 0, filename: 'prehled.xlsx', contentType: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', size: 900 }] },
  });
  await cekej();
  document.querySelector<HTMLButtonElement>('button.kx-nahled')!.click();
  await vi.waitFor(async () => {
    await cekej();
    expect(ramec()).not.toBeNull();
  });
}

// An open preview is a document of its own: its colours are written into it, so it has to be
// written again when the page's theme changes under it.
describe('the preview of a converted document', () => {
  test('follows a chosen theme while it is open and keeps its content', async () => {
    nastavTema('light');
    await otevriNahled();
    expect(pozadi()).toBe('#fff');
    nastavTema('dark');
    flushSync();
    expect(pozadi()).toBe('#101418');
    expect(ramec()?.getAttribute('srcdoc')).toContain('<td>42</td>');
    nastavTema('teal-light');
    flushSync();
    expect(pozadi()).toBe('#fff');
  });

  test('follows the system scheme under the system theme', async () => {
    nastavTema('system');
    sledujTema();
    await otevriNahled();
    expect(pozadi()).toBe('#fff');
    tmavySystem = true;
    zmenySchematu.forEach((f) => f());
    flushSync();
    expect(pozadi()).toBe('#101418');
  });
});
