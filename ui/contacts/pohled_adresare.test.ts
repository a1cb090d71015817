import { describe, expect, it } from 'vitest';
import { barvaAvataru, filtrujKontakty, pismenoAvataru, popisDvojice } from './pohled_adresare';
import type { Kontakt } from '../core/kontakty';

const k = (c: Partial<Kontakt>): Kontakt => ({ jmeno: '', prijmeni: '', udaje: [], skupiny: [], ...c });
const email = (hodnota: string) => ({ druh: 'email', stitek: 'jiny', hodnota });

const seznam = [
  k({ jmeno: 'Jana', prijmeni: 'Nová', udaje: [email('jana@x.cz'), { druh: 'tel', stitek: 'mobil', hodnota: '+420 777 123' }], skupiny: ['Rodina'] }),
  k({ organizace: 'Pekárna', udaje: [email('pekarna@y.cz')], skupiny: ['Dodavatelé'] }),
  k({ jmeno: 'Adam', prijmeni: 'Čermák', organizace: 'Pila a.s.', skupiny: ['Rodina'] }),
];

describe('the address book list', () => {
  it.each([
    ['', '', ['Adam Čermák', 'Jana Nová', 'Pekárna']],
    ['', 'Rodina', ['Adam Čermák', 'Jana Nová']],
    ['PILA', '', ['Adam Čermák']],
    ['777', '', ['Jana Nová']],
    ['y.cz', 'Rodina', []],
  ])('search %j in group %j', (hledat, skupina, jmena) => {
    expect(filtrujKontakty(seznam, hledat, skupina).map((x) => [x.jmeno, x.prijmeni].join(' ').trim() || x.organizace)).toEqual(jmena);
  });

  it('gives an avatar its colour from the main e-mail only', () => {
    const a = barvaAvataru(k({ jmeno: 'A', udaje: [email('jana@x.cz')] }));
    expect(barvaAvataru(k({ jmeno: 'Úplně jiná', udaje: [email('jana@x.cz')] }))).toBe(a);
    expect(a).toMatch(/^hsl\(\d+ 45% 55%\)$/);
    expect(barvaAvataru(k({ jmeno: 'A' }))).toBe('hsl(0 45% 55%)');
    // "ab" = (97 × 31 + 98) mod 360
    expect(barvaAvataru(k({ udaje: [email('ab')] }))).toBe(`hsl(${(97 * 31 + 98) % 360} 45% 55%)`);
    expect([pismenoAvataru(k({ jmeno: 'čeněk' })), pismenoAvataru(k({}))]).toEqual(['Č', '?']);
  });

  it('describes a duplicate group by names and addresses', () => {
    expect(popisDvojice([seznam[0], k({ udaje: [email('jana@x.cz')] }), seznam[2]])).toBe('Jana Nová (jana@x.cz) + jana@x.cz + Adam Čermák');
  });
});
