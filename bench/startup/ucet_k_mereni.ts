// The account both first-rows measurements start with: one mailbox of numbered messages, added to
// the program and its INBOX synced, with the INBOX as the place the next start opens.
import type { WebDriver } from 'selenium-webdriver';
import { motorProgramu } from '../../ui/tests/webdriver/ovladac';
import type { Schranka } from '../../ui/tests/posta_na_serveru';

export const schrankaSeZpravami = (zprav: number): Schranka => ({
  jmeno: 'dana',
  heslo: 'heslo-dany-4',
  zpravy: Array.from({ length: zprav }, (_, i) => ({
    predmet: `Zpráva ${i + 1}`,
    od: `Odesílatel ${i % 13} <o${i % 13}@example.cz>`,
    datum: new Date(Date.UTC(2025, 0, 1) + i * 60_000),
  })),
});

interface Server {
  ucet(schranka: Schranka, nazev: string): unknown;
}

export async function zalozUcet(d: WebDriver, server: Server, schranka: Schranka, cekani: number) {
  const motor = await motorProgramu(d);
  const { id } = (await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(schranka, 'Dana')) })) as { id: string };
  await d.executeScript((id: string) => localStorage.setItem('korvelin.lastPlace', JSON.stringify({ account: id, folder: 'INBOX' })), id);
  // The first answer holds the newest messages; the rest stream in behind it.
  const zprav = schranka.zpravy.length;
  let total = 0;
  for (const konec = Date.now() + 20 * cekani; total < zprav && Date.now() < konec; ) {
    ({ total } = (await motor.api(`/api/messages?account=${encodeURIComponent(id)}&folder=INBOX&limit=1`)) as { total: number });
    if (total < zprav) await new Promise((r) => setTimeout(r, 1000));
  }
  if (total !== zprav) throw new Error(`the INBOX synced ${total} of ${zprav} messages`);
  return { id, motor };
}
