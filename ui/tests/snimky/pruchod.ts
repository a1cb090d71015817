import { By, error, until, type Locator, type WebDriver, type WebElement } from 'selenium-webdriver';
import type { Server } from '../posta_na_serveru';
import { pockejNaKlid, type motorProgramu } from '../webdriver/ovladac';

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

/**
 * The main window at a size, for a stop whose screen differs between wide and narrow windows. The
 * page may set its own minimum size once more while it comes up, growing the window again: the
 * size is asked for again until the window keeps it.
 */
export async function naVelikost({ d, prikaz }: KontextPruchodu, velikost: { width: number; height: number }): Promise<void> {
  const pozadej = async () => {
    await prikaz('plugin:window|set_min_size', { label: 'main', width: Math.min(velikost.width, 900), height: Math.min(velikost.height, 560) });
    await prikaz('plugin:window|set_size', { label: 'main', ...velikost });
  };
  await pozadej();
  let drzi = 0;
  let pozadano = Date.now();
  await d.wait(
    async () => {
      const [w, h] = await d.executeScript<[number, number]>(() => [window.innerWidth, window.innerHeight]);
      if (w === velikost.width && h === velikost.height) return ++drzi >= 2;
      drzi = 0;
      // a resize takes a moment to reach the page; ask again only when it has not come
      if (Date.now() - pozadano > 1000) {
        await pozadej();
        pozadano = Date.now();
      }
      return false;
    },
    15_000,
    `the window did not take ${velikost.width}×${velikost.height}`,
    100,
  );
}

/** Waits until an element is there and has come to rest (a sheet slid in, a menu opened), to be photographed or used. */
export async function pockejNaKlidny(d: WebDriver, kde: string | Locator, co: string, ms = 10_000): Promise<WebElement> {
  const prvek = await d.wait(until.elementLocated(typeof kde === 'string' ? By.css(kde) : kde), ms, `${co} did not show`);
  await pockejNaKlid(d, prvek, ms).catch((e: unknown) => {
    throw e instanceof error.TimeoutError ? new Error(`${co} kept moving for ${ms / 1000} s`) : e;
  });
  return prvek;
}

/**
 * Clicks an element once it can take the click: there, shown, enabled and no longer moving (sheets
 * and dialogs slide in, and WebDriver clicks where it measured before). `co` names it in the error,
 * which says what the element still was when the time ran out.
 */
export async function klikni(d: WebDriver, kde: string | Locator, co: string, ms = 10_000): Promise<void> {
  const hledany = typeof kde === 'string' ? By.css(kde) : kde;
  const konec = Date.now() + ms;
  let stav = 'not in the page';
  try {
    await d.wait(
      async () => {
        const [prvek] = await d.findElements(hledany);
        if (!prvek) {
          stav = 'not in the page';
          return false;
        }
        try {
          if (!(await prvek.isDisplayed())) {
            stav = 'in the page but not shown';
            return false;
          }
          if (!(await prvek.isEnabled())) {
            stav = 'disabled';
            return false;
          }
          stav = 'still moving';
          await pockejNaKlid(d, prvek, Math.max(500, konec - Date.now()));
          await prvek.click();
          return true;
        } catch (e) {
          if (e instanceof error.StaleElementReferenceError) stav = 'replaced while being clicked';
          else if (e instanceof error.ElementClickInterceptedError) stav = `covered by another element (${e.message.split('\n')[0]})`;
          else if (e instanceof error.ElementNotInteractableError) stav = 'not interactable';
          else if (!(e instanceof error.TimeoutError)) throw e;
          return false;
        }
      },
      ms,
    );
  } catch (e) {
    if (e instanceof error.TimeoutError) throw new Error(`${co}: not clickable within ${ms / 1000} s, ${stav}`);
    throw e;
  }
}

/** A picture of the window, or of one element. */
export async function snimek(d: WebDriver, prvek?: WebElement): Promise<Buffer> {
  return Buffer.from(await (prvek ?? d).takeScreenshot(), 'base64');
}
