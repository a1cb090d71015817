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

// The size bar under a clicked picture keeps this much of itself on screen.
export const SIRKA_LISTY_VELIKOSTI = 260;
const OD_OKRAJE = 6;

/** Under the picture, or above it when it would leave the window; never closer than 6 px to an edge. */
export function polohaListyVelikosti(
  obrazek: { left: number; top: number; bottom: number },
  vyskaListy: number,
  okno: { sirka: number; vyska: number },
): { left: number; top: number } {
  const pod = obrazek.bottom + 4;
  const top = pod + vyskaListy > okno.vyska - OD_OKRAJE ? Math.max(OD_OKRAJE, obrazek.top - vyskaListy - 4) : pod;
  const left = Math.max(OD_OKRAJE, Math.min(obrazek.left, okno.sirka - SIRKA_LISTY_VELIKOSTI - OD_OKRAJE));
  return { left, top };
}

/**
 * Shows a picture at a share of its own width, or at full size with `podil` null. The unscaled
 * source stays in `data-orig`, so shrinking again never works from an already reduced copy; the
 * pixels are resampled for the shown width (sharp on a dense display, at most twice as many) so a
 * smaller picture also makes a smaller message. When resampling fails only the shown width changes.
 */
export async function zmenVelikostObrazku(img: HTMLImageElement, podil: number | null, hustota = window.devicePixelRatio || 1): Promise<void> {
  if (podil === null || podil >= 1) {
    const puvodni = img.dataset.orig;
    if (puvodni) {
      img.src = puvodni;
      delete img.dataset.orig;
    }
    img.style.width = '';
  } else {
    const puvodni = img.dataset.orig ?? img.getAttribute('src') ?? '';
    if (!puvodni) return;
    img.dataset.orig = puvodni;
    const zdroj = await nactiObrazek(puvodni).catch(() => null);
    const prirozena = zdroj?.naturalWidth || img.naturalWidth;
    if (!prirozena) return;
    const sirka = Math.max(24, Math.round(prirozena * podil));
    img.style.width = `${sirka}px`;
    if (zdroj) {
      try {
        const png = /^data:image\/png[;,]/i.test(puvodni);
        const body = Math.min(prirozena, Math.round(sirka * Math.min(2, hustota)));
        img.src = png ? prekresli(zdroj, body, 'image/png') : prekresli(zdroj, body, 'image/jpeg', 0.92);
      } catch {
        // a picture from another origin taints the canvas: it keeps its pixels
      }
    }
  }
  img.style.height = 'auto';
  img.style.maxWidth = '100%';
}
