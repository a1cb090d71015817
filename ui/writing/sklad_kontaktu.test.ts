import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { KLIC_PREVEDENO, KLIC_STARYCH, SkladKontaktu, type KlientKontaktu } from './sklad_kontaktu.svelte';
import type { Kontakt } from './kontakty';

/** An engine's contact list in memory, with the engine's own matching of remembered addresses. */
function falesnyKlient(pocatek: Kontakt[] = []) {
  let dalsiId = 100;
  const ulozene: Kontakt[] = pocatek.map((k) => ({ ...k }));
  const klient = {
    kontakty: vi.fn(async () => ulozene.map((k) => structuredClone(k))),
    ulozKontakt: vi.fn(async (k: Kontakt) => {
      const i = ulozene.findIndex((x) => x.id === k.id);
      const novy = { ...k, id: typeof k.id === 'number' ? k.id : dalsiId++ };
      if (i >= 0) ulozene[i] = novy;
      else ulozene.push(novy);
      return novy;
    }),
    smazKontakt: vi.fn(async () => ({ ok: true })),
    zapamatujKontakty: vi.fn(async () => ({ ok: true })),
    prevedKontakty: vi.fn(async () => ({ ok: true })),
  };
  return { klient: klient as unknown as KlientKontaktu & typeof klient, ulozene };
}

const jana: Kontakt = {
  id: 1,
  jmeno: 'Jana',
  prijmeni: 'Nová',
  poznamka: 'stará poznámka',
  udaje: [{ druh: 'email', stitek: 'prace', hodnota: 'Jana@X.cz', poradi: 0 }],
  skupiny: ['Rodina'],
};

describe('the throttled reload', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('loads once for two calls 1 s apart, twice for calls 3.5 s apart', async () => {
    const { klient } = falesnyKlient();
    const sklad = new SkladKontaktu(klient);
    await sklad.obnovKontakty();
    vi.advanceTimersByTime(1000);
    await sklad.obnovKontakty();
    expect(klient.kontakty).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(2500);
    await sklad.obnovKontakty();
    expect(klient.kontakty).toHaveBeenCalledTimes(2);
  });

  it('an explicit load is never held back, and a failed one keeps the list', async () => {
    const { klient } = falesnyKlient([jana]);
    const sklad = new SkladKontaktu(klient);
    await sklad.obnovKontakty();
    klient.kontakty.mockRejectedValueOnce(new Error('down'));
    await sklad.nactiKontakty();
    expect(klient.kontakty).toHaveBeenCalledTimes(2);
    expect(sklad.seznam.map((k) => k.jmeno)).toEqual(['Jana']);
  });
});

describe('importing vCards', () => {
  const karty = [
    'BEGIN:VCARD\r\nN:Nová;Jana\r\nEMAIL;TYPE=HOME:jana@x.cz\r\nNOTE:z telefonu\r\nEND:VCARD',
    'BEGIN:VCARD\r\nFN:Bez Adresy\r\nTEL:+420 1\r\nEND:VCARD',
    'BEGIN:VCARD\r\nN:Nový;Petr\r\nEMAIL:petr@x.cz\r\nEND:VCARD',
  ].join('\r\n');

  it('updates the contact with the same main e-mail, adds the others, counts what was saved', async () => {
    const { klient, ulozene } = falesnyKlient([jana, { id: 2, jmeno: 'Bez', prijmeni: 'Adresy', udaje: [], skupiny: [] }]);
    const sklad = new SkladKontaktu(klient);
    expect(await sklad.importuj(karty)).toBe(3);
    expect(klient.zapamatujKontakty.mock.calls).toEqual([[['Jana Nová <jana@x.cz>']], [['Petr Nový <petr@x.cz>']]]);
    const aktualizovana = ulozene.find((k) => k.id === 1)!;
    expect([aktualizovana.poznamka, aktualizovana.udaje[0].stitek, aktualizovana.skupiny]).toEqual(['z telefonu', 'domu', ['Rodina']]);
    // a card without an e-mail never changes a contact, even one of the same name
    expect(ulozene.filter((k) => k.prijmeni === 'Adresy').map((k) => k.id)).toEqual([2, 100]);
    expect(sklad.seznam).toHaveLength(4);
  });

  it('counts only the cards the engine took', async () => {
    const { klient } = falesnyKlient();
    klient.ulozKontakt.mockRejectedValueOnce(new Error('400'));
    expect(await new SkladKontaktu(klient).importuj(karty)).toBe(2);
  });
});

