import { afterEach, beforeAll, describe, expect, test, vi } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';

// Every engine member answers null unless a test says otherwise.
vi.mock('../core/klient_motoru', () => {
  const clenove: Record<string, unknown> = { attachmentUrl: () => 'about:blank' };
  return { klientMotoru: new Proxy(clenove, { get: (o, k: string) => (o[k] ??= vi.fn(async () => null)) }) };
});
vi.mock('../look/nabidka_tisku_zpravy', () => ({ tiskniZpravu: vi.fn() }));

import { klientMotoru } from '../core/klient_motoru';
import type { DetailZpravy } from '../core/klient/typy';
import { instalujEscape } from '../look/escape';
import { t } from '../look/texty';
import PanelyPrilozenych from './PanelyPrilozenych.svelte';
import PohledZpravy from './PohledZpravy.svelte';
import { detail as detailMotoru, priloha } from '../tests/odpovedi_motoru';
import { tiskniZpravu } from '../look/nabidka_tisku_zpravy';
import { otevriPrilozenou, prilozene, zavriPrilozenou } from './prilozene_zpravy.svelte';
import { kontextStranky } from '../tests/zapujcky';

const nacti = vi.mocked(klientMotoru.prilozenaZprava);

function detail(subject: string, attachments: DetailZpravy['attachments'] = []): DetailZpravy {
  return detailMotoru({ uid: 7, subject, from: 'Eva <eva@x.test>', fromAddress: 'eva@x.test', to: 'me@x.test', date: Date.UTC(2026, 0, 5, 10), text: `Text ${subject}`, attachments });
}
const VNEJSI = detail('Fwd: smlouva', [priloha(0, 'puvodni.eml', 'message/rfc822')]);
const VNITRNI = detail('Původní smlouva');

const komponenty: Record<string, unknown>[] = [];
beforeAll(() => instalujEscape());
afterEach(() => {
  for (const k of komponenty.splice(0)) unmount(k);
  for (const p of prilozene.seznam) zavriPrilozenou(p.id);
  flushSync();
  document.body.innerHTML = '';
});

function klavesa(key: string, o: KeyboardEventInit = {}) {
  const e = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...o });
  document.body.dispatchEvent(e);
  flushSync();
  return e;
}
const cekej = async () => {
  await new Promise((r) => setTimeout(r, 0));
  await tick();
  flushSync();
};
const panely = () => [...document.querySelectorAll<HTMLElement>('.kx-prilozena')];
const nadpisy = () => panely().map((p) => p.querySelector('h2')?.textContent);

/** The outer message in the main view, and the stack host beside it. */
async function ukaz() {
  komponenty.push(mount(PohledZpravy, { target: document.body, context: kontextStranky(), props: { detail: detail('Venku'), account: 'a1', folder: 'INBOX' } }));
  komponenty.push(mount(PanelyPrilozenych, { target: document.body, context: kontextStranky() }));
  flushSync();
}

/** The outer message's attachment 1 in a panel, and the message attached to that in one above. */
async function otevriDva() {
  nacti.mockImplementation(async (_a, _f, _u, _i, nested) => (nested?.length ? VNITRNI : VNEJSI));
  await ukaz();
  otevriPrilozenou({ account: 'a1', folder: 'INBOX', uid: 7, cesta: [1], nazev: 'preposlana.eml' });
  await cekej();
  panely()[0].querySelector<HTMLButtonElement>('.kx-otevrit')!.click();
  await cekej();
}

