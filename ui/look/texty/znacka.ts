// The product name and the grammatical forms the texts ask for through placeholders.

import type { Jazyk } from '../../core/jazyky';

export const NAZEV_PRODUKTU = 'korvelino';

export const ZASTUPCI_ZNACKY = ['brand', 'brandGen', 'brandDat', 'brandAkuz', 'brandLok', 'brandInstr'] as const;
export type ZastupceZnacky = (typeof ZASTUPCI_ZNACKY)[number];

const kmen = NAZEV_PRODUKTU.replace(/o$/, '');

function nesklonne(): Record<ZastupceZnacky, string> {
  return {
    brand: NAZEV_PRODUKTU,
    brandGen: NAZEV_PRODUKTU,
    brandDat: NAZEV_PRODUKTU,
    brandAkuz: NAZEV_PRODUKTU,
    brandLok: NAZEV_PRODUKTU,
    brandInstr: NAZEV_PRODUKTU,
  };
}

// Czech and Slovak decline the name like a masculine noun; they differ only in the instrumental.
function sklonne(instrumental: string): Record<ZastupceZnacky, string> {
  return {
    brand: NAZEV_PRODUKTU,
    brandGen: kmen + 'a',
    brandDat: kmen + 'ovi',
    brandAkuz: NAZEV_PRODUKTU,
    brandLok: kmen + 'ovi',
    brandInstr: kmen + instrumental,
  };
}

export const TVARY_ZNACKY: Record<Jazyk, Readonly<Record<ZastupceZnacky, string>>> = {
  en: nesklonne(),
  cs: sklonne('em'),
  es: nesklonne(),
  uk: nesklonne(),
  de: nesklonne(),
  sk: sklonne('om'),
};
