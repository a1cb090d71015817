import { describe, expect, it } from 'vitest';
import { unzipSync, zipSync, strToU8 } from 'fflate';
import { utils, write } from '@e965/xlsx';
import { preved } from './prevod_dokumentu';
import { NEJVIC_ROZBALENO, rozbalSLimitem } from './rozbaleni_dokumentu';

const buffer = (b: Uint8Array) => b.buffer.slice(b.byteOffset, b.byteOffset + b.byteLength) as ArrayBuffer;

function sesit(): Uint8Array {
  const wb = utils.book_new();
  utils.book_append_sheet(wb, utils.aoa_to_sheet([['Položka', 'Částka'], ['Občerstvení', 4500]]), 'Rozpočet');
  return new Uint8Array(write(wb, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer);
}

const DOCX: Record<string, Uint8Array> = {
  '[Content_Types].xml': strToU8('<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>'),
  '_rels/.rels': strToU8('<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>'),
  'word/document.xml': strToU8('<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>Faktura za únor</w:t></w:r></w:p></w:body></w:document>'),
};

// The same archive with one entry inflating to more than the cap: a few hundred kilobytes on disk.
function bomba(soubory: Record<string, Uint8Array>, jmeno: string): Uint8Array {
  const nafouknuty = new Uint8Array(NEJVIC_ROZBALENO + 1024 * 1024).fill(0x20);
  nafouknuty.set(soubory[jmeno]!);
  return zipSync({ ...soubory, [jmeno]: nafouknuty }, { level: 9 });
}

// The local header then claims the entry is 100 bytes: the cap counts what comes out, not what is declared.
function lzivaVelikost(zip: Uint8Array): Uint8Array {
  const kopie = zip.slice();
  const pohled = new DataView(kopie.buffer);
  for (let i = 0; i + 30 < kopie.length; i++) {
    if (pohled.getUint32(i, true) === 0x04034b50) pohled.setUint32(i + 22, 100, true);
    if (pohled.getUint32(i, true) === 0x02014b50) pohled.setUint32(i + 24, 100, true);
  }
  return kopie;
}

describe('office documents in the worker', () => {
  it('reads a spreadsheet and a Word document', async () => {
    const tabulka = await preved({ druh: 'sheet', bajty: buffer(sesit()) });
    expect(tabulka).toContain('Občerstvení');
    expect(tabulka).toContain('4500');
    expect(await preved({ druh: 'docx', bajty: buffer(zipSync(DOCX)) })).toContain('Faktura za únor');
  });

  const xlsx = unzipSync(sesit());
  it.each([
    ['an XLSX sheet', 'sheet', bomba(xlsx, 'xl/worksheets/sheet1.xml')],
    ['an XLSX with lying sizes', 'sheet', lzivaVelikost(bomba(xlsx, 'xl/worksheets/sheet1.xml'))],
    ['a DOCX body', 'docx', bomba(DOCX, 'word/document.xml')],
  ] as const)('%s that inflates past the cap is refused, not unpacked', async (_co, druh, zip) => {
    expect(zip.length).toBeLessThan(1024 * 1024);
    await expect(preved({ druh, bajty: buffer(zip) })).rejects.toThrow('Dokument se rozbalí na víc dat, než náhled unese.');
  });

  it('counts every entry towards the cap', () => {
    const kus = new Uint8Array(600).fill(0x41);
    expect(() => rozbalSLimitem(zipSync({ a: kus, b: kus }), 1000)).toThrow('víc dat');
    expect(unzipSync(rozbalSLimitem(zipSync({ a: kus }), 1000)).a).toEqual(kus);
  });
});
