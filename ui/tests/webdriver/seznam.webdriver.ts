// The message list in the real program (WebKitGTK): rows of a real mailbox, only those in view
// in the document, a Shift range selected with the mouse, and the bulk bar acting on it.
import { describe, it, expect, beforeAll, afterAll } from 'vitest';
import { By, Key, type WebDriver } from 'selenium-webdriver';
import { motorProgramu, over, pockejNaKonecMotoru, pockejNaObrazovku, spustOvladac } from './ovladac';
import { spustKlicenku, spustServer, type Schranka, type Server } from '../posta_na_serveru';

const DANA: Schranka = {
  jmeno: 'dana',
  heslo: 'heslo-dany-4',
  zpravy: Array.from({ length: 60 }, (_, i) => ({
    predmet: `Řádek ${String(i + 1).padStart(2, '0')}`,
    od: 'Eva <eva@example.cz>',
    datum: new Date(Date.UTC(2025, 3, 1) + i * 60_000),
  })),
};

describe('the message list in the real program', () => {
  let klicenka: Awaited<ReturnType<typeof spustKlicenku>> | undefined;
  let server: Server | undefined;
  let ovladac: Awaited<ReturnType<typeof spustOvladac>> | undefined;
  let driver: WebDriver | undefined;
  let portMotoru: string | undefined;

  beforeAll(async () => {
    over();
    klicenka = await spustKlicenku();
    server = await spustServer([DANA]);
    ovladac = await spustOvladac({ DBUS_SESSION_BUS_ADDRESS: klicenka.env.DBUS_SESSION_BUS_ADDRESS, NODE_EXTRA_CA_CERTS: server.certifikat });
    driver = await ovladac.relace(['--automation']);
  }, 60_000);

  afterAll(async () => {
    await driver?.quit().catch(() => {});
    await pockejNaKonecMotoru(portMotoru);
    await ovladac?.zastav();
    await server?.zastav();
    await klicenka?.zastav();
  });

  it('shows only the rows in view, and Shift+click selects a range', async () => {
    const d = driver!;
    await pockejNaObrazovku(d, 'uvitani');
    const motor = await motorProgramu(d);
    portMotoru = motor.port;
    const { id } = (await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server!.ucet(DANA, 'Dana')) })) as { id: string };
    await d.executeScript((id: string) => localStorage.setItem('korvelin.lastPlace', JSON.stringify({ account: id, folder: 'INBOX' })), id);
    await d.navigate().refresh();
    await pockejNaObrazovku(d, 'posta');
    await d.wait(async () => Number(await d.executeScript(() => document.querySelector('.kx-seznam')?.getAttribute('data-pocet') ?? 0)) === 50, 30_000, 'the list did not show 50 rows');
    const vDokumentu = await d.executeScript<number>(() => document.querySelectorAll('.kx-radek').length);
    expect(vDokumentu).toBeGreaterThan(5);
    expect(vDokumentu).toBeLessThan(50);
    await d.findElement(By.css('.kx-radek[data-key$="|60"]')).click();
    await d.actions().keyDown(Key.SHIFT).click(await d.findElement(By.css('.kx-radek[data-key$="|57"]'))).keyUp(Key.SHIFT).perform();
    await d.wait(async () => (await d.findElements(By.css('.kx-radek.selected'))).length === 4, 5_000, 'Shift+click did not select four rows');
  });

  it('the bulk bar over that selection marks all four read on the server and clears the selection', async () => {
    const d = driver!;
    await d.wait(async () => (await d.findElements(By.css('.kx-hromadny-pruh'))).length === 1, 5_000, 'no bulk bar');
    expect(await d.findElement(By.css('.kx-hromadny-pruh .kx-pocet-vybranych')).getText()).toContain('4');
    await d.findElement(By.css('.kx-hromadny-pruh .kx-h-prectene')).click();
    for (const n of [57, 58, 59, 60]) {
      await d.wait(async () => (await server!.priznaky('dana', `Řádek ${n}`)).includes('\\Seen'), 10_000, `row ${n} is not read on the server`);
    }
    expect(await server!.priznaky('dana', 'Řádek 56')).not.toContain('\\Seen');
    await d.wait(async () => (await d.findElements(By.css('.kx-hromadny-pruh'))).length === 0, 5_000, 'the selection stayed');
  });
});
