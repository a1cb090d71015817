import { beforeEach, describe, expect, it } from 'vitest';
import { dalsiVPoradi, poradiFokusu } from './poradi_fokusu';

// A form as the compose form lays it out: the header first in the document but last in the order,
// and elements that take focus without being listed (a tab index of -1, a disabled button). The
// test DOM gives an editable region no tab index of its own, so the body states it.
const FORMULAR = `
  <div id="formular">
    <div class="kx-hlavicka-psani"><span id="titulek" tabindex="-1">Nová</span><button id="zvetsit"></button><button id="zavrit"></button></div>
    <input id="komu">
    <div id="oddil" tabindex="-1"><input id="predmet"></div>
    <div id="telo" contenteditable="true" tabindex="0"></div>
    <button id="vypnute" disabled></button>
    <div id="seznam" tabindex="-1"></div>
    <button id="odeslat"></button>
    <div data-vyzva-zavreni><button id="ulozit"></button></div>
  </div>
  <button id="venku"></button>`;

beforeEach(() => {
  document.body.innerHTML = FORMULAR;
  // the test DOM lays nothing out; every element counts as visible here
  Object.defineProperty(HTMLElement.prototype, 'offsetParent', { configurable: true, get: () => document.body });
});

const poradi = () => poradiFokusu(document.getElementById('formular')!, (p) => !!p.closest('[data-vyzva-zavreni]'), '.kx-hlavicka-psani');

describe('Tab inside the compose form', () => {
  it('lists the focusable elements with the header last, leaving out the prompt', () => {
    expect(poradi().map((p) => p.id)).toEqual(['komu', 'predmet', 'telo', 'odeslat', 'zvetsit', 'zavrit']);
  });

  it.each<[string, string, boolean, string]>([
    ['a listed element goes to the next', 'komu', false, 'predmet'],
    ['and back to the previous', 'predmet', true, 'komu'],
    ['the last wraps to the first', 'zavrit', false, 'komu'],
    ['the first wraps back to the last', 'komu', true, 'zavrit'],
    ['from the body onward to the send button', 'telo', false, 'odeslat'],
    ['from the last body element into the header', 'odeslat', false, 'zvetsit'],
    ['an unlisted element goes to the next listed one after it', 'seznam', false, 'odeslat'],
    ['and back to the one listed before that', 'seznam', true, 'telo'],
    ['an unlisted container goes to what it holds', 'oddil', false, 'predmet'],
    ['and back to the one before', 'oddil', true, 'komu'],
    ['a disabled button behaves as unlisted', 'vypnute', false, 'odeslat'],
    ['an unlisted element of the header goes to the next header element', 'titulek', false, 'zvetsit'],
    ['and back across the wrap to the last body element', 'titulek', true, 'odeslat'],
    ['with nothing listed after it Tab wraps to the first', 'venku', false, 'komu'],
    ['and Shift+Tab to the last', 'venku', true, 'zavrit'],
  ])('%s', (_, z, zpet, cil) => {
    expect(dalsiVPoradi(poradi(), document.getElementById(z), zpet)?.id).toBe(cil);
  });

  it('with no element listed there is nowhere to go', () => {
    expect(dalsiVPoradi([], document.getElementById('komu'), false)).toBeNull();
  });
});
