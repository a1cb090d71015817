// Canvas work for stationery: the pixels of a logo, and pictures laid onto the paper colour.
import { barvyLoga } from './kabatky';

function nactiObrazek(src: string): Promise<HTMLImageElement> {
  return new Promise((hotovo, chyba) => {
    const img = new Image();
    img.onload = () => hotovo(img);
    img.onerror = () => chyba(new Error('obrázek nejde načíst'));
    img.src = src;
  });
}

/** Dominant colours of a picture drawn at most 96 px wide without smoothing. */
export async function barvyObrazku(src: string): Promise<string[]> {
  const img = await nactiObrazek(src);
  const sirka = Math.max(1, Math.min(96, img.naturalWidth));
  const vyska = Math.min(96, Math.max(1, Math.round((img.naturalHeight * sirka) / Math.max(1, img.naturalWidth))));
  const platno = document.createElement('canvas');
  platno.width = sirka;
  platno.height = vyska;
  const c = platno.getContext('2d');
  if (!c) return [];
  c.imageSmoothingEnabled = false;
  c.drawImage(img, 0, 0, sirka, vyska);
  return barvyLoga(c.getImageData(0, 0, sirka, vyska).data);
}

/** A data picture laid onto the paper colour, as PNG: transparent logos stay readable on any paper. */
export async function naPapir(data: string, papir: string): Promise<string> {
  const img = await nactiObrazek(data);
  const platno = document.createElement('canvas');
  platno.width = img.naturalWidth;
  platno.height = img.naturalHeight;
  const c = platno.getContext('2d');
  if (!c) return data;
  c.fillStyle = papir;
  c.fillRect(0, 0, platno.width, platno.height);
  c.drawImage(img, 0, 0);
  return platno.toDataURL('image/png');
}
