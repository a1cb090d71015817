import { describe, it, expect } from 'vitest';
import { preloz } from './preloz';
import { TVARY_ZNACKY } from './znacka';
import { urciJazyk } from '../../core/jazyky';

describe('product-name forms', () => {
  it.each([
    ['cs', 'korvelina', 'korvelinovi', 'korvelino', 'korvelinovi', 'korvelinem'],
    ['sk', 'korvelina', 'korvelinovi', 'korvelino', 'korvelinovi', 'korvelinom'],
    ['de', 'korvelino', 'korvelino', 'korvelino', 'korvelino', 'korvelino'],
  ] as const)('%s declines the name', (jazyk, gen, dat, akuz, lok, instr) => {
    expect(TVARY_ZNACKY[jazyk]).toEqual({
      brand: 'korvelino',
      brandGen: gen,
      brandDat: dat,
      brandAkuz: akuz,
      brandLok: lok,
      brandInstr: instr,
    });
  });

  it('the settings-file refusal uses the genitive in Czech and the plain name in English', () => {
    expect(preloz('en', 'prenos.foreign')).toBe('This is not a korvelino settings file.');
    expect(preloz('cs', 'prenos.foreign')).toBe('Tohle není soubor s nastavením korvelina.');
  });

  it('the starting text names the product without any values', () => {
    expect(preloz('en', 'boot.starting')).toBe('Starting korvelino…');
    for (const jazyk of ['cs', 'es', 'uk', 'de', 'sk'] as const) {
      expect(preloz(jazyk, 'boot.starting')).toContain('korvelino');
      expect(preloz(jazyk, 'boot.starting')).not.toContain('{');
    }
  });
});

describe('lookup and named values', () => {
  it('an unknown key is shown as itself', () => {
    expect(preloz('cs', 'compose.sendd')).toBe('compose.sendd');
    expect(preloz('en', 'neni.klic', { n: 1 })).toBe('neni.klic');
  });

  it.each([
    ['a value holding {brand} stays as given', 'win.backToApp', { brand: 'x' }, 'Back to korvelino'],
    ['{brand} inside a value is left alone', 'outbox.sentLater', { subject: 'About {brand}' }, 'Sent at last: About {brand}'],
    ['a value is never filled in again', 'newmail.detail', { from: '{subject}', subject: 'Hi' }, '{subject} — Hi'],
    ['replacement patterns in a value are plain text', 'outbox.sentLater', { subject: "$& and $'" }, "Sent at last: $& and $'"],
    ['a placeholder without a value stays', 'move.done', { n: 3 }, 'Moved to {folder} (3)'],
    ['values are turned into text', 'move.done', { folder: 'Inbox', n: 0 }, 'Moved to Inbox (0)'],
    ['every occurrence is filled', 'move.crossStopped', { ok: 1, n: 3, err: 'x' }, 'The move stopped after 1 of 3: x'],
  ])('%s', (_, klic, hodnoty, ocekavany) => {
    expect(preloz('en', klic, hodnoty)).toBe(ocekavany);
  });
});

describe('effective language', () => {
  it.each([
    [null, 'sk-SK', 'sk'],
    [null, 'fr-FR', 'en'],
    [null, 'pt-BR', 'en'],
    [null, 'CS-cz', 'cs'],
    [null, 'uk', 'uk'],
    [null, undefined, 'en'],
    ['de', 'cs-CZ', 'de'],
    ['fr', 'es-ES', 'es'],
    ['system', 'sk', 'sk'],
  ])('stored %s with browser %s gives %s', (ulozena, prohlizec, ocekavany) => {
    expect(urciJazyk(ulozena, prohlizec)).toBe(ocekavany);
  });
});

describe('the page lookup', () => {
  it('accepts only catalogue keys at compile time and shows a stray key as itself', async () => {
    const { t, tVolne } = await import('./index');
    // @ts-expect-error a misspelt key is a type error
    expect(t('compose.sendd')).toBe('compose.sendd');
    expect(tVolne('rules.err.neznamy')).toBe('rules.err.neznamy');
    expect(t('compose.send')).toBeTruthy();
  });
});
