// Pictures of the look to be looked at: the thirteen themes side by side, every season's
// pictures and window icons, the icon set in a light and a dark theme, and the translation bar.
// Uses the built page with the test handles, the real engine and Debian's Chromium.
//
//   cd ui && npm run build && npx vite-node tests/snimky/snimky.ts [output folder]
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import sharp from 'sharp';
import type { Page } from 'playwright-core';
import { KOREN, novyKlic, smazSlozku, spustMotor } from '../e2e/motor';
import { spustPrevadec, spustStranku } from '../e2e/servery';
import { otevriStranku, spustProhlizec } from '../e2e/prohlizec';
import { CESTA_ZKUSEBNI, sestavZkusebniStranku } from '../e2e/zkusebni_stranka';
import { volnyPort } from '../motor_dvojnik';
import { TEMATA } from '../../look/tema.svelte';
import type {} from '../e2e/zkusebni_stranka/hacky';
import type {} from '../e2e/zkusebni_stranka/hacky_kontaktu';

const VYSTUP = process.argv[2] ?? join(KOREN, 'ui/tests/snimky/vystup');
// wide enough for the floating menu rather than the narrow layout's sheet
const DLAZDICE = { width: 620, height: 620 };
const POPISEK = 30;
const SLOUPCU = 5;

const TEXTOVA_NABIDKA = {
  okno: 'main',
  x: 24,
  y: 440,
  slovo: 'Helo',
  polozky: [
    { id: 1, nazev: 'navrh', popisek: 'Hello', druh: 'prikaz', zapnuto: true, zaskrtnuto: false, deti: [] },
    { id: 2, nazev: '', popisek: '', druh: 'oddelovac', zapnuto: true, zaskrtnuto: false, deti: [] },
    { id: 3, nazev: 'cut', popisek: 'Cut', druh: 'prikaz', zapnuto: false, zaskrtnuto: false, deti: [] },
    { id: 4, nazev: 'copy', popisek: 'Copy', druh: 'prikaz', zapnuto: true, zaskrtnuto: false, deti: [] },
    { id: 5, nazev: 'paste', popisek: 'Paste', druh: 'prikaz', zapnuto: true, zaskrtnuto: false, deti: [] },
  ],
};

const escapuj = (s: string) => s.replace(/[&<>]/g, (z) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[z]!);

function popisek(text: string, sirka: number): Buffer {
  return Buffer.from(
    `<svg xmlns="http://www.w3.org/2000/svg" width="${sirka}" height="${POPISEK}"><rect width="100%" height="100%" fill="#fff"/>` +
      `<text x="8" y="21" font-family="sans-serif" font-size="16" fill="#111">${escapuj(text)}</text></svg>`,
  );
}

async function mriz(dlazdice: { nazev: string; obrazek: Buffer }[], sirka: number, vyska: number, sloupcu: number, soubor: string) {
  const radku = Math.ceil(dlazdice.length / sloupcu);
  const bunka = { w: sirka + 8, h: vyska + POPISEK + 8 };
  await sharp({ create: { width: bunka.w * sloupcu + 8, height: bunka.h * radku + 8, channels: 3, background: '#888' } })
    .composite(
      dlazdice.flatMap((d, i) => {
        const left = 8 + (i % sloupcu) * bunka.w;
        const top = 8 + Math.floor(i / sloupcu) * bunka.h;
        return [
          { input: popisek(d.nazev, sirka), left, top },
          { input: d.obrazek, left, top: top + POPISEK },
        ];
      }),
    )
    .png()
    .toFile(soubor);
}

async function pripojena(page: Page) {
  // A fresh page reloads once when the engine holds preferences an earlier page changed.
  for (let pokus = 0; ; pokus++) {
    try {
      await page.waitForSelector('[data-okno="hlavni"]', { timeout: 20_000 });
      await page.evaluate(() => window.__hacky.indikator());
      await page.waitForSelector('.kx-spojeni[data-stav="online"]', { timeout: 10_000 });
      return;
    } catch (e) {
      // the reload may also come while the indicator is awaited, which then waits on the old page
      if (pokus > 1) throw e;
      await page.waitForLoadState('load');
    }
  }
}