describe('remembering addresses', () => {
  it('shows new addresses at once, sends every entry with an "@", then reloads', async () => {
    const { klient } = falesnyKlient([jana]);
    const sklad = new SkladKontaktu(klient);
    await sklad.nactiKontakty();
    let pustit: () => void = () => {};
    klient.zapamatujKontakty.mockImplementationOnce(() => new Promise((r) => (pustit = () => r({ ok: true }))));
    const hotovo = sklad.zapamatujAdresy('"Nová, Jana" <jana@x.cz>, kdo, Petr Malý <petr@x.cz>');
    expect(sklad.seznam.map((k) => [k.jmeno, k.prijmeni])).toEqual([['Jana', 'Nová'], ['Petr', 'Malý']]);
    expect(klient.zapamatujKontakty).toHaveBeenCalledWith(['"Nová, Jana" <jana@x.cz>', 'Petr Malý <petr@x.cz>']);
    pustit();
    await hotovo;
    expect(klient.kontakty).toHaveBeenCalledTimes(2);
  });
});

describe('handing over the old local list', () => {
  beforeEach(() => localStorage.clear());

  it.each<[string, string | null, boolean, string | null]>([
    ['nothing kept: only the flag', null, false, '1'],
    ['no texts in it: only the flag', '{"a":1}', false, '1'],
    ['texts sent, flag set', '{"a":"Jana <jana@x.cz>","b":2}', true, '1'],
  ])('%s', async (_, stare, posila, priznak) => {
    if (stare !== null) localStorage.setItem(KLIC_STARYCH, stare);
    const { klient } = falesnyKlient();
    await new SkladKontaktu(klient).prevedStareKontakty();
    expect(klient.prevedKontakty).toHaveBeenCalledTimes(posila ? 1 : 0);
    if (posila) expect(klient.prevedKontakty).toHaveBeenCalledWith(['Jana <jana@x.cz>']);
    expect(localStorage.getItem(KLIC_PREVEDENO)).toBe(priznak);
  });

  it('an engine error leaves the flag unset, so the next start tries again; a set flag stops at once', async () => {
    localStorage.setItem(KLIC_STARYCH, '{"a":"jana@x.cz"}');
    const { klient } = falesnyKlient();
    klient.prevedKontakty.mockRejectedValueOnce(new Error('down'));
    const sklad = new SkladKontaktu(klient);
    await sklad.prevedStareKontakty();
    expect(localStorage.getItem(KLIC_PREVEDENO)).toBeNull();
    await sklad.prevedStareKontakty();
    await sklad.prevedStareKontakty();
    expect(klient.prevedKontakty).toHaveBeenCalledTimes(2);
  });
});

describe('saving and deleting', () => {
  it('answers nothing or false when the engine refuses, and keeps the list', async () => {
    const { klient } = falesnyKlient([jana]);
    const sklad = new SkladKontaktu(klient);
    await sklad.nactiKontakty();
    klient.ulozKontakt.mockRejectedValueOnce(new Error('400'));
    klient.smazKontakt.mockRejectedValueOnce(new Error('500'));
    expect(await sklad.uloz({ ...jana, jmeno: 'Janička' })).toBeNull();
    expect(await sklad.smaz(1)).toBe(false);
    expect(sklad.seznam.map((k) => k.jmeno)).toEqual(['Jana']);
  });
});
