// Address suggestions run on every key press over the whole local list, and a vCard file of a
// big address book is read at once. Prints each against a bare loop over the same data,
// measured in this run:
//
//   cd ui && npx vite-node ../bench/kontakty/kontakty.bench.ts [contacts]
//
// The same work through the page's reactive store, compiled for the browser, with the goals of a
// key press and of a 2,000-card import: ui/bench/kontakty.mereni.ts (the front end's bench line).
import { hledejAdresy, hledejSkupiny, pripravHledani, type Kontakt } from '../../ui/core/kontakty';
import { prectiVcard, zapisVcard } from '../../ui/contacts/vcard';

const POCET = Number(process.argv[2] ?? 50_000);

const kontakty: Kontakt[] = Array.from({ length: POCET }, (_, i) => ({
  id: i + 1,
  jmeno: `Jméno${i}`,
  prijmeni: `Příjmení${i % 977}`,
  organizace: i % 5 === 0 ? `Firma ${i % 311}, s.r.o.` : undefined,
  udaje: [
    { druh: 'email', stitek: 'prace', hodnota: `osoba${i}@firma${i % 311}.cz`, poradi: 0 },
    { druh: 'tel', stitek: 'mobil', hodnota: `+420 ${600000000 + i}`, poradi: 1 },
  ],
  skupiny: i % 7 === 0 ? ['Dodavatelé'] : [],
}));

function cas(fn: () => unknown, opakovani: number): number {
  fn();
  const zacatek = performance.now();
  for (let i = 0; i < opakovani; i++) fn();
  return (performance.now() - zacatek) / opakovani;
}

// The least any suggestion could cost: one pass over every address, lower-cased and searched.
function holyPruchod(vyraz: string): number {
  let n = 0;
  for (const k of kontakty) for (const u of k.udaje) if (u.hodnota.toLowerCase().includes(vyraz)) n++;
  return n;
}

const radek = (nazev: string, ms: number, zaklad: number) =>
  console.log(`${nazev.padEnd(46)} ${ms.toFixed(3).padStart(9)} ms   ${(ms / zaklad).toFixed(2).padStart(6)} × bare loop`);

console.log(`${POCET} contacts`);
const zakladChybi = cas(() => holyPruchod('nikdo-takovy'), 20);
// The index is prepared once per list (the store keeps it until the list is replaced).
radek('preparing the search index', cas(() => pripravHledani(kontakty), 5), zakladChybi);
const index = pripravHledani(kontakty);
radek('suggestions, term matching nothing', cas(() => hledejAdresy(index, 'nikdo-takový'), 20), zakladChybi);
radek('suggestions, term matching at once (stops at 6)', cas(() => hledejAdresy(index, 'osoba'), 20), zakladChybi);
radek('group suggestions', cas(() => hledejSkupiny(index, 'dod'), 20), zakladChybi);

const text = zapisVcard(kontakty);
const zakladCteni = cas(() => text.split(/\r\n|\n|\r/).map((r) => r.trim().indexOf(':')), 3);
radek(`reading a ${(text.length / 1e6).toFixed(1)} MB vCard file`, cas(() => prectiVcard(text), 3), zakladCteni);

// A hostile card: one property folded over 200,000 continuation lines must read in linear time.
const dlouha = ['BEGIN:VCARD', 'N:X;Y', 'NOTE:a', ...Array.from({ length: 200_000 }, () => ' b'), 'END:VCARD'].join('\r\n');
const polovina = ['BEGIN:VCARD', 'N:X;Y', 'NOTE:a', ...Array.from({ length: 100_000 }, () => ' b'), 'END:VCARD'].join('\r\n');
const celek = cas(() => prectiVcard(dlouha), 3);
console.log(`folded note, 200,000 lines against 100,000:     ${(celek / cas(() => prectiVcard(polovina), 3)).toFixed(2)} × (2 is linear)`);
