import { describe, it, expect, vi, afterEach, beforeEach } from 'vitest';
import { instalujKontextovouNabidku, poslouchejNabidkuTextu, type PolozkaNabidky } from './nabidka_textu';
import { instalujUpravy, prikazKlavesy } from './upravy_linux';
import { vlozMost, nastavUA, UA_LINUX, UA_WINDOWS } from '../tests/most_dvojnik';

const uklid: (() => void)[] = [];
afterEach(() => {
  while (uklid.length) uklid.pop()!();
  delete window.__KORVELIN__;
  vi.useRealTimers();
  document.body.innerHTML = '';
});

const polozka = (nazev: string, zapnuto = true): PolozkaNabidky => ({
  id: nazev.length, nazev, popisek: nazev, druh: 'prikaz', zapnuto, zaskrtnuto: false, deti: [],
});

function pravyKlik(cil: Element, x: number, y: number) {
  const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: x, clientY: y });
  cil.dispatchEvent(e);
  return e.defaultPrevented;
}

describe('context menu of the page', () => {
  it('reaches the shell in editable fields and shows nothing elsewhere', () => {
    document.body.innerHTML = '<textarea></textarea><div contenteditable="true"><b>x</b></div><ul><li>zpráva</li></ul>';
    uklid.push(instalujKontextovouNabidku());
    expect(pravyKlik(document.querySelector('textarea')!, 1, 1)).toBe(false);
    expect(pravyKlik(document.querySelector('b')!, 1, 1)).toBe(false);
    expect(pravyKlik(document.querySelector('li')!, 1, 1)).toBe(true);
  });
});

describe('shell text-menu requests', () => {
  beforeEach(() => {
    document.body.innerHTML = '<input type="text">';
    uklid.push(instalujKontextovouNabidku());
  });

  it('ignores requests for another window', () => {
    nastavUA(UA_WINDOWS);
    const m = vlozMost({}, 'main');
    const otevri = vi.fn();
    uklid.push(poslouchejNabidkuTextu(otevri));
    m.posli('nabidka-textu', { okno: 'compose-1-2', x: 10, y: 10, polozky: [], slovo: '' });
    expect(otevri).not.toHaveBeenCalled();
  });

  it('places the menu at the recorded pointer while fresh, else at the shell position in CSS pixels', () => {
    vi.useFakeTimers();
    nastavUA(UA_WINDOWS);
    vi.spyOn(window, 'devicePixelRatio', 'get').mockReturnValue(2);
    const m = vlozMost({}, 'main');
    const otevri = vi.fn();
    uklid.push(poslouchejNabidkuTextu(otevri));
    pravyKlik(document.querySelector('input')!, 120, 45);
    const pozadavek = { okno: 'main', x: 300, y: 100, polozky: [polozka('copy')], slovo: 'slovo' };
    m.posli('nabidka-textu', pozadavek);
    vi.advanceTimersByTime(2000);
    m.posli('nabidka-textu', pozadavek);
    expect(otevri.mock.calls.map((c) => [c[0].x, c[0].y])).toEqual([[120, 45], [150, 50]]);
    expect(otevri.mock.calls[0][0]).toMatchObject({ polozky: [polozka('copy')], slovo: 'slovo' });
  });

  it('on Linux undo and redo follow the page editing state', () => {
    nastavUA(UA_LINUX);
    const m = vlozMost({}, 'main');
    const muze = { undo: true, redo: true };
    document.queryCommandEnabled = vi.fn((c: string) => muze[c as 'undo' | 'redo']);
    document.execCommand = vi.fn(() => true);
    uklid.push(instalujUpravy());
    const otevri = vi.fn();
    uklid.push(poslouchejNabidkuTextu(otevri));
    const pole = document.querySelector('input')!;
    const vstup = (inputType: string) => pole.dispatchEvent(Object.assign(new Event('input', { bubbles: true }), { inputType }));
    const stav = () => {
      m.posli('nabidka-textu', { okno: 'main', x: 0, y: 0, polozky: [polozka('undo', false), polozka('redo', false)], slovo: '' });
      return otevri.mock.lastCall![0].polozky.map((p: PolozkaNabidky) => p.zapnuto);
    };
    expect(stav()).toEqual([true, false]);
    vstup('historyUndo');
    expect(stav()).toEqual([true, true]);
    vstup('insertText');
    expect(stav()).toEqual([true, false]);
  });
});

describe('Linux undo and redo keys', () => {
  it.each([
    [{ key: 'z', ctrlKey: true }, 'undo'],
    [{ key: 'Z', ctrlKey: true, shiftKey: true }, 'redo'],
    [{ key: 'y', metaKey: true }, 'redo'],
    [{ key: 'Y', ctrlKey: true, shiftKey: true }, null],
    [{ key: 'z', ctrlKey: true, altKey: true }, null],
    [{ key: 'z' }, null],
    [{ key: 'я', code: 'KeyZ', ctrlKey: true }, 'undo'],
  ])('%j → %s', (init, cekane) => {
    expect(prikazKlavesy(new KeyboardEvent('keydown', init))).toBe(cekane);
  });

  it('takes over the keys in editable fields only, and redo only after an undo', () => {
    document.body.innerHTML = '<textarea></textarea><input type="checkbox"><textarea readonly id="ro"></textarea>';
    document.execCommand = vi.fn(() => true);
    uklid.push(instalujUpravy());
    const stisk = (cil: Element, init: KeyboardEventInit) => {
      const e = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
      cil.dispatchEvent(e);
      return e.defaultPrevented;
    };
    const ta = document.querySelector('textarea')!;
    expect(stisk(ta, { key: 'z', ctrlKey: true })).toBe(true);
    expect(stisk(ta, { key: 'y', ctrlKey: true })).toBe(true);
    expect(document.execCommand).toHaveBeenCalledTimes(1);
    ta.dispatchEvent(Object.assign(new Event('input', { bubbles: true }), { inputType: 'historyUndo' }));
    stisk(ta, { key: 'y', ctrlKey: true });
    expect(vi.mocked(document.execCommand).mock.calls).toEqual([['undo'], ['redo']]);
    expect(stisk(document.querySelector('input')!, { key: 'z', ctrlKey: true })).toBe(false);
    expect(stisk(document.getElementById('ro')!, { key: 'z', ctrlKey: true })).toBe(false);
  });
});
