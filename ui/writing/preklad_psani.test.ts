import { describe, expect, it } from 'vitest';
import { ciloveJazyky, pohonPsani, prekladNabidnut, predmetSPuvodnim, rozdelNaNoveACitaci, sZbytkem, textSPuvodnim } from './preklad_psani';

describe('translating what is written', () => {
  it('only a ready local model with a translator translates outgoing text', () => {
    expect(pohonPsani(null)).toBeNull();
    expect(pohonPsani({ kDispozici: false, pohony: [] })).toBeNull();
    expect(pohonPsani({ pohony: [{ klic: 'vestaveny', pripraven: true, prekladac: true }] })).toBeNull();
    expect(pohonPsani({ pohony: [{ klic: 'ollama', pripraven: true, prekladac: false }] })).toBeNull();
    expect(pohonPsani({ pohony: [{ klic: 'ollama', pripraven: true, prekladac: true }] })?.klic).toBe('ollama');
  });

  it.each([
    ['no state yet', null, false],
    ['the engine has no translator', { kDispozici: false, pohony: [] }, false],
    ['switched off', { kDispozici: true, zapnuto: false, pohony: [{ klic: 'ollama', pripraven: true, prekladac: true }] }, false],
    ['only the built-in engine', { kDispozici: true, pohony: [{ klic: 'bergamot', pripraven: true, prekladac: true }] }, false],
    ['the local model not running', { kDispozici: true, pohony: [{ klic: 'ollama', pripraven: false, prekladac: true }] }, false],
    ['a ready local model with a translator', { kDispozici: true, pohony: [{ klic: 'ollama', pripraven: true, prekladac: true }] }, true],
  ] as const)('the Translate button of the form: %s', (_, stav, nabidnut) => {
    expect(prekladNabidnut(stav as never)).toBe(nabidnut);
  });

  it('targets come from the directions out of the source, by name', () => {
    expect(ciloveJazyky(['cshu', 'csde', 'encs', 'cshu', 'cs'], 'cs', 'en')).toEqual(['de', 'hu']);
    expect(ciloveJazyky(['cshu', 'csde'], 'cs', 'cs')).toEqual(['hu', 'de']);
  });

  it.each([
    ['Hi', '', 'Hi'],
    ['', 'Ahoj', 'Ahoj'],
    ['Hello', 'HELLO', 'Hello'],
    ['Meeting', 'Porada', 'Meeting [Porada]'],
    ['A'.repeat(40), 'B'.repeat(40), 'A'.repeat(40)],
  ])('subject %s with %s', (p, o, vysledek) => expect(predmetSPuvodnim(p, o)).toBe(vysledek));

  it('the untranslated wording follows only when asked for', () => {
    expect(textSPuvodnim('Hello  \n', '  Ahoj \n', true, 'Original wording:')).toBe('Hello\n\n--\nOriginal wording:\n\nAhoj');
    expect(textSPuvodnim('Hello\n', 'Ahoj', false, 'x')).toBe('Hello');
    expect(textSPuvodnim('Hello', ' ', true, 'x')).toBe('Hello');
  });

  it('only the new part is translated; the quote follows unchanged', () => {
    const { nove, zbytek } = rozdelNaNoveACitaci('Ahoj\n\nOn Monday Bob wrote:\n> Hi', 'On Monday Bob wrote:');
    expect([nove, zbytek]).toEqual(['Ahoj\n\n', 'On Monday Bob wrote:\n> Hi']);
    expect(sZbytkem('Hello', zbytek)).toBe('Hello\n\nOn Monday Bob wrote:\n> Hi');
    expect(rozdelNaNoveACitaci('Ahoj', '')).toEqual({ nove: 'Ahoj', zbytek: '' });
  });
});
