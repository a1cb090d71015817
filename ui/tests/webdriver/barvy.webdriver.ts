// The account colour picker's eyedropper in the real program: the shell's own `kapatko` reads a
// window of a known colour that xdotool puts the pointer over.
import { describe, it, expect } from 'vitest';
import { By, until } from 'selenium-webdriver';
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { koren, over, pockejNaKonecMotoru, pockejNaObrazovku, spustOvladac } from './ovladac';

const BARVA = '#3a7bd5';
const OKNO = { x: 40, y: 40, sirka: 160, vyska: 120 };

async function barevneOkno(slozka: string): Promise<ChildProcess> {
  const zdroj = fileURLToPath(new URL('./barevne_okno.c', import.meta.url));
  const program = join(slozka, 'barevne_okno');
  const gtk = spawnSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0'], { encoding: 'utf8' }).stdout.trim().split(/\s+/);
  const preklad = spawnSync('cc', [zdroj, '-o', program, ...gtk], { encoding: 'utf8' });
  if (preklad.status !== 0) throw new Error(`the colour window did not build: ${preklad.stderr}`);
  const p = spawn(program, [BARVA, String(OKNO.x), String(OKNO.y), String(OKNO.sirka), String(OKNO.vyska)], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise<void>((hotovo, chyba) => {
    p.stdout!.on('data', (d: Buffer) => d.toString().includes('ready') && hotovo());
    p.once('exit', (k) => chyba(new Error(`the colour window ended with ${k}`)));
  });
  return p;
}

const xdotool = (...args: string[]) => {
  const v = spawnSync('xdotool', args, { encoding: 'utf8' });
  if (v.status !== 0) throw new Error(`xdotool ${args.join(' ')}: ${v.stderr}`);
};

describe('the eyedropper in the real program', () => {
  it('takes the colour under the pointer into the account form, previewing it while it runs', async () => {
    over();
    const ovladac = await spustOvladac();
    const slozka = mkdtempSync(join(tmpdir(), 'korvelin-kapatko-'));
    let okno: ChildProcess | undefined;
    let port: string | undefined;
    try {
      const d = await ovladac.relace(['--automation']);
      await pockejNaObrazovku(d, 'uvitani');
      port = (await koren(d)).enginePort;
      await d.findElement({ css: '.kx-uvod button.hlavni' }).click();
      // the settings dialog's code loads when it first opens
      await (await d.wait(until.elementLocated({ css: '[data-akce="pridat"]' }), 10_000, 'the settings dialog did not open')).click();
      await d.wait(until.elementLocated(By.css('[data-vyber-barvy] input.kod')), 10_000);
      // read through scripts: element handles do not survive the pointer grab in WebKit's automation
      const kod = () => d.executeScript<string>(() => document.querySelector<HTMLInputElement>('[data-vyber-barvy] input.kod')!.value);
      const predtim = await kod();
      expect(predtim).not.toBe(BARVA);

      okno = await barevneOkno(slozka);
      await d.findElement({ css: '[data-vyber-barvy] [data-akce="kapatko"]' }).click();
      await d.wait(until.elementLocated(By.css('[data-vyber-barvy] [role="status"]')), 10_000, 'the eyedropper did not start');

      const naStred = () => xdotool('mousemove', String(OKNO.x + OKNO.sirka / 2), String(OKNO.y + OKNO.vyska / 2));
      naStred();
      const nahled = () => d.executeScript<string>(() => document.querySelector<HTMLElement>('[data-vyber-barvy] [data-nahled]')!.style.getPropertyValue('--uc-sv'));
      // the pointer is set again on each look, in case something moved it while the grab began
      let videno = '';
      await d
        .wait(async () => (naStred(), (videno = await nahled()) === BARVA), 10_000)
        .catch(() => {
          const pod = spawnSync('xdotool', ['getmouselocation'], { encoding: 'utf8' }).stdout.trim();
          throw new Error(`the preview did not follow the pointer: it shows "${videno}", the pointer is at ${pod}`);
        });
      // the value itself changes only on the click
      expect(await kod()).toBe(predtim);

      xdotool('click', '1');
      // while the grab is being let go the session may briefly miss its window
      await d.wait(async () => (await kod().catch(() => '')) === BARVA, 10_000, 'the picked colour did not arrive');
      await d.wait(async () => d.executeScript<boolean>(() => !document.querySelector('[data-vyber-barvy] [role="status"]')).catch(() => false), 5_000, 'the eyedropper hint stayed');
      await d.quit().catch(() => {});
    } finally {
      okno?.kill();
      await pockejNaKonecMotoru(port);
      await ovladac.zastav();
      rmSync(slozka, { recursive: true, force: true });
    }
  });
});