async function main() {
  mkdirSync(VYSTUP, { recursive: true });
  const [chrom, slozka] = await Promise.all([spustProhlizec(), sestavZkusebniStranku()]);
  const stranka = await spustStranku(slozka);
  const motor = await spustMotor({ port: await volnyPort(), klic: novyKlic() });
  const prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
  const adresa = stranka.adresa + CESTA_ZKUSEBNI;
  const most = { port: prevadec.port, klic: motor.klic };
  try {
    // The themes: one page, switched in place. First each theme's dialog on its own, then the
    // sample with a toast, the text menu and the indicator; the dialog is laid into the tile's
    // empty corner so its backdrop does not dim the rest.
    const { page } = await otevriStranku(chrom.prohlizec, adresa, most, { viewport: DLAZDICE });
    await pripojena(page);
    const tema = async (t: string) => {
      await page.evaluate((t) => window.__hacky.tema(t as never), t);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    };
    const nazvy = TEMATA.filter((t) => t !== 'system');
    await page.evaluate(() => window.__hacky.potvrd('Delete 3 messages?'));
    const dialogy = new Map<string, Buffer>();
    for (const t of nazvy) {
      await tema(t);
      dialogy.set(t, await page.locator('.kx-dialog').screenshot());
    }
    await page.keyboard.press('Escape');
    await page.locator('.kx-dialog').waitFor({ state: 'detached' });
    await page.evaluate((n) => {
      window.__hacky.ukazka();
      window.__hacky.hlaska('Your message has been sent.');
      void window.__KORVELIN__!.emit('nabidka-textu', n);
    }, TEXTOVA_NABIDKA);
    await page.waitForSelector('.kx-nabidka');
    const temata = [];
    for (const t of nazvy) {
      await tema(t);
      const dialog = sharp(dialogy.get(t)!);
      const { width = 0, height = 0 } = await dialog.metadata();
      const obrazek = await sharp(await page.screenshot())
        .composite([{ input: await dialog.toBuffer(), left: DLAZDICE.width - width - 16, top: DLAZDICE.height - height - 40 }])
        .png()
        .toBuffer();
      temata.push({ nazev: t, obrazek });
    }
    await mriz(temata, DLAZDICE.width, DLAZDICE.height, SLOUPCU, join(VYSTUP, 'temata.png'));

    // The pictures of every season, and the icon set in a light and a dark theme.
    const galerie = await otevriStranku(chrom.prohlizec, adresa, most, { viewport: { width: 1000, height: 1080 } });
    await pripojena(galerie.page);
    await galerie.page.evaluate(() => window.__hacky.tema('light'));
    await galerie.page.evaluate(() => window.__hacky.galerie('obrazky'));
    await galerie.page.waitForFunction(() => [...document.images].every((i) => i.complete && i.naturalWidth > 0));
    await galerie.page.screenshot({ path: join(VYSTUP, 'obrazky.png') });

    await galerie.page.setViewportSize({ width: 1000, height: 620 });
    await galerie.page.reload();
    await pripojena(galerie.page);
    await galerie.page.evaluate(() => window.__hacky.galerie('ikony'));
    const ikony = [];
    for (const t of ['light', 'dark'] as const) {
      await galerie.page.evaluate((t) => window.__hacky.tema(t), t);
      ikony.push({ nazev: t, obrazek: await galerie.page.screenshot() });
    }
    await mriz(ikony, 1000, 620, 2, join(VYSTUP, 'ikony.png'));

    // The recipient field with its suggestions open (a group first), light and dark.
    const jmena = [['Jana Nová', 'jana@example.cz'], ['Jan Novotný', 'jan@example.cz'], ['Pekárna Novák, s.r.o.', 'objednavky@example.cz']];
    for (const [jmeno, email] of jmena) {
      const k = { jmeno, prijmeni: '', udaje: [{ druh: 'email', stitek: 'prace', hodnota: email }], skupiny: ['Novinky'] };
      await motor.api('/api/kontakty', { method: 'POST', body: JSON.stringify(k) });
    }
    const pole = await otevriStranku(chrom.prohlizec, adresa, most, { viewport: { width: 620, height: 340 } });
    await pripojena(pole.page);
    await pole.page.evaluate(() => window.__kontakty.adresy());
    const to = pole.page.locator('[data-pole="to"] input');
    await to.click();
    await to.pressSequentially('petr@example.cz, nov');
    await pole.page.waitForSelector('[role="option"]');
    const poleAdres = [];
    for (const t of ['light', 'dark'] as const) {
      await pole.page.evaluate((t) => window.__hacky.tema(t), t);
      poleAdres.push({ nazev: t, obrazek: await pole.page.screenshot() });
    }
    await mriz(poleAdres, 620, 340, 2, join(VYSTUP, 'pole-adres.png'));

    // The translation bar of a message in each of its states, light and dark.
    const preklad = await otevriStranku(chrom.prohlizec, adresa, most, { viewport: { width: 900, height: 360 } });
    await pripojena(preklad.page);
    await preklad.page.evaluate(() => window.__hacky.preklad());
    await preklad.page.waitForFunction(() => document.querySelectorAll('.ukazka-prekladu .kx-pohon').length === 2);
    const pruhy = [];
    for (const t of ['light', 'dark'] as const) {
      await preklad.page.evaluate((t) => window.__hacky.tema(t), t);
      pruhy.push({ nazev: t, obrazek: await preklad.page.screenshot() });
    }
    await mriz(pruhy, 900, 360, 1, join(VYSTUP, 'preklad.png'));
    console.log(`pictures in ${VYSTUP}: temata.png, obrazky.png, ikony.png, pole-adres.png, preklad.png`);
  } finally {
    await chrom.zavri();
    await stranka.zavri();
    await prevadec.zavri();
    await motor.zabij();
    smazSlozku(motor.data);
    smazSlozku(slozka);
  }
}

await main();
