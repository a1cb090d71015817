import { ALENA, BOHDAN } from '../../posta_na_serveru';
import { pockejNaObrazovku } from '../../webdriver/ovladac';
import { naVelikost, type Zastaveni } from '../pruchod';

// The main window's screens: welcome on a new profile, the start while the engine is away,
// the mail with its rows, and one message opened.

const cekej = (ms: number) => new Promise((r) => setTimeout(r, ms));

export const hlavniOkno: Zastaveni[] = [
  {
    nazev: 'uvitani',
    priprav: async ({ d }) => pockejNaObrazovku(d, 'uvitani'),
  },
  {
    // With the engine stopped the start waits for it on its boot screen, with the slow notice.
    nazev: 'start',
    priprav: async ({ d, prikaz }) => {
      await prikaz('zastav_motor');
      await d.navigate().refresh();
      await pockejNaObrazovku(d, 'start', 40_000);
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('.kx-uvod .poznamka') !== null), 10_000, "the boot screen's slow notice did not show");
    },
  },
  {
    nazev: 'posta',
    priprav: async (k) => {
      const { d, motor, server, prikaz } = k;
      // wide from the start: on the narrower window the start stop left, All mail opens instead of
      // the Inbox, and it waits for every account's first synchronisation
      await naVelikost(k, { width: 1280, height: 800 });
      await prikaz('spust_motor_znovu');
      for (let i = 0; ; i++) {
        try {
          await motor.api('/api/health');
          break;
        } catch (e) {
          if (i > 100) throw e;
          await cekej(200);
        }
      }
      const { id } = (await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(ALENA, 'Alena')) })) as { id: string };
      await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(BOHDAN, 'Bohdan')) });
      await d.executeScript((id: string) => localStorage.setItem('korvelin.lastPlace', JSON.stringify({ account: id, folder: 'INBOX' })), id);
      await d.navigate().refresh();
      await pockejNaObrazovku(d, 'posta');
      await d.wait(
        async () =>
          d.executeScript<boolean>((n: number) => {
            // The start tries an account whose folders are late again for about a minute, then
            // stays in All mail; on a busy machine the folders may come later than that.
            const inbox = document.querySelector<HTMLElement>('.kx-strom .kx-slozka[data-path="INBOX"]');
            if (inbox && !inbox.classList.contains('active') && document.querySelector('.kx-strom .polozka.active')) inbox.click();
            return document.querySelectorAll('.kx-seznam .kx-radek').length === n;
          }, ALENA.zpravy.length),
        90_000,
        "the Inbox's rows did not show",
      );
    },
  },
  {
    nazev: 'zprava',
    priprav: async ({ d }) => {
      await d.executeScript(() => document.querySelector<HTMLElement>('.kx-seznam .kx-radek')?.click());
      await d.wait(async () => d.executeScript<boolean>(() => document.querySelector('.kx-pohled-zpravy h2') !== null), 10_000, 'the message did not open');
    },
  },
];
