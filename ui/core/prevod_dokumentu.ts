// Office bytes to HTML, run inside the document worker (dokument_worker.ts).
import { read, utils } from '@e965/xlsx';
import mammoth from 'mammoth';
import { textTabulky } from './text_tabulky';
import { jeZip, rozbalSLimitem } from './rozbaleni_dokumentu';

export interface ZadostDokumentu {
  druh: 'sheet' | 'docx';
  bajty: ArrayBuffer;
}

export type OdpovedDokumentu = { html: string } | { chyba: string };

const escapuj = (s: string) => s.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;').replaceAll('"', '&quot;');

export async function preved(z: ZadostDokumentu): Promise<string> {
  const puvodni = new Uint8Array(z.bajty);
  const bajty = jeZip(puvodni) ? rozbalSLimitem(puvodni) : puvodni;
  if (z.druh === 'sheet') {
    const text = textTabulky(bajty);
    const volby = { cellFormula: false, cellHTML: false } as const;
    const sesit = text !== null ? read(text, { type: 'string', ...volby }) : read(bajty, { type: 'array', ...volby });
    const vice = sesit.SheetNames.length > 1;
    return sesit.SheetNames.map((jmeno) => {
      const tabulka = utils.sheet_to_html(sesit.Sheets[jmeno]!, { editable: false, header: '', footer: '' });
      return vice ? `<h3 class="kx-sheet">${escapuj(jmeno)}</h3>${tabulka}` : tabulka;
    }).join('');
  }
  const archiv = bajty.buffer.slice(bajty.byteOffset, bajty.byteOffset + bajty.byteLength) as ArrayBuffer;
  // The browser build reads `arrayBuffer`, the Node build (the tests) `buffer`.
  const { value } = await mammoth.convertToHtml({ arrayBuffer: archiv, buffer: archiv } as { arrayBuffer: ArrayBuffer });
  return value.trim() ? value : '<p><em>(prázdný dokument)</em></p>';
}
