// Pictures on their way into a message body: read, reduced to a width that suits mail, and
// flattened onto the paper colour when asked.
import { velikostVlozenychObrazku } from './prilohy_psani';

export const NEJSIRSI_OBRAZEK = 1400;
const NEJDELSI_PNG = 2_800_000;

export class ChybaObrazku extends Error {
  constructor(readonly druh: 'necitelny' | 'velky') {
    super(druh);
  }
}

function prectiJakoDataUrl(soubor: Blob): Promise<string> {
  return new Promise((hotovo, chyba) => {
    const r = new FileReader();
    r.onload = () => hotovo(String(r.result));
    r.onerror = () => chyba(new ChybaObrazku('necitelny'));
    r.readAsDataURL(soubor);
  });
}

export function nactiObrazek(src: string): Promise<HTMLImageElement> {
  return new Promise((hotovo, chyba) => {
    const img = new Image();
    img.onload = () => hotovo(img);
    img.onerror = () => chyba(new ChybaObrazku('necitelny'));
    img.src = src;
  });
}

export function prekresli(img: HTMLImageElement, sirka: number, typ: string, kvalita?: number, podklad = ''): string {
  const platno = document.createElement('canvas');
  platno.width = Math.max(1, Math.round(sirka));
  platno.height = Math.max(1, Math.round((img.naturalHeight * platno.width) / img.naturalWidth));
  const g = platno.getContext('2d');
  if (!g) throw new ChybaObrazku('necitelny');
  g.imageSmoothingEnabled = true;
  g.imageSmoothingQuality = 'high';
  if (podklad) {
    g.fillStyle = podklad;
    g.fillRect(0, 0, platno.width, platno.height);
  }
  g.drawImage(img, 0, 0, platno.width, platno.height);
  return platno.toDataURL(typ, kvalita);
}

/** The picture as a data URL ready for the body. */
export async function obrazekDoTela(soubor: Blob, limit: number, podklad = ''): Promise<string> {
  if (!soubor.type.startsWith('image/')) throw new ChybaObrazku('necitelny');
  const puvodni = await prectiJakoDataUrl(soubor);
  if (velikostVlozenychObrazku(`"${puvodni}"`) > limit) throw new ChybaObrazku('velky');
  const img = await nactiObrazek(puvodni);
  if (!img.naturalWidth) throw new ChybaObrazku('necitelny');
  const sirka = Math.min(img.naturalWidth, NEJSIRSI_OBRAZEK);
  if (podklad) return prekresli(img, sirka, 'image/png', undefined, podklad);
  if (img.naturalWidth <= NEJSIRSI_OBRAZEK) return puvodni;
  if (soubor.type === 'image/png') {
    const png = prekresli(img, sirka, 'image/png');
    if (png.length < NEJDELSI_PNG) return png;
  }
  return prekresli(img, sirka, 'image/jpeg', 0.92);
}
