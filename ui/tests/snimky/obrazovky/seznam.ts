import type { Zastaveni } from '../pruchod';

// The message list and the folder pane: a search running, the folders with their sizes, and an
// empty folder. Each continues from the mail screen the main window's walk left open.

export const seznam: Zastaveni[] = [
  {
    nazev: 'seznam-hledani',
    priprav: async ({ d }) => {
      await d.executeScript(() => {
        const pole = document.querySelector<HTMLInputElement>('.kx-hlavicka-seznamu input[type="search"]');
        if (!pole) throw new Error('no search field');
        pole.value = 'faktura';
        pole.dispatchEvent(new Event('input', { bubbles: true }));
        pole.form?.requestSubmit();
      });
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('.kx-seznam .vysledky, .kx-seznam .stav') !== null), 15_000);
    },
  },
  {
    // Sizes and unread counts are preferences read when the page loads, kept by the engine too.
    nazev: 'slozky-velikosti',
    priprav: async ({ d, motor }) => {
      for (const klic of ['korvelin.folderSize', 'korvelin.folderUnread']) {
        await motor.api('/api/volby', { method: 'PUT', body: JSON.stringify({ klic, hodnota: '1' }) });
        await d.executeScript((k: string) => localStorage.setItem(k, '1'), klic);
      }
      await d.navigate().refresh();
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('.kx-strom .kx-slozka .velikost') !== null), 30_000, 'no folder size showed');
    },
  },
  {
    nazev: 'prazdna-slozka',
    priprav: async ({ d }) => {
      await d.executeScript(() => document.querySelector<HTMLElement>('.kx-strom .kx-slozka[data-path="Projekty"]')?.click());
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('.kx-seznam .stav')?.textContent === 'No messages here.' || document.querySelector('.kx-seznam .stav')?.textContent === 'Žádné zprávy.'), 15_000);
    },
  },
];
