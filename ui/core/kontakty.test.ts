import { describe, expect, it } from 'vitest';
import {
  adresaSeJmenem,
  hlavniEmail,
  kontaktPodleEmailu,
  kontaktZAdresy,
  navrhyAdres,
  navrhySkupin,
  normalizujIco,
  normalizujKontakt,
  platneIco,
  prectiAdresu,
  seradKontakty,
  vsechnySkupiny,
  zapisAdresu,
  zobrazovaneJmeno,
  type Kontakt,
} from './kontakty';

const k = (c: Partial<Kontakt>): Kontakt => ({ jmeno: '', prijmeni: '', udaje: [], skupiny: [], ...c });
const email = (hodnota: string, poradi?: number) => ({ druh: 'email', stitek: 'jiny', hodnota, ...(poradi === undefined ? {} : { poradi }) });

describe('company ID check digit', () => {
  it.each([
    ['25596641', true],
    ['2559 6641', true],
    ['25596642', false],
    ['19', true],
    ['18', false],
    ['00000019', true],
    ['', false],
    ['123456789', false],
    ['2559664a', false],
    // r = 0 gives 1, r = 1 gives 0
    ['00000001', true],
    ['00000060', true],
    ['00000061', false],
  ])('%j → %s', (ico, platne) => {
    expect(platneIco(ico)).toBe(platne);
  });

  it('pads and strips white space for the look-up', () => {
    expect(normalizujIco(' 1 9 ')).toBe('00000019');
  });
});

describe('contact functions', () => {
  it.each<[string, Partial<Kontakt>, string]>([
    ['first and last name', { jmeno: ' Jana ', prijmeni: 'Nová ', organizace: 'Firma' }, 'Jana Nová'],
    ['company without a name', { organizace: ' Pekárna ' }, 'Pekárna'],
    ['address alone', { udaje: [email(' b@x.cz ', 2), email('a@x.cz', 1)] }, 'a@x.cz'],
    ['nothing', {}, ''],
  ])('display name: %s', (_, c, jmeno) => {
    expect(zobrazovaneJmeno(k(c))).toBe(jmeno);
  });

  it('main e-mail: smallest order, missing order counts as 0, blank values skipped, ties keep the list order', () => {
    expect(hlavniEmail(k({ udaje: [email('  ', -1), email('b@x.cz', 1), email('c@x.cz'), email('d@x.cz', 0)] }))).toBe('c@x.cz');
  });

  it.each([
    ['Jana Nová', 'jana@x.cz', 'Jana Nová <jana@x.cz>'],
    ['', 'jana@x.cz', 'jana@x.cz'],
    ['jana@x.cz', 'jana@x.cz', 'jana@x.cz'],
    ['Pekárna, s.r.o.', 'p@x.cz', '"Pekárna, s.r.o." <p@x.cz>'],
    ['Jana "Janička" Nová', 'j@x.cz', `"Jana 'Janička' Nová" <j@x.cz>`],
  ])('address with name %j', (jmeno, adresa, vysledek) => {
    expect(adresaSeJmenem(jmeno, adresa)).toBe(vysledek);
  });

  it.each<[string, Kontakt | null]>([
    ['"Marie Anna Nová" <marie@x.cz>', k({ jmeno: 'Marie Anna', prijmeni: 'Nová', udaje: [{ ...email('marie@x.cz'), poradi: 0 }] })],
    [' petr@x.cz ', k({ udaje: [{ ...email('petr@x.cz'), poradi: 0 }] })],
    ['Cher <cher@x.cz>', k({ jmeno: 'Cher', udaje: [{ ...email('cher@x.cz'), poradi: 0 }] })],
    ['kdo', null],
  ])('contact from %j', (token, kontakt) => {
    expect(kontaktZAdresy(token)).toEqual(kontakt);
  });

  it('needs a name, a company or an e-mail to save, and drops blank details', () => {
    expect(normalizujKontakt(k({ poznamka: 'jen poznámka', udaje: [{ druh: 'tel', stitek: 'mobil', hodnota: '777' }] }))).toBeNull();
    expect(normalizujKontakt(k({ organizace: 'Pekárna', udaje: [email(' ')] }))?.udaje).toEqual([]);
  });

  it('finds a contact by any of its e-mails, ignoring case and spaces', () => {
    const seznam = [k({ jmeno: 'A', udaje: [email('a@x.cz')] }), k({ jmeno: 'B', udaje: [email('b@x.cz', 1), email(' Jana@X.cz ', 2)] })];
    expect(kontaktPodleEmailu(seznam, 'jana@x.CZ ')?.jmeno).toBe('B');
    expect(kontaktPodleEmailu(seznam, ' ')).toBeUndefined();
  });

  it('sorts by last name, then first name, with Czech collation; groups likewise, trimmed and distinct', () => {
    const seznam = [k({ jmeno: 'Adam', prijmeni: 'Čermák', skupiny: [' Škola', 'chata'] }), k({ organizace: 'Cukrárna', skupiny: ['Chata', 'Škola', ' '] }), k({ jmeno: 'Eva', prijmeni: 'Hrubá', skupiny: ['hory'] })];
    expect(seradKontakty(seznam).map(zobrazovaneJmeno)).toEqual(['Cukrárna', 'Adam Čermák', 'Eva Hrubá']);
    // "ch" sorts after "h" in Czech
    expect(vsechnySkupiny(seznam)).toEqual(['hory', 'chata', 'Chata', 'Škola']);
  });

  it('stores a postal address as JSON of its non-empty parts and reads plain text as the street', () => {
    expect(zapisAdresu({ ulice: ' Dlouhá 5 ', mesto: '', psc: '110 00' })).toBe('{"ulice":"Dlouhá 5","psc":"110 00"}');
    expect(zapisAdresu({ ulice: ' ', mesto: '' })).toBe('');
    expect(prectiAdresu('{"mesto":"Brno","psc":""}')).toEqual({ mesto: 'Brno' });
    expect(prectiAdresu('Dlouhá 5, Praha')).toEqual({ ulice: 'Dlouhá 5, Praha' });
    expect(prectiAdresu('[1]')).toEqual({ ulice: '[1]' });
    expect(prectiAdresu('')).toEqual({});
  });
});

