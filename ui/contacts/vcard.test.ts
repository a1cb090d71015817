import { describe, expect, it } from 'vitest';
import { prectiVcard, vcardProVyvoz, zapisVcard } from './vcard';
import type { Kontakt } from '../core/kontakty';

const karta = (...radky: string[]) => ['BEGIN:VCARD', 'VERSION:3.0', ...radky, 'END:VCARD'].join('\r\n');
const kontakt = (k: Partial<Kontakt>): Kontakt => ({ jmeno: '', prijmeni: '', udaje: [], skupiny: [], ...k });

describe('reading vCards', () => {
  it.each<[string, string, Partial<Kontakt>]>([
    ['FN of two words without N', karta('FN:Jana Nová', 'EMAIL:j@x.cz'), { jmeno: 'Jana', prijmeni: 'Nová' }],
    ['FN of one word without N', karta('FN:Madonna', 'EMAIL:m@x.cz'), { jmeno: 'Madonna', prijmeni: '' }],
    ['N wins over FN', karta('N:Nová;Jana;;;', 'FN:Úplně Jiné Jméno'), { jmeno: 'Jana', prijmeni: 'Nová' }],
    ['folded line joined before parsing', karta('N:X;Y', 'NOTE:první část', ' a druhá'), { poznamka: 'první částa druhá' }],
    ['folded with a tab and LF only', 'BEGIN:VCARD\nN:Nov\n\tá;Jana\nEND:VCARD', { prijmeni: 'Nová', jmeno: 'Jana' }],
    ['quoted-printable á', karta('N:X;Y', 'NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:M=C3=A1 psa'), { poznamka: 'Má psa' }],
    [
      'quoted-printable value wrapped with soft breaks over lines',
      karta('N:X;Y', 'NOTE;ENCODING=QUOTED-PRINTABLE:Prvn=C3=AD =', 'a druh=C3=A1'),
      { poznamka: 'První a druhá' },
    ],
    ['bad UTF-8 in quoted-printable keeps the text', karta('N:X;Y', 'NOTE;ENCODING=QUOTED-PRINTABLE:a=FF'), { poznamka: 'a=FF' }],
    ['escaped comma in CATEGORIES', karta('N:X;Y', 'CATEGORIES:a\\,b,c'), { skupiny: ['a,b', 'c'] }],
    ['escapes in a note', karta('N:X;Y', 'NOTE:řádek\\nDalší\\; a\\, \\\\'), { poznamka: 'řádek\nDalší; a, \\' }],
    ['ORG takes its first part', karta('ORG:Pekárna s.r.o.;Provoz'), { organizace: 'Pekárna s.r.o.' }],
  ])('%s', (_, text, ocekavane) => {
    const [k] = prectiVcard(text);
    expect(k).toMatchObject(ocekavane);
  });

  it.each<[string, string, { druh: string; stitek: string; hodnota: string }]>([
    ['grouped EMAIL with type=WORK', 'item1.EMAIL;type=WORK:jana@firma.cz', { druh: 'email', stitek: 'prace', hodnota: 'jana@firma.cz' }],
    ['EMAIL without a type, with mailto:', 'EMAIL:MAILTO:jana@x.cz', { druh: 'email', stitek: 'jiny', hodnota: 'jana@x.cz' }],
    ['TEL with CELL in a list of types', 'TEL;TYPE="voice,cell":+420 777', { druh: 'tel', stitek: 'mobil', hodnota: '+420 777' }],
    ['TEL with a bare HOME parameter', 'TEL;HOME:+420 2', { druh: 'tel', stitek: 'domu', hodnota: '+420 2' }],
    ['URL', 'URL:https://x.cz', { druh: 'web', stitek: 'web', hodnota: 'https://x.cz' }],
    ['company ID', 'X-KORVELIN-ICO: 25596641 ', { druh: 'ico', stitek: '', hodnota: '25596641' }],
    ['X-SKYPE-ID', 'X-SKYPE-ID:jana.nova', { druh: 'vlastni', stitek: 'SKYPE ID', hodnota: 'jana.nova' }],
    [
      'ADR into the address JSON',
      'ADR;TYPE=WORK:;;Dlouhá 5;Praha;;110 00;Česko',
      { druh: 'adresa', stitek: 'prace', hodnota: JSON.stringify({ ulice: 'Dlouhá 5', mesto: 'Praha', psc: '110 00', zeme: 'Česko' }) },
    ],
  ])('%s', (_, radek, udaj) => {
    const [k] = prectiVcard(karta('N:Nová;Jana', radek));
    expect(k.udaje).toEqual([{ ...udaj, poradi: 0 }]);
  });

  it('skips what is not a card: X-ABLABEL, lines outside cards, empty cards, unknown properties', () => {
    const text = [
      'EMAIL:mimo@karty.cz',
      karta('X-ABLABEL:_$!<Other>!$_', 'ADR:;;;;;;', 'PHOTO:abc', 'radek bez dvojtecky'),
      karta('N:Nová;Jana', 'X-ABLABEL:x', 'TEL:', 'TITLE: '),
      'BEGIN:VCARD',
      'FN:Nedokončená',
    ].join('\r\n');
    expect(prectiVcard(text)).toEqual([kontakt({ jmeno: 'Jana', prijmeni: 'Nová' })]);
  });
});

