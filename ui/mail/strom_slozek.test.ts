import { describe, expect, it, vi } from 'vitest';
import { klicePretazenych, lzePustit, lzeTahnout, radkySlozek, type SlozkaStromu } from './strom_slozek';
import { SlozkyJinychUctu } from './slozky_jinych_uctu.svelte';

const s = (path: string, vic: Partial<SlozkaStromu> = {}): SlozkaStromu => ({
  path, name: path.split('/').pop()!, delimiter: '/', level: path.split('/').length - 1, ...vic,
});
const SLOZKY = [s('INBOX'), s('Work'), s('Work/2024'), s('Work/2024/Q1'), s('Účty'), s('Sent', { specialUse: '\\Sent' })];

describe('folder pane rows', () => {
  it('a collapsed parent hides every folder under it, and indents by level', () => {
    const radky = radkySlozek(SLOZKY, new Set(['Work']), '', false);
    expect(radky.map((r) => r.slozka.path)).toEqual(['INBOX', 'Work', 'Účty', 'Sent']);
    expect(radky.find((r) => r.slozka.path === 'Work')).toMatchObject({ maDeti: true, odsazeni: 6 });
    const strom = radkySlozek(SLOZKY, new Set(), '', true);
    expect(strom.find((r) => r.slozka.path === 'Work/2024/Q1')!.odsazeni).toBe(6 + 3 * 14);
  });

  it('filtering shows matches under collapsed parents with their parent name', () => {
    const radky = radkySlozek(SLOZKY, new Set(['Work']), 'q1', false);
    expect(radky).toEqual([{ slozka: SLOZKY[3], odsazeni: 6, maDeti: false, rodicJmeno: '2024' }]);
    expect(radkySlozek(SLOZKY, new Set(), 'ucty', true).map((r) => [r.slozka.path, r.odsazeni])).toEqual([['Účty', 20]]);
  });

  it.each([
    ['a folder onto another', { druh: 'slozka', slozka: s('Work/2024') }, s('Účty'), true, null, true],
    ['a folder onto its parent', { druh: 'slozka', slozka: s('Work/2024') }, s('Work'), true, null, false],
    ['a folder onto a subfolder of its own', { druh: 'slozka', slozka: s('Work') }, s('Work/2024/Q1'), true, null, false],
    ['a folder onto one that cannot have children', { druh: 'slozka', slozka: s('Work') }, s('Účty', { noinferiors: true }), true, null, false],
    ['a folder into another account', { druh: 'slozka', slozka: s('Work') }, s('Účty'), false, null, false],
    ['a message onto the open folder', { druh: 'zprava' }, s('INBOX'), true, 'INBOX', false],
    ['a message onto the same path in another account', { druh: 'zprava' }, s('INBOX'), false, 'INBOX', true],
    ['nothing dragged', null, s('INBOX'), true, null, false],
  ] as const)('drop: %s', (_n, tazene, cil, vybrany, otevrena, cekam) => {
    expect(lzePustit(tazene as never, cil, vybrany, otevrena)).toBe(cekam);
  });

  it('only normal folders of the selected account drag; message keys come one per line', () => {
    expect(lzeTahnout(s('Work'), true)).toBe(true);
    expect(lzeTahnout(s('Sent', { specialUse: '\\Sent' }), true)).toBe(false);
    expect(lzeTahnout(s('Work'), false)).toBe(false);
    expect(klicePretazenych('a|INBOX|1\r\n\n a|INBOX|2 \n')).toEqual(['a|INBOX|1', 'a|INBOX|2']);
  });
});

describe("other accounts' folders", () => {
  it('asks the server at most once a minute, showing the saved copy first', async () => {
    let ted = 1_000_000;
    const folders = vi.fn(async () => [s('INBOX'), s('Nové')]);
    const slozkyUlozene = vi.fn(async () => [s('INBOX')]);
    const cache = new SlozkyJinychUctu({ folders, slozkyUlozene }, () => ted);
    await Promise.all([cache.nacti('b'), cache.nacti('b')]);
    expect(folders).toHaveBeenCalledTimes(1);
    expect(folders).toHaveBeenCalledWith('b', 'jiny-ucet');
    expect(cache.slozky('b')!.map((x) => x.path)).toEqual(['INBOX', 'Nové']);
    ted += 59_999;
    await cache.nacti('b');
    expect(folders).toHaveBeenCalledTimes(1);
    ted += 1;
    await cache.nacti('b');
    expect(folders).toHaveBeenCalledTimes(2);
    expect(slozkyUlozene).toHaveBeenCalledTimes(1);
  });

  it('a failed load keeps what was there and may retry at once', async () => {
    const folders = vi.fn().mockRejectedValueOnce(new Error('down')).mockResolvedValue([s('X')]);
    const cache = new SlozkyJinychUctu({ folders, slozkyUlozene: async () => [s('INBOX')] });
    await cache.nacti('c');
    expect(cache.slozky('c')!.map((x) => x.path)).toEqual(['INBOX']);
    await cache.nacti('c');
    expect(cache.slozky('c')!.map((x) => x.path)).toEqual(['X']);
  });
});