describe('attached-message panels', () => {
  test('a message attached inside an attached one is loaded by the nested path and stacks on top', async () => {
    await otevriDva();
    expect(nacti.mock.calls).toEqual([
      ['a1', 'INBOX', 7, 1, []],
      ['a1', 'INBOX', 7, 1, [0]],
    ]);
    expect(nadpisy()).toEqual(['Fwd: smlouva', 'Původní smlouva']);
    expect(panely().map((p) => [p.dataset.cesta, p.getAttribute('aria-label')])).toEqual([['1', 'Fwd: smlouva'], ['1.0', 'Původní smlouva']]);
    expect(panely()[1].querySelector('.kx-lista-prilozene')!.textContent).toContain('puvodni.eml');
    const [dole, nahore] = panely().map((p) => Number((p.parentElement as HTMLElement).style.zIndex));
    expect(nahore).toBeGreaterThan(dole);
    // no actions on an attached message
    expect(panely()[0].querySelector('.kx-odpovedet, .kx-akce')).toBeNull();
  });

  test('only the top panel takes the keys: Ctrl+F opens its find bar alone', async () => {
    await otevriDva();
    klavesa('f', { ctrlKey: true });
    await tick();
    expect(panely().map((p) => !!p.querySelector('.kx-hledani'))).toEqual([false, true]);
    expect(document.querySelectorAll('.kx-hledani').length).toBe(1);
  });

  test('Escape closes the find bar, then the top panel, then the one below; the message underneath stays', async () => {
    await otevriDva();
    klavesa('f', { ctrlKey: true });
    await tick();
    klavesa('Escape');
    await cekej();
    expect(nadpisy()).toEqual(['Fwd: smlouva', 'Původní smlouva']);
    expect(document.querySelector('.kx-hledani')).toBeNull();
    klavesa('Escape');
    await cekej();
    expect(nadpisy()).toEqual(['Fwd: smlouva']);
    klavesa('Escape');
    await cekej();
    expect(panely()).toEqual([]);
    expect(document.querySelector('.kx-pohled-zpravy h2')!.textContent).toBe('Venku');
    // with the panels gone the message view has its keys back
    klavesa('f', { ctrlKey: true });
    await tick();
    expect(document.querySelector('.kx-hledani')).not.toBeNull();
  });

  test('a click on the dim background or the close button closes that panel', async () => {
    await otevriDva();
    (panely()[1].parentElement as HTMLElement).click();
    flushSync();
    expect(nadpisy()).toEqual(['Fwd: smlouva']);
    panely()[0].querySelector<HTMLElement>('.kx-prilozena')?.click();
    flushSync();
    expect(nadpisy()).toEqual(['Fwd: smlouva']);
    panely()[0].querySelector<HTMLButtonElement>('.kx-zavrit')!.click();
    flushSync();
    expect(panely()).toEqual([]);
  });

  test('Ctrl+P prints the message of the top panel, not the outer ones', async () => {
    await otevriDva();
    const e = klavesa('p', { ctrlKey: true });
    expect(e.defaultPrevented).toBe(true);
    expect(vi.mocked(tiskniZpravu).mock.calls).toEqual([[VNITRNI, 'a1', 'INBOX']]);
    klavesa('p', { ctrlKey: true, altKey: true });
    expect(tiskniZpravu).toHaveBeenCalledTimes(1);
  });

  test('its menu offers find, zoom and print of the attached message, nothing that would move or answer it', async () => {
    await otevriDva();
    panely()[1].querySelector('article')!.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 40, clientY: 40 }));
    flushSync();
    const polozky = [...document.querySelectorAll('.kx-nabidka [role="menuitem"], .kx-nabidka button')].map((b) => b.textContent?.trim() ?? '');
    expect(polozky.some((p) => p.startsWith(t('find.menu')))).toBe(true);
    expect(polozky.some((p) => p.startsWith(t('print.menu')))).toBe(true);
    expect(polozky.some((p) => p.startsWith(t('view.delete')) || p.startsWith(t('view.moveTo')))).toBe(false);
    // Ctrl+P waits while the menu is open
    klavesa('p', { ctrlKey: true });
    expect(tiskniZpravu).not.toHaveBeenCalled();
  });

  test('a message that cannot be loaded says so, and Escape still closes its panel', async () => {
    nacti.mockRejectedValue(new Error('příloha není zpráva'));
    await ukaz();
    otevriPrilozenou({ account: 'a1', folder: 'INBOX', uid: 7, cesta: [2], nazev: 'rozbita.eml' });
    await cekej();
    expect(panely()[0].querySelector('[role="alert"]')!.textContent).toBe(t('att.previewFailed'));
    expect(panely()[0].getAttribute('aria-label')).toBe('rozbita.eml');
    klavesa('Escape');
    await cekej();
    expect(panely()).toEqual([]);
  });
});
