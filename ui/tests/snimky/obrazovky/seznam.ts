import type { WebDriver } from 'selenium-webdriver';
import { naZacatek, type KontextPruchodu, type Zastaveni } from '../pruchod';

// The message list and the folder pane: a search running, the folders with their sizes, and an
// empty folder. Each continues from the mail screen the main window's walk left open.

/** The folder pane shows on wide windows only; the walk's last picture left the window narrow. */
export async function siroce({ d, prikaz }: KontextPruchodu) {
  await prikaz('plugin:window|set_min_size', { label: 'main', width: 900, height: 560 });
  await prikaz('plugin:window|set_size', { label: 'main', width: 1280, height: 800 });
  await cekejNaSirku(d);
}

const cekejNaSirku = (d: WebDriver) =>
  d.wait(async () => d.executeScript<boolean>(() => window.innerWidth === 1280 && document.querySelector('.kx-strom') !== null), 10_000, 'the folder pane did not show');

export const seznam: Zastaveni[] = [
  {
    nazev: 'seznam-hledani',
    priprav: async (k) => {
      const { d } = k;
      // the stop before left a message open on a narrow window
      await naZacatek(k);
      await d.executeScript(() => {
        const pole = document.querySelector<HTMLInputElement>('.kx-hlavicka-seznamu input[type="search"]');
        if (!pole) throw new Error('no search field');
        pole.value = 'faktura';
        pole.dispatchEvent(new Event('input', { bubbles: true }));
        pole.form?.requestSubmit();
      });
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('.kx-seznam .vysledky, .kx-seznam .stav') !== null), 15_000, 'the search showed no results or state');
    },
  },
  {
    // Sizes and unread counts are preferences read when the page loads, kept by the engine too.
    nazev: 'slozky-velikosti',
    priprav: async (k) => {
      const { d, motor } = k;
      for (const klic of ['korvelin.folderSize', 'korvelin.folderUnread']) {
        await motor.api('/api/volby', { method: 'PUT', body: JSON.stringify({ klic, hodnota: '1' }) });
        await d.executeScript((k: string) => localStorage.setItem(k, '1'), klic);
      }
      await siroce(k);
      await d.navigate().refresh();
      await cekejNaSirku(d);
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('.kx-strom .kx-slozka .velikost') !== null), 30_000, 'no folder size showed');
    },
  },
  {
    nazev: 'prazdna-slozka',
    priprav: async (k) => {
      const { d } = k;
      await siroce(k);
      await d.executeScript(() => document.querySelector<HTMLElement>('.kx-strom .kx-slozka[data-path="Projekty"]')?.click());
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('.kx-seznam .stav')?.textContent === 'No messages here.' || document.querySelector('.kx-seznam .stav')?.textContent === 'Žádné zprávy.'), 15_000, 'the empty folder did not say so');
    },
  },
];
