import { describe, expect, it, vi } from 'vitest';
import { HledaniFirmy, klicChybyFirmy, novyKontakt, pouzijFirmu, type OdpovedFirmy, type Zprava } from './editor_kontaktu';
import type { Kontakt } from '../core/kontakty';

const zivnostnik: OdpovedFirmy = {
  fyzickaOsoba: true,
  jmeno: 'Petr',
  prijmeni: 'Malý',
  oznaceni: 'Truhlářství Malý',
  adresa: { ulice: 'Lesní 3', mesto: 'Brno', psc: '602 00' },
  rejstrik: 'ARES',
};

describe('filling a contact from the company register', () => {
  it('a sole trader fills first and last name without overwriting a typed name', () => {
    const k: Kontakt = { ...novyKontakt(true), jmeno: 'Petříček' };
    const z = pouzijFirmu(k, zivnostnik);
    expect([k.jmeno, k.prijmeni, k.organizace]).toEqual(['Petříček', 'Malý', 'Truhlářství Malý']);
    expect(k.udaje.at(-1)).toEqual({ druh: 'adresa', stitek: 'prace', hodnota: '{"ulice":"Lesní 3","mesto":"Brno","psc":"602 00"}' });
    expect(z).toEqual({ klic: 'contacts.regFoundPerson', hodnoty: { nazev: 'Petr Malý', rejstrik: 'ARES' } });
  });

  it('a company fills an empty company name and keeps an address already there', () => {
    const k: Kontakt = { ...novyKontakt(), udaje: [{ druh: 'adresa', stitek: 'domu', hodnota: 'Dlouhá 5' }] };
    pouzijFirmu(k, { nazev: 'Pekárna s.r.o.', adresa: { mesto: 'Praha' }, rejstrik: 'ARES' });
    expect([k.organizace, k.udaje.length]).toEqual(['Pekárna s.r.o.', 1]);
  });

  it.each([
    ['ico nenalezeno', 'contacts.regNotFound'],
    ['ico neplatne', 'contacts.regInvalid'],
    ['Obchodní rejstřík z tohoto počítače nedosáhnu — údaje o firmě vyplň ručně.', 'contacts.regOffline'],
    [undefined, 'contacts.regOffline'],
  ])('the engine error %j reads as %s', (text, klic) => {
    expect(klicChybyFirmy(text === undefined ? undefined : new Error(text))).toBe(klic);
  });
});

describe('the look-up', () => {
  function hledani(firma: (ico: string) => Promise<OdpovedFirmy>) {
    const kontakt = novyKontakt(true);
    const zpravy: Zprava[] = [];
    const dotaz = vi.fn(firma);
    return { h: new HledaniFirmy(dotaz, () => kontakt, (z) => zpravy.push(z)), dotaz, kontakt, zpravy };
  }

  it('a wrong check digit never reaches the engine', async () => {
    const { h, dotaz } = hledani(async () => ({}));
    for (const v of ['2559664', '25596642', 'abc']) await h.hledej(v);
    expect(dotaz).not.toHaveBeenCalled();
  });

  it('the eighth digit and then leaving the field ask once while the look-up runs', async () => {
    let pustit: (o: OdpovedFirmy) => void = () => {};
    const { h, dotaz, kontakt, zpravy } = hledani(() => new Promise((r) => (pustit = r)));
    const prvni = h.hledej('25596641');
    await h.hledej(' 2559 6641');
    expect(dotaz).toHaveBeenCalledTimes(1);
    expect(dotaz).toHaveBeenCalledWith('25596641');
    pustit({ nazev: 'Firma a.s.', rejstrik: 'ARES' });
    await prvni;
    expect(kontakt.organizace).toBe('Firma a.s.');
    expect(zpravy.map((z) => z?.klic)).toEqual(['contacts.regLoading', 'contacts.regFound']);
    // leaving the field once more after the answer asks nothing; retyping the number asks again
    await h.hledej('25596641');
    expect(dotaz).toHaveBeenCalledTimes(1);
    await h.hledej('2559664');
    const znovu = h.hledej('25596641');
    pustit({ nazev: 'Firma a.s.' });
    await znovu;
    expect(dotaz).toHaveBeenCalledTimes(2);
  });

  it('drops the answer of a look-up that a newer one replaced', async () => {
    const cekajici: ((o: OdpovedFirmy) => void)[] = [];
    const { h, kontakt, zpravy } = hledani(() => new Promise((r) => cekajici.push(r)));
    const stary = h.hledej('25596641');
    const novy = h.hledej('00000019');
    cekajici[1]({ nazev: 'Nová' });
    await novy;
    cekajici[0]({ nazev: 'Stará' });
    await stary;
    expect(kontakt.organizace).toBe('Nová');
    expect(zpravy.at(-1)?.klic).toBe('contacts.regFound');
  });

  it('tells the user when the register is out of reach', async () => {
    const { h, zpravy } = hledani(async () => {
      throw new Error('Obchodní rejstřík z tohoto počítače nedosáhnu');
    });
    await h.hledej('25596641');
    expect(zpravy.at(-1)).toEqual({ klic: 'contacts.regOffline', chyba: true });
  });
});
