import type { WebDriver, WebElement } from 'selenium-webdriver';
import type { Server } from '../posta_na_serveru';
import type { motorProgramu } from '../webdriver/ovladac';

// One screen of the walk through the real program: `priprav` brings the program there from
// wherever the previous entry left it; the walk then photographs it at every size and theme.

export interface KontextPruchodu {
  d: WebDriver;
  motor: Awaited<ReturnType<typeof motorProgramu>>;
  /** The private mail server and its accounts as the settings would hand them to the engine. */
  server: Server;
  /** Asks the shell for a command, as the page does. */
  prikaz: (nazev: string, args?: Record<string, unknown>) => Promise<unknown>;
  /** The pictures' folder, for a stop that photographs another window itself. */
  vystup: string;
}

export interface Zastaveni {
  nazev: string;
  priprav: (k: KontextPruchodu) => Promise<void>;
  /** The sizes to photograph it at, when not every one of the walk's. */
  velikosti?: { width: number; height: number }[];
}

/**
 * A known place to start a stop from, whatever the previous one left: Alena's Inbox open, no
 * message selected, the window at the given size, the page loaded anew.
 */
export async function naZacatek(k: KontextPruchodu, velikost: { width: number; height: number } = { width: 1280, height: 800 }): Promise<void> {
  const { d, motor } = k;
  const ucty = (await motor.api('/api/accounts')) as { id: string; user: string }[];
  const alena = ucty.find((u) => u.user === 'alena');
  if (!alena) throw new Error('no account of Alena');
  await d.executeScript((id: string) => {
    localStorage.setItem('korvelin.lastPlace', JSON.stringify({ account: id, folder: 'INBOX' }));
  }, alena.id);
  await d.navigate().refresh();
  await d.wait(async () => d.executeScript<boolean>(() => document.querySelector<HTMLElement>('[data-okno="hlavni"]')?.dataset.obrazovka === 'posta'), 30_000, 'no mail screen');
  // the page sets its own minimum size as it comes up, and once more a moment later
  await new Promise((r) => setTimeout(r, 1500));
  await naVelikost(k, velikost);
  await d.wait(
    async () => (await d.executeScript<number>(() => document.querySelectorAll('.kx-seznam .kx-radek').length)) > 0,
    30_000,
    'the Inbox did not show',
  );
}

/** The main window at a size, for a stop whose screen differs between wide and narrow windows. */
export async function naVelikost({ d, prikaz }: KontextPruchodu, velikost: { width: number; height: number }): Promise<void> {
  await prikaz('plugin:window|set_min_size', { label: 'main', width: Math.min(velikost.width, 900), height: Math.min(velikost.height, 560) });
  await prikaz('plugin:window|set_size', { label: 'main', ...velikost });
  await d.wait(async () => (await d.executeScript<number>(() => window.innerWidth)) === velikost.width, 10_000, `the window did not take ${velikost.width} px`);
}

/** A picture of the window, or of one element. */
export async function snimek(d: WebDriver, prvek?: WebElement): Promise<Buffer> {
  return Buffer.from(await (prvek ?? d).takeScreenshot(), 'base64');
}
