import { describe, it, expect } from 'vitest';
import { KLICE } from './katalog';
import { tabulky } from './tabulky';
import { JAZYKY } from '../../core/jazyky';
import { ZASTUPCI_ZNACKY } from './znacka';
import { HLAVICKY_CITACE } from '../../core/hlavicky_citace';

// `{name}` but not the `{{name}}` fields of snippets, which the user fills in, not the lookup.
function zastupci(text: string): Set<string> {
  return new Set([...text.matchAll(/(?<!\{)\{([A-Za-z0-9_]+)\}(?!\})/g)].map((m) => m[1]));
}
const jeZnacka = (jmeno: string) => (ZASTUPCI_ZNACKY as readonly string[]).includes(jmeno);

const preklady = JAZYKY.filter((j) => j !== 'en');

describe('text tables', () => {
  it.each(JAZYKY)('%s holds exactly the catalogue keys, none blank', (jazyk) => {
    const tabulka = tabulky[jazyk];
    expect(Object.keys(tabulka).sort()).toEqual([...KLICE].sort());
    const prazdne = KLICE.filter((k) => !tabulka[k]?.trim());
    expect(prazdne).toEqual([]);
  });

  it.each(preklady)('%s keeps every named placeholder of the English text and invents none', (jazyk) => {
    const chyby: string[] = [];
    for (const klic of KLICE) {
      const vzor = [...zastupci(tabulky.en[klic])].filter((z) => !jeZnacka(z));
      const preklad = zastupci(tabulky[jazyk][klic]);
      for (const z of vzor) if (!preklad.has(z)) chyby.push(`${klic}: missing {${z}}`);
      for (const z of preklad) if (!jeZnacka(z) && !vzor.includes(z)) chyby.push(`${klic}: unknown {${z}}`);
    }
    expect(chyby).toEqual([]);
  });

  it.each(JAZYKY)('%s uses only the product-name forms it has', (jazyk) => {
    const sklonuje = jazyk === 'cs' || jazyk === 'sk';
    const chyby = KLICE.filter((k) =>
      [...zastupci(tabulky[jazyk][k])].some((z) => z.startsWith('brand') && (!jeZnacka(z) || (!sklonuje && z !== 'brand'))),
    );
    expect(chyby).toEqual([]);
  });
});

describe('texts the reply quote detection reads', () => {
  it('English and Czech carry the fixed wording', () => {
    expect(tabulky.en['compose.quote']).toBe('--- On {date} {from} wrote: ---');
    expect(tabulky.en['compose.forwardHeader']).toBe(
      '---------- Forwarded message ----------\nFrom: {from}\nDate: {date}\nSubject: {subject}\nTo: {to}',
    );
    expect(tabulky.cs['compose.quote']).toBe('--- Dne {date} napsal(a) {from}: ---');
    expect(tabulky.cs['compose.forwardHeader']).toBe(
      '---------- Přeposlaná zpráva ----------\nOd: {from}\nDatum: {date}\nPředmět: {subject}\nKomu: {to}',
    );
  });

  it.each(JAZYKY)('%s: the headers kept at hand for every language equal the table', (jazyk) => {
    expect(HLAVICKY_CITACE[jazyk]).toEqual({
      quote: tabulky[jazyk]['compose.quote'],
      forwardHeader: tabulky[jazyk]['compose.forwardHeader'],
    });
  });

  it.each(JAZYKY)('%s: one-line quote header and a five-line forward header', (jazyk) => {
    const citace = tabulky[jazyk]['compose.quote'];
    expect(citace).not.toContain('\n');
    expect(citace).toMatch(/^--- .*\{date\}.*: ---$/);
    expect(citace).toContain('{from}');
    const radky = tabulky[jazyk]['compose.forwardHeader'].split('\n');
    expect(radky).toHaveLength(5);
    expect(radky[0]).toMatch(/^-{10} \S.*\S -{10}$/);
    expect(radky[0]).not.toMatch(/\{/);
    expect(radky.slice(1).map((r) => r.match(/\{(\w+)\}$/)?.[1])).toEqual(['from', 'date', 'subject', 'to']);
  });
});
