import { describe, expect, it } from 'vitest';
import { akceKlavesy, jeTextovePole, type Klavesa, type StavPohledu } from './klavesy_zpravy';

const klid: StavPohledu = { zprava: true, psani: false, vPoli: false, hledaniOtevreno: false, maEscape: true, prekryto: false };
const k = (key: string, o: Partial<Klavesa> = {}): Klavesa => ({ key, ctrlKey: true, metaKey: false, altKey: false, ...o });

describe('keys of the message view', () => {
  it.each([
    ['Ctrl+F', k('f'), klid, 'najdi'],
    ['Cmd+F', k('f', { ctrlKey: false, metaKey: true }), klid, 'najdi'],
    ['Ctrl+F on another layout', k('а', { code: 'KeyF' }), klid, 'najdi'],
    ['Ctrl+Alt+F', k('f', { altKey: true }), klid, null],
    ['Ctrl+F while composing', k('f'), { ...klid, psani: true }, null],
    ['Ctrl+F in a text field', k('f'), { ...klid, vPoli: true }, null],
    ['Ctrl+F without a message', k('f'), { ...klid, zprava: false }, null],
    ['plain f', k('f', { ctrlKey: false }), klid, null],
    ['Ctrl +', k('+'), klid, 'zoomVetsi'],
    ['Ctrl =', k('='), klid, 'zoomVetsi'],
    ['Ctrl numpad plus', k('+', { code: 'NumpadAdd' }), klid, 'zoomVetsi'],
    ['Ctrl -', k('-'), klid, 'zoomMensi'],
    ['Ctrl _', k('_'), klid, 'zoomMensi'],
    ['Ctrl numpad minus', k('-', { code: 'NumpadSubtract' }), klid, 'zoomMensi'],
    ['Ctrl 0', k('0'), klid, 'zoomVychozi'],
    ['Ctrl numpad 0', k('Insert', { code: 'Numpad0' }), klid, 'zoomVychozi'],
    ['zoom while composing', k('+'), { ...klid, psani: true }, null],
    ['Escape with the find bar open closes only the bar', k('Escape', { ctrlKey: false }), { ...klid, hledaniOtevreno: true }, 'zavriHledani'],
    ['Escape with the find bar open, even from its field', k('Escape', { ctrlKey: false }), { ...klid, hledaniOtevreno: true, vPoli: true }, 'zavriHledani'],
    ['Escape then reaches the host', k('Escape', { ctrlKey: false }), klid, 'escape'],
    ['Escape without a host handler', k('Escape', { ctrlKey: false }), { ...klid, maEscape: false }, null],
    ['Escape under a menu', k('Escape', { ctrlKey: false }), { ...klid, prekryto: true }, null],
    ['Escape while composing', k('Escape', { ctrlKey: false }), { ...klid, psani: true }, null],
    ['Escape in a text field', k('Escape', { ctrlKey: false }), { ...klid, vPoli: true }, null],
  ] as const)('%s', (_, klavesa, stav, cekam) => {
    expect(akceKlavesy(klavesa, stav)).toBe(cekam);
  });
});

describe('text fields', () => {
  it.each([
    ['<input>', true],
    ['<input type="search">', true],
    ['<input type="checkbox">', false],
    ['<textarea></textarea>', true],
    ['<button>x</button>', false],
    ['<div contenteditable="true"><b>x</b></div>', true],
    ['<p>x</p>', false],
  ])('%s', (html, cekam) => {
    const obal = document.createElement('div');
    obal.innerHTML = html;
    const el = obal.firstElementChild!;
    expect(jeTextovePole(el.querySelector('b') ?? el)).toBe(cekam);
  });
});
