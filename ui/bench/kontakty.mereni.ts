// The address book's store as the page uses it (compiled for the browser, reactivity on): the
// suggestions of one key press over 5,000 contacts, and a vCard import of 2,000 cards. Each is
// printed against a reference of the same run, with its goal.
import { it } from 'vitest';
import { SkladKontaktu, type KlientKontaktu } from '../contacts/sklad_kontaktu.svelte';
import { navrhyAdres, type Kontakt } from '../core/kontakty';
import { zapisVcard } from '../contacts/vcard';
import { HlubokySeznam } from './hluboky_seznam.svelte';

const CIL_STISKU_MS = 4;
const CIL_IMPORTU_MS = 3000;

const kontakt = (i: number): Kontakt => ({
  id: i + 1,
  jmeno: `Jméno${i}`,
  prijmeni: `Příjmení${i % 977}`,
  organizace: i % 5 === 0 ? `Firma ${i % 311}, s.r.o.` : undefined,
  udaje: [
    { druh: 'email', stitek: 'prace', hodnota: `osoba${i}@firma${i % 311}.cz`, poradi: 0 },
    { druh: 'tel', stitek: 'mobil', hodnota: `+420 ${600000000 + i}`, poradi: 1 },
  ],
  skupiny: i % 7 === 0 ? ['Dodavatelé'] : [],
});

/** An engine in memory: answers travel as JSON, as they do over HTTP. */
function motor(kontakty: Kontakt[]) {
  let pozadavku = 0;
  const pres = <T>(v: T): T => JSON.parse(JSON.stringify(v)) as T;
  const klient = {
    kontakty: async () => (pozadavku++, pres(kontakty)),
    importujKontakty: async (karty: Kontakt[]) => {
      pozadavku++;
      for (const k of pres(karty)) kontakty.push({ ...k, id: kontakty.length + 1 });
      return { ulozeno: karty.length, odmitnuto: 0 };
    },
  } as unknown as KlientKontaktu;
  return { klient, pozadavku: () => pozadavku };
}

function stisk(fn: (vyraz: string) => unknown): number {
  // a name typed letter by letter, then a term that matches nothing (the whole list is searched)
  const vyrazy = ['j', 'ja', 'jan', 'jana', 'nikdo-takovy'];
  for (const v of vyrazy) fn(v);
  const od = performance.now();
  for (let i = 0; i < 20; i++) for (const v of vyrazy) fn(v);
  return (performance.now() - od) / (20 * vyrazy.length);
}

const goal = (ms: number, cil: number) => `${ms <= cil ? 'goal met' : 'GOAL MISSED'} (≤ ${cil} ms)`;

it('suggestions of one key press over 5,000 contacts, from the store', async () => {
  const kontakty = Array.from({ length: 5000 }, (_, i) => kontakt(i));
  const sklad = new SkladKontaktu(motor(kontakty).klient);
  await sklad.nactiKontakty();
  const hluboky = new HlubokySeznam();
  hluboky.seznam = kontakty;
  const holy = kontakty.map((k) => structuredClone(k));

  const zaklad = stisk((v) => navrhyAdres(holy, v));
  const nase = stisk((v) => (sklad.navrhySkupin(v), sklad.navrhyAdres(v)));
  const proxy = stisk((v) => navrhyAdres(hluboky.seznam, v));
  console.log(
    `key press, 5,000 contacts: store ${nase.toFixed(3)} ms (${(nase / zaklad).toFixed(2)} × one unprepared pass over a plain array, ` +
      `${(proxy / zaklad).toFixed(2)} × for the same pass over a deep proxy) — ${goal(nase, CIL_STISKU_MS)}`,
  );
});

it('a vCard file of 2,000 cards imported through the store', async () => {
  const m = motor(Array.from({ length: 3000 }, (_, i) => kontakt(i)));
  const sklad = new SkladKontaktu(m.klient);
  await sklad.nactiKontakty();
  const text = zapisVcard(Array.from({ length: 2000 }, (_, i) => kontakt(10_000 + i)));
  let hlaseni = 0;
  const od = performance.now();
  const n = await sklad.importuj(text, () => hlaseni++);
  const ms = performance.now() - od;
  const cteni = performance.now();
  JSON.parse(JSON.stringify(sklad.seznam));
  const reference = performance.now() - cteni;
  console.log(
    `import of ${n} cards: ${ms.toFixed(0)} ms in ${m.pozadavku() - 1} requests, ${hlaseni} progress reports ` +
      `(${(ms / reference).toFixed(1)} × one JSON round trip of the whole list) — ${goal(ms, CIL_IMPORTU_MS)}`,
  );
});
