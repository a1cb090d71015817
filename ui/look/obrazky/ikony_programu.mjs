// Renders the product's icon artwork into the program's own window icons (config/ikony), which
// the shell compiles in and shows outside a season. Those files are kept in the repository so the
// shell builds without npm; run this after changing ikona.svg:  node look/obrazky/ikony_programu.mjs
import { readFile, writeFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import sharp from 'sharp';

const slozka = fileURLToPath(new URL('.', import.meta.url));
const cil = fileURLToPath(new URL('../../config/ikony/', import.meta.url));
const svg = (await readFile(join(slozka, 'zdroje/ikona.svg'), 'utf8')).replace('<!--DOPLNEK-->', '');

for (const [soubor, n] of [['32x32.png', 32], ['128x128.png', 128], ['128x128@2x.png', 256]]) {
  const png = await sharp(Buffer.from(svg), { density: 72 * Math.max(1, n / 96) }).resize(n, n).png({ compressionLevel: 9 }).toBuffer();
  await writeFile(join(cil, soubor), png);
}
