// XLSX, ODS and DOCX files are ZIP archives, and a few kilobytes of one can inflate to gigabytes.
// The archive is unpacked here with a cap on what actually comes out (declared sizes can lie),
// and the parsers get the same entries stored again without compression, so they never inflate.
import { Unzip, UnzipInflate, zipSync } from 'fflate';

/** What an office document may unpack to in all. */
export const NEJVIC_ROZBALENO = 48 * 1024 * 1024;
// Fed in small slices: one slice cannot inflate to more than about a thousand times its size.
const KUS = 16 * 1024;

export class PrilisVelkyDokument extends Error {
  constructor() {
    super('Dokument se rozbalí na víc dat, než náhled unese.');
  }
}

export const jeZip = (b: Uint8Array) => b[0] === 0x50 && b[1] === 0x4b && b[2] === 0x03 && b[3] === 0x04;

function spoj(kusy: Uint8Array[], delka: number): Uint8Array {
  const vysledek = new Uint8Array(delka);
  let od = 0;
  for (const k of kusy) {
    vysledek.set(k, od);
    od += k.length;
  }
  return vysledek;
}

/** The archive again with every entry stored, or PrilisVelkyDokument once more than `limit` bytes come out. */
export function rozbalSLimitem(bajty: Uint8Array, limit = NEJVIC_ROZBALENO): Uint8Array {
  const soubory: Record<string, Uint8Array> = {};
  let celkem = 0;
  let chyba: Error | null = null;
  const unzip = new Unzip((soubor) => {
    const kusy: Uint8Array[] = [];
    let delka = 0;
    soubor.ondata = (err, kus, posledni) => {
      if (chyba) return;
      if (err) {
        chyba = err;
        return;
      }
      celkem += kus.length;
      delka += kus.length;
      if (celkem > limit) {
        chyba = new PrilisVelkyDokument();
        soubor.terminate();
        return;
      }
      kusy.push(kus);
      if (posledni && !soubor.name.endsWith('/')) soubory[soubor.name] = spoj(kusy, delka);
    };
    soubor.start();
  });
  unzip.register(UnzipInflate);
  for (let od = 0; od < bajty.length && !chyba; od += KUS) unzip.push(bajty.subarray(od, od + KUS), od + KUS >= bajty.length);
  if (chyba) throw chyba;
  return zipSync(soubory, { level: 0 });
}
