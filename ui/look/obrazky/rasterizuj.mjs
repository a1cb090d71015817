// Renders the SVG artwork in look/obrazky/zdroje into the pictures the interface loads:
// the logo, the seasonal window icons (32, 48, 64, 96 px), the main picture and its seasonal
// variants. Run before every build; the outputs are not kept in the repository.
import { readFile, writeFile, stat } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import sharp from 'sharp';

const slozka = fileURLToPath(new URL('.', import.meta.url));
const zdroje = join(slozka, 'zdroje');
const OBDOBI = ['vanoce', 'mikulas', 'valentyn', 'velikonoce'];
const VELIKOSTI = [32, 48, 64, 96];

const cti = (n) => readFile(join(zdroje, n), 'utf8');
const sloz = (zaklad, doplnek) => zaklad.replace('<!--DOPLNEK-->', doplnek ?? '');

async function aktualni(vystup, zdrojeSouboru) {
  try {
    const v = (await stat(vystup)).mtimeMs;
    const z = await Promise.all(zdrojeSouboru.map(async (n) => (await stat(join(zdroje, n))).mtimeMs));
    return z.every((m) => m <= v);
  } catch {
    return false;
  }
}

async function vykresli(svg, sirka, vyska, vystup, format) {
  let obr = sharp(Buffer.from(svg), { density: 72 * Math.max(1, sirka / 96) }).resize(sirka, vyska);
  obr = format === 'jpeg' ? obr.jpeg({ quality: 86, mozjpeg: true }) : format === 'webp' ? obr.webp({ quality: 86 }) : obr.png({ compressionLevel: 9 });
  await writeFile(join(slozka, vystup), await obr.toBuffer());
}

const ikona = await cti('ikona.svg');
const hlavni = await cti('hlavni.svg');
const prace = [];

if (!(await aktualni(join(slozka, 'logo.png'), ['ikona.svg']))) prace.push(vykresli(sloz(ikona), 96, 96, 'logo.png', 'png'));
if (!(await aktualni(join(slozka, 'hero.jpg'), ['hlavni.svg']))) prace.push(vykresli(sloz(hlavni), 1200, 600, 'hero.jpg', 'jpeg'));
for (const o of OBDOBI) {
  const doplnek = await cti(`doplnek-${o}.svg`);
  for (const n of VELIKOSTI) {
    const vystup = `ikona-${o}-korvelin-${n}.png`;
    if (!(await aktualni(join(slozka, vystup), ['ikona.svg', `doplnek-${o}.svg`]))) prace.push(vykresli(sloz(ikona, doplnek), n, n, vystup, 'png'));
  }
  const vystup = `korvelin-hlavni-${o}.webp`;
  if (!(await aktualni(join(slozka, vystup), ['hlavni.svg', `hlavni-${o}.svg`]))) {
    prace.push(vykresli(sloz(hlavni, await cti(`hlavni-${o}.svg`)), 1200, 600, vystup, 'webp'));
  }
}
await Promise.all(prace);
