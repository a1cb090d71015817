import { afterEach, describe, expect, test, vi } from 'vitest';
import { flushSync, mount, unmount } from 'svelte';
import type { Slozka } from '../core/klient/typy';
import { t } from '../look/texty';
import VyberSlozky from './VyberSlozky.svelte';
import { volby } from '../core/volby.svelte';
import {
  filtruj, nedavneCile, prectiNedavne, prejmenujCil, prejmenujVNedavnych, rozeberCil, viditelnyStrom, zapisCerstvou, zaznamenejCil, type CiziUcet,
} from './vyber_slozky';

const s = (path: string, specialUse: string | null = null): Slozka => ({ path, name: path.split('/').pop()!, delimiter: '/', specialUse });
const MOJE = [s('INBOX'), s('Projekty'), s('Projekty/Alfa'), s('Projekty/Alfa/2026'), s('Trash', '\\Trash')];
const CIZI: CiziUcet = { id: 'b', nazev: 'Práce', styl: '', slozky: [s('INBOX'), s('Faktury')] };
const cesty = (r: { slozka: Slozka; ucet: CiziUcet | null }[]) => r.map((x) => (x.ucet ? `${x.ucet.id}:` : '') + x.slozka.path);

describe('recent targets', () => {
  test.each([
    ['the current folder is never listed', ['INBOX', 'Projekty'], null, 'INBOX', ['Projekty']],
    ['a fresh folder comes first', ['INBOX', 'Trash'], 'Projekty/Alfa', 'Trash', ['Projekty/Alfa', 'INBOX']],
    ['another account by its key; unknown keys skipped', ['\u0001b\u0001Faktury', '\u0001x\u0001INBOX', 'Zmizela'], null, null, ['b:Faktury']],
    ['at most five besides the fresh one', ['INBOX', 'Projekty', 'Projekty/Alfa', 'Projekty/Alfa/2026', 'Trash', '\u0001b\u0001INBOX'], 'Trash', null,
      ['Trash', 'INBOX', 'Projekty', 'Projekty/Alfa', 'Projekty/Alfa/2026', 'b:INBOX']],
  ])('%s', (_, recent, fresh, exclude, ocekavane) => {
    expect(cesty(nedavneCile(recent, fresh, MOJE, exclude, [CIZI]))).toEqual(ocekavane);
  });

  test('recording puts the target first, once, and keeps eight; stored junk counts as empty', () => {
    expect(zaznamenejCil(['a', 'b', 'c'], 'c')).toEqual(['c', 'a', 'b']);
    expect(zaznamenejCil(['1', '2', '3', '4', '5', '6', '7', '8'], 'n')).toHaveLength(8);
    expect(prectiNedavne('{"a":["INBOX",3]}')).toEqual({ a: ['INBOX'] });
    expect(prectiNedavne('[1]')).toEqual({});
    expect(prectiNedavne('{')).toEqual({});
    expect(rozeberCil('\u0001b\u0001X|Y')).toEqual({ ucet: 'b', cesta: 'X|Y' });
  });
});

describe('recent targets of a renamed or moved folder', () => {
  const B = (cesta: string) => `\u0001b\u0001${cesta}`;
  test.each([
    ['the exact path is replaced in place', { b: ['INBOX', 'Projekty', 'Trash'] }, { b: ['INBOX', 'Archiv/Projekty', 'Trash'] }],
    ['subfolders and look-alike paths stay', { b: ['Projekty/Alfa', 'Projekty2'] }, { b: ['Projekty/Alfa', 'Projekty2'] }],
    ["another account's key naming the folder follows", { a: [B('Projekty'), 'Projekty'] }, { a: [B('Archiv/Projekty'), 'Projekty'] }],
    ['a target already at the new path is kept once', { b: ['Archiv/Projekty', 'INBOX', 'Projekty'] }, { b: ['Archiv/Projekty', 'INBOX'] }],
  ])('%s', (_, vse, ocekavane) => {
    expect(prejmenujCil(vse, 'b', 'Projekty', 'Archiv/Projekty')).toEqual(ocekavane);
  });

  test('stored: a new folder heads the picker until used; renaming it keeps it fresh under its new path', () => {
    localStorage.clear();
    volby.recentMoves.nactiZnovu();
    volby.freshFolder.nactiZnovu();
    volby.recentMoves.hodnota = { a: ['Trash', 'Projekty/Alfa'], b: [] };
    zapisCerstvou('a', 'Projekty');
    expect(cesty(nedavneCile(volby.recentMoves.hodnota.a, volby.freshFolder.hodnota.a, MOJE, null, []))).toEqual(['Projekty', 'Trash', 'Projekty/Alfa']);
    prejmenujVNedavnych('a', 'Projekty/Alfa', 'Projekty/Beta');
    prejmenujVNedavnych('a', 'Projekty', 'Archiv');
    volby.recentMoves.nactiZnovu();
    volby.freshFolder.nactiZnovu();
    expect(volby.recentMoves.hodnota).toEqual({ a: ['Trash', 'Projekty/Beta'], b: [] });
    expect(volby.freshFolder.hodnota).toEqual({ a: 'Archiv' });
  });
});

test('a filter matching only another account lists its folders', () => {
  expect(cesty(filtruj('faktur', MOJE, [CIZI]))).toEqual(['b:Faktury']);
  expect(cesty(filtruj('alfa', MOJE, [CIZI]))).toEqual(['Projekty/Alfa', 'Projekty/Alfa/2026']);
});

test('tree: top level open unless collapsed, deeper closed unless opened', () => {
  expect(cesty(viditelnyStrom(MOJE, null, new Set(), new Set()))).toEqual(['INBOX', 'Projekty', 'Projekty/Alfa', 'Trash']);
  expect(cesty(viditelnyStrom(MOJE, null, new Set(['Projekty/Alfa']), new Set()))).toContain('Projekty/Alfa/2026');
  expect(cesty(viditelnyStrom(MOJE, null, new Set(['Projekty/Alfa']), new Set(['Projekty'])))).toEqual(['INBOX', 'Projekty', 'Trash']);
});

describe('picker', () => {
  let k: Record<string, unknown> | null = null;
  afterEach(() => {
    if (k) unmount(k);
    k = null;
    document.body.innerHTML = '';
  });

  test('the current folder cannot be picked; another account loads, then offers its folders', () => {
    const onPick = vi.fn();
    const onClose = vi.fn();
    const ucty = $state<CiziUcet[]>([{ ...CIZI, slozky: null }]);
    k = mount(VyberSlozky, { target: document.body, props: { x: 10, y: 10, folders: MOJE, exclude: 'INBOX', domaci: { id: 'a', nazev: 'Doma', styl: '' }, get ucty() { return ucty; }, onPick, onClose } });
    flushSync();
    const tady = document.querySelector<HTMLButtonElement>('.kx-slozka-vyberu[data-cesta="INBOX"]:not([data-ucet])')!;
    expect(tady.disabled).toBe(true);
    expect(tady.textContent).toContain(t('move.current'));
    document.querySelector<HTMLButtonElement>('.kx-ucet-vyberu')!.click();
    flushSync();
    expect(document.body.textContent).toContain(t('move.loadingFolders'));
    ucty[0] = CIZI;
    flushSync();
    document.querySelector<HTMLButtonElement>('.kx-slozka-vyberu[data-ucet="b"][data-cesta="Faktury"]')!.click();
    expect(onPick).toHaveBeenCalledWith('Faktury', 'b');
    expect(onClose).toHaveBeenCalled();
  });
});
