import type { Obdobi } from './obdobi.svelte';

// Pictures that change with the season; the artwork lives in look/obrazky/. Until a picture
// exists the page icon stands in, so nothing is ever drawn broken.

const soubory = import.meta.glob('./obrazky/*.{png,jpg,webp}', { eager: true, query: '?url', import: 'default' }) as Record<string, string>;

function najdi(nazev: string, mapa: Record<string, string>): string | null {
  return mapa[`./obrazky/${nazev}`] ?? null;
}

/** The product picture: the season's 96-pixel icon, else the logo. */
export function obrazekProduktu(o: Obdobi | null, mapa: Record<string, string> = soubory): string {
  return (o && najdi(`ikona-${o}-korvelin-96.png`, mapa)) || najdi('logo.png', mapa) || '/favicon.png';
}

/** The main picture of the start and welcome screens. */
export function hlavniObrazek(o: Obdobi | null, mapa: Record<string, string> = soubory): string | null {
  return (o && najdi(`korvelin-hlavni-${o}.webp`, mapa)) || najdi('hero.jpg', mapa);
}
