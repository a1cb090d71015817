import { describe, expect, it } from 'vitest';
import { chybaHeslaExportu, chybaPrenosu, textVysledkuPrenosu, nazevSouboruNastaveni, procentoZalohy, textBehu, velikostText } from './zaloha';

const MB = 1_048_576;

describe('size texts', () => {
  it.each([
    [0, '0 B'],
    [1023, '1 023 B'],
    [1024, '1 kB'],
    [500 * 1024, '500 kB'],
    [Math.round(1.25 * MB), '1,3 MB'],
    [Math.round(25.4 * MB), '25,4 MB'],
  ])('%d bytes → %s', (bajty, text) => {
    expect(velikostText(bajty).replace(/\u00a0/g, ' ')).toBe(text);
  });
});

describe('settings file', () => {
  it('names the file by the UTC date, even just after midnight east of UTC', () => {
    expect(nazevSouboruNastaveni(new Date('2026-03-01T23:30:00Z'))).toBe('korvelin-nastaveni-2026-03-01.kvln');
  });

  it.each([
    ['', 'prenos.passwordMissing'],
    ['123456789', 'prenos.passwordShort'],
    ['žluťoučký', 'prenos.passwordShort'],
    ['1234567890', null],
  ])('password %j → %s', (heslo, chyba) => {
    expect(chybaHeslaExportu(heslo)).toBe(chyba);
  });

  it('turns known error words into texts and shows others as they are', () => {
    expect(chybaPrenosu('spatneHeslo')).toEqual({ klic: 'prenos.wrongPassword' });
    expect(chybaPrenosu('novejsi')).toEqual({ klic: 'prenos.newer' });
    expect(chybaPrenosu('pozmeneny')).toEqual({ klic: 'prenos.tampered' });
    expect(chybaPrenosu('disk plný')).toEqual({ text: 'disk plný' });
  });
});

describe('backup progress', () => {
  it.each([
    [{ bezi: true, hotovo: 0, celkem: 0 }, 'backup.counting', 0],
    [{ bezi: true, hotovo: 50, celkem: 200, slozka: 'INBOX' }, 'backup.running', 25],
    [{ bezi: true, balim: true, hotovo: 3, celkem: 2 }, 'backup.zipping', 100],
  ])('%j', (s, klic, procento) => {
    expect(textBehu(s).klic).toBe(klic);
    expect(procentoZalohy(s)).toBe(procento);
  });
});

describe('import result', () => {
  it('lists the counts that are not zero, and always ends with the restart hint', () => {
    const radky = textVysledkuPrenosu({ uctyPridane: 2, pravidla: 3, stitky: 0, kontaktyPridane: 5, suplik: 1, uctyPreskocene: 1 });
    expect(radky).toEqual([
      ['prenos.done', { pridane: 2, pravidla: 3, stitky: 0 }],
      ['prenos.doneContacts', { kontakty: 5 }],
      ['prenos.doneDress', {}],
      ['prenos.skipped', { n: 1 }],
      ['prenos.restart', {}],
    ]);
  });
});
