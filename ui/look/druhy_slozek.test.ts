import { describe, expect, it } from 'vitest';
import { druhSlozky, filtrujSlozky, lzePresunout, nazevSlozky, novaCestaPod, plnyNazev, rodic, velikostText, type SlozkaProDruh } from './druhy_slozek';

const s = (path: string, vic: Partial<SlozkaProDruh> = {}): SlozkaProDruh => ({ path, name: path.split('/').pop()!, delimiter: '/', ...vic });

describe('folder kinds', () => {
  it.each<[string, SlozkaProDruh, string]>([
    ['INBOX in any case', s('inbox'), 'inbox'],
    ['a special use of \\Inbox', s('Příchozí', { specialUse: '\\INBOX' }), 'inbox'],
    ['special use wins over the name', s('Trash', { specialUse: '\\Archive' }), 'archive'],
    ['Sent Items by its name', s('Sent Items'), 'sent'],
    ['Archives by its name', s(' Archives '), 'archive'],
    ['Odložené without special use is the snooze folder', s('Odložené'), 'snoozed'],
    ['a decomposed Odložené is too', s('Odložené'.normalize('NFD')), 'snoozed'],
    ['Odložené that is not the account snooze folder is normal', s('Odložené', { odkladaci: false }), 'normal'],
    ['Snoozed by its name', s('Snoozed', { odkladaci: true }), 'snoozed'],
    ['anything else is normal', s('Projects'), 'normal'],
  ])('%s', (_n, slozka, druh) => {
    expect(druhSlozky(slozka)).toBe(druh);
  });

  it('display names: kinds by text, normal folders by their own name', () => {
    expect(nazevSlozky(s('Sent Items'))).toBe('Sent');
    expect(nazevSlozky(s('Projects'))).toBe('Projects');
  });
});

describe('folder paths', () => {
  const vsechny = [s('Work'), s('Work/2024'), s('Work/2024/Q1'), s('Other')];

  it.each<[string, string | null, string | null, boolean]>([
    ['onto another top folder', 'Work/2024', 'Other', true],
    ['onto its own parent', 'Work/2024', 'Work', false],
    ['onto its own subfolder', 'Work', 'Work/2024/Q1', false],
    ['onto itself', 'Work', 'Work', false],
    ['a missing target', 'Work', null, false],
    ['a sibling whose name starts the same', 'Work', 'Workshop', true],
  ])('can move %s', (_n, a, b, cekam) => {
    expect(lzePresunout(a ? s(a) : null, b ? s(b) : null)).toBe(cekam);
  });

  it('paths, breadcrumbs and the new path under a target', () => {
    expect(rodic(s('/Top'))).toBeNull();
    expect(rodic(s('Work/2024'))).toBe('Work');
    expect(plnyNazev(s('Work/2024/Q1'), vsechny)).toBe('Work › 2024 › Q1');
    // A missing ancestor stops the breadcrumb there.
    expect(plnyNazev(s('Work/2024/Q1'), [s('Work'), s('Work/2024/Q1')])).toBe('Q1');
    expect(novaCestaPod(s('Work/2024'), s('Other'))).toBe('Other/2024');
    expect(rodic({ path: 'A.B', delimiter: '' })).toBe('A');
  });

  it('filter ignores case and diacritics, an empty text is no filter', () => {
    const cz = [s('Účty'), s('Faktury'), s('Archiv/Ucetni')];
    expect(filtrujSlozky(cz, '  ')).toBeNull();
    expect(filtrujSlozky(cz, 'UC')!.map((x) => x.path)).toEqual(['Účty', 'Archiv/Ucetni']);
  });
});

describe('folder size texts', () => {
  it.each([
    [1_572_864, '1.5 MB'],
    [10_485_760, '10 MB'],
    [2_048, '2 kB'],
    [100, '1 kB'],
    [1_073_741_824, '1.0 GB'],
    [1_610_612_736, '1.5 GB'],
    [1_048_575, '1,024 kB'],
  ])('%i bytes show as %s', (bytes, text) => {
    expect(velikostText(bytes)).toBe(text);
  });

  it('uses the decimal comma of Czech', () => {
    expect(velikostText(1_572_864, 'cs')).toBe('1,5 MB');
  });
});
