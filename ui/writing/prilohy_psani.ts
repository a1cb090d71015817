// Attachments of a message being written and the size they add up to together with the
// pictures embedded in a rich body.

export const NEJVETSI_ZPRAVA = 20 * 1024 * 1024;

export interface PrilohaKOdeslani {
  filename: string;
  contentType: string;
  content: string;
}

/** Files in order, the same name and size counted once. */
export function pridejSoubory(mame: readonly File[], nove: Iterable<File>): File[] {
  const vysledek = [...mame];
  for (const f of nove) {
    if (!vysledek.some((m) => m.name === f.name && m.size === f.size)) vysledek.push(f);
  }
  return vysledek;
}

/**
 * Decoded bytes of the `data:image/` addresses in the HTML that stand inside quotes (attribute
 * values); a data address elsewhere is text the user typed, not a picture.
 */
export function velikostVlozenychObrazku(html: string): number {
  let soucet = 0;
  let od = 0;
  for (;;) {
    const i = html.indexOf('data:image/', od);
    if (i < 0) return soucet;
    od = i + 11;
    const uvozovka = html[i - 1];
    if (uvozovka !== '"' && uvozovka !== "'") continue;
    const konec = html.indexOf(uvozovka, i);
    const hodnota = html.slice(i, konec < 0 ? html.length : konec);
    const carka = hodnota.indexOf(',');
    if (carka >= 0) soucet += Math.floor((3 / 4) * (hodnota.length - carka - 1));
    od = konec < 0 ? html.length : konec;
  }
}

export function textVelikosti(bajty: number): string {
  if (bajty < 1024) return `${bajty} B`;
  if (bajty < 1024 * 1024) return `${Math.round(bajty / 1024)} kB`;
  return `${(bajty / (1024 * 1024)).toFixed(1)} MB`;
}

export function celkovaVelikost(soubory: readonly File[], html: string): number {
  return soubory.reduce((s, f) => s + f.size, 0) + velikostVlozenychObrazku(html);
}

/** The file's bytes in base64, read by the browser itself so a large file does not hold up the page. */
function base64(f: Blob): Promise<string> {
  return new Promise((hotovo, chyba) => {
    const cteni = new FileReader();
    cteni.onload = () => {
      const url = String(cteni.result);
      hotovo(url.slice(url.indexOf(',') + 1));
    };
    cteni.onerror = () => chyba(cteni.error);
    cteni.readAsDataURL(f);
  });
}

export async function zakodujPrilohy(soubory: readonly File[]): Promise<PrilohaKOdeslani[]> {
  return Promise.all(
    soubory.map(async (f) => ({
      filename: f.name,
      contentType: f.type || 'application/octet-stream',
      content: await base64(f),
    })),
  );
}

/** `screenshot-<n>.<ext>` from the picture's type; the subtype stops at "+". */
export function jmenoSnimku(n: number, typ: string): string {
  const podtyp = (typ.split('/')[1] ?? '').split('+')[0].trim();
  return `screenshot-${n}.${podtyp || 'png'}`;
}
