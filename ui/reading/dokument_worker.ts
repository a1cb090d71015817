// Office documents come from strangers and the parsers have known weaknesses, so they are read
// here, away from the page; the page ends this worker when it takes too long.
import { read, utils } from 'xlsx';
import mammoth from 'mammoth';
import { textTabulky } from './text_tabulky';

export interface ZadostDokumentu {
  druh: 'sheet' | 'docx';
  bajty: ArrayBuffer;
}

export type OdpovedDokumentu = { html: string } | { chyba: string };

const escapuj = (s: string) => s.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;').replaceAll('"', '&quot;');

async function preved(z: ZadostDokumentu): Promise<string> {
  if (z.druh === 'sheet') {
    const bajty = new Uint8Array(z.bajty);
    const text = textTabulky(bajty);
    const sesit = text !== null ? read(text, { type: 'string' }) : read(bajty, { type: 'array' });
    const vice = sesit.SheetNames.length > 1;
    return sesit.SheetNames.map((jmeno) => {
      const tabulka = utils.sheet_to_html(sesit.Sheets[jmeno], { editable: false, header: '', footer: '' });
      return vice ? `<h3 class="kx-sheet">${escapuj(jmeno)}</h3>${tabulka}` : tabulka;
    }).join('');
  }
  const { value } = await mammoth.convertToHtml({ arrayBuffer: z.bajty });
  return value.trim() ? value : '<p><em>(prázdný dokument)</em></p>';
}

self.onmessage = async (e: MessageEvent<ZadostDokumentu>) => {
  let odpoved: OdpovedDokumentu;
  try {
    odpoved = { html: await preved(e.data) };
  } catch (chyba) {
    odpoved = { chyba: chyba instanceof Error ? chyba.message : String(chyba) };
  }
  (self as unknown as Worker).postMessage(odpoved);
};