describe('suggestions', () => {
  const seznam = [
    k({ organizace: 'Pekárna, s.r.o.', udaje: [email('objednavky@pekarna.cz')], skupiny: ['Dodavatelé'] }),
    k({ jmeno: 'Jana', prijmeni: 'Nová', udaje: [email('jana@x.cz'), email('jana@prace.cz', 1)], skupiny: ['Rodina', 'Dodavatelé'] }),
    k({ jmeno: 'Petr', prijmeni: 'Malý', udaje: [email('petr@pekarna.cz')], skupiny: ['Rodina'] }),
    k({ jmeno: 'Bez', prijmeni: 'Adresy', skupiny: ['Rodina'] }),
  ];

  it('match the name or the address; a company with a comma stays one address', () => {
    expect(navrhyAdres(seznam, ' PEK ')).toEqual(['"Pekárna, s.r.o." <objednavky@pekarna.cz>', 'Petr Malý <petr@pekarna.cz>']);
    expect(navrhyAdres(seznam, 'nová')).toEqual(['Jana Nová <jana@x.cz>', 'Jana Nová <jana@prace.cz>']);
    expect(navrhyAdres(seznam, '  ')).toEqual([]);
  });

  it('stop at six addresses', () => {
    const mnoho = Array.from({ length: 10 }, (_, i) => k({ jmeno: `Jan${i}`, udaje: [email(`jan${i}@x.cz`)] }));
    expect(navrhyAdres(mnoho, 'jan')).toHaveLength(6);
  });

  it('groups: the members with an e-mail, sorted by name, at most three', () => {
    expect(navrhySkupin(seznam, 'rod')).toEqual([{ nazev: 'Rodina', adresy: ['Jana Nová <jana@x.cz>', 'Petr Malý <petr@pekarna.cz>'] }]);
    const ctyri = ['d', 'c', 'b', 'a'].map((s) => k({ jmeno: s, udaje: [email(`${s}@x.cz`)], skupiny: [`sk-${s}`] }));
    expect(navrhySkupin(ctyri, 'sk').map((g) => g.nazev)).toEqual(['sk-a', 'sk-b', 'sk-c']);
  });
});