describe('writing vCards', () => {
  const jana = kontakt({
    jmeno: 'Jana',
    prijmeni: 'Nová; ml.',
    organizace: 'Pekárna, s.r.o.',
    pozice: 'účetní',
    narozeniny: '1980-02-03',
    poznamka: 'Volat ráno\nnebo večer',
    udaje: [
      { druh: 'email', stitek: 'jiny', hodnota: 'jana@x.cz', poradi: 0 },
      { druh: 'email', stitek: 'prace', hodnota: 'jana@pekarna.cz', poradi: 1 },
      { druh: 'tel', stitek: 'mobil', hodnota: '+420 777', poradi: 2 },
      { druh: 'adresa', stitek: 'domu', hodnota: JSON.stringify({ ulice: 'Dlouhá 5', mesto: 'Praha', psc: '110 00' }), poradi: 3 },
      { druh: 'web', stitek: 'web', hodnota: 'https://x.cz', poradi: 4 },
      { druh: 'ico', stitek: '', hodnota: '25596641', poradi: 5 },
      { druh: 'vlastni', stitek: 'Skype ID', hodnota: 'jana.nova', poradi: 6, ven: true },
    ],
    skupiny: ['Rodina', 'a,b'],
  });

  it('writes the lines in order, unfolded, joined and ended with CRLF', () => {
    expect(zapisVcard([jana])).toBe(
      [
        'BEGIN:VCARD',
        'VERSION:3.0',
        'N:Nová\\; ml.;Jana;;;',
        'FN:Jana Nová\\; ml.',
        'ORG:Pekárna\\, s.r.o.',
        'TITLE:účetní',
        'BDAY:1980-02-03',
        'EMAIL;TYPE=INTERNET,INTERNET:jana@x.cz',
        'EMAIL;TYPE=INTERNET,WORK:jana@pekarna.cz',
        'TEL;TYPE=CELL:+420 777',
        'ADR;TYPE=HOME:;;Dlouhá 5;Praha;;110 00;',
        'URL:https://x.cz',
        'X-KORVELIN-ICO:25596641',
        'X-SKYPE-ID:jana.nova',
        'NOTE:Volat ráno\\nnebo večer',
        'CATEGORIES:Rodina,a\\,b',
        'END:VCARD',
        '',
      ].join('\r\n'),
    );
  });

  it('gives back what it wrote, labels included', () => {
    const [zpet] = prectiVcard(zapisVcard([jana]));
    expect(zpet).toEqual({ ...jana, udaje: jana.udaje.map((u) => (u.druh === 'vlastni' ? { ...u, stitek: 'SKYPE ID', ven: undefined } : u)) });
  });

  it('leaves out custom details not allowed to leave, and sorts by last name', () => {
    const text = vcardProVyvoz([
      kontakt({ jmeno: 'Zdeněk', prijmeni: 'Čermák', udaje: [{ druh: 'vlastni', stitek: 'PIN', hodnota: '1234' }] }),
      kontakt({ jmeno: 'Adam', prijmeni: 'Dvořák' }),
      kontakt({ organizace: 'Bistro' }),
    ]);
    expect(text).not.toContain('1234');
    expect(text.match(/^FN:.*$/gm)).toEqual(['FN:Bistro', 'FN:Zdeněk Čermák', 'FN:Adam Dvořák']);
  });

  it.each([
    ['', 'X-UDAJ'],
    ['  OP / pas ', 'X-OP-PAS'],
  ])('a custom label %j is written as %s', (stitek, nazev) => {
    expect(zapisVcard([kontakt({ jmeno: 'A', udaje: [{ druh: 'vlastni', stitek, hodnota: 'v', ven: true }] })])).toContain(`\r\n${nazev}:v\r\n`);
  });
});
