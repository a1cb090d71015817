import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DAVKA_IMPORTU, KLIC_PREVEDENO, KLIC_STARYCH, SkladKontaktu, type KlientKontaktu } from './sklad_kontaktu.svelte';
import type { Kontakt } from '../core/kontakty';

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
    // the engine's answer; what it does with the cards is the engine's own test
    importujKontakty: vi.fn(async (karty: Kontakt[]) => {
      for (const k of karty) ulozene.push({ ...k, id: dalsiId++ });
      return { ulozeno: karty.length, odmitnuto: 0 };
    }),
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
  const mnoho = (n: number) => Array.from({ length: n }, (_, i) => `BEGIN:VCARD\r\nN:Test;Osoba${i}\r\nEMAIL:osoba${i}@x.cz\r\nEND:VCARD`).join('\r\n');

  it('sends the cards in batches, tells the progress, and loads the list once at the end', async () => {
    const { klient } = falesnyKlient([jana]);
    const sklad = new SkladKontaktu(klient);
    const prubeh: [number, number][] = [];
    expect(await sklad.importuj(mnoho(2 * DAVKA_IMPORTU + 10), (hotovo, celkem) => prubeh.push([hotovo, celkem]))).toBe(2 * DAVKA_IMPORTU + 10);
    expect(klient.importujKontakty.mock.calls.map(([d]) => d.length)).toEqual([DAVKA_IMPORTU, DAVKA_IMPORTU, 10]);
    expect(prubeh).toEqual([[0, 2 * DAVKA_IMPORTU + 10], [DAVKA_IMPORTU, 2 * DAVKA_IMPORTU + 10], [2 * DAVKA_IMPORTU, 2 * DAVKA_IMPORTU + 10], [2 * DAVKA_IMPORTU + 10, 2 * DAVKA_IMPORTU + 10]]);
    expect(klient.kontakty).toHaveBeenCalledTimes(1);
    expect(klient.ulozKontakt).not.toHaveBeenCalled();
    expect(sklad.seznam).toHaveLength(2 * DAVKA_IMPORTU + 11);
  });

  it('hands the engine the cards as read, and counts what it saved', async () => {
    const { klient } = falesnyKlient();
    const sklad = new SkladKontaktu(klient);
    expect(await sklad.importuj(karty)).toBe(3);
    const [poslane] = klient.importujKontakty.mock.calls[0];
    expect(poslane.map((k) => [k.jmeno, k.prijmeni, k.poznamka ?? null])).toEqual([['Jana', 'Nová', 'z telefonu'], ['Bez', 'Adresy', null], ['Petr', 'Nový', null]]);
  });

  it('a batch the engine failed is not counted; the next one still goes; no cards, no requests', async () => {
    const { klient } = falesnyKlient();
    klient.importujKontakty.mockRejectedValueOnce(new Error('500'));
    const sklad = new SkladKontaktu(klient);
    expect(await sklad.importuj(mnoho(DAVKA_IMPORTU + 2))).toBe(2);
    expect(await sklad.importuj('tohle není vizitka')).toBe(0);
    expect(klient.importujKontakty).toHaveBeenCalledTimes(2);
  });
});

describe('address suggestions', () => {
  it('follow every replacement of the list', async () => {
    const { klient } = falesnyKlient([jana]);
    const sklad = new SkladKontaktu(klient);
    await sklad.nactiKontakty();
    expect(sklad.navrhyAdres('jan')).toEqual(['Jana Nová <Jana@X.cz>']);
    expect(sklad.navrhySkupin('rod')).toEqual([{ nazev: 'Rodina', adresy: ['Jana Nová <Jana@X.cz>'] }]);
    await sklad.uloz({ jmeno: 'Jan', prijmeni: 'Malý', udaje: [{ druh: 'email', stitek: 'prace', hodnota: 'jan@y.cz' }], skupiny: [] });
    expect(sklad.navrhyAdres('jan')).toEqual(['Jana Nová <Jana@X.cz>', 'Jan Malý <jan@y.cz>']);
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

  it('addresses the book already holds send nothing and reload nothing', async () => {
    const { klient } = falesnyKlient([jana]);
    const sklad = new SkladKontaktu(klient);
    await sklad.nactiKontakty();
    await sklad.zapamatujAdresy(['Jana <JANA@x.cz>', 'kdo']);
    expect(klient.zapamatujKontakty).not.toHaveBeenCalled();
    expect(klient.kontakty).toHaveBeenCalledTimes(1);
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
