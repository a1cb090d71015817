// The address book in the real program: opened from the header of a window that has an account.
import { describe, it, expect } from 'vitest';
import { By, until } from 'selenium-webdriver';
import { ALENA, spustKlicenku, spustServer } from '../posta_na_serveru';
import { motorProgramu, over, pockejNaKonecMotoru, pockejNaObrazovku, spustOvladac } from './ovladac';

describe('the address book in the real program', () => {
  it('opens from the header, and a contact typed in it reaches the engine', async () => {
    over();
    const klicenka = await spustKlicenku();
    const server = await spustServer([ALENA]);
    const ovladac = await spustOvladac({ DBUS_SESSION_BUS_ADDRESS: klicenka.env.DBUS_SESSION_BUS_ADDRESS, NODE_EXTRA_CA_CERTS: server.certifikat });
    let port: string | undefined;
    try {
      const d = await ovladac.relace(['--automation']);
      const motor = await motorProgramu(d);
      port = motor.port;
      await pockejNaObrazovku(d, 'uvitani');
      await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(ALENA, 'Alena')) });
      await d.navigate().refresh();
      await pockejNaObrazovku(d, 'posta');

      await (await d.findElement(By.css('button[aria-label="Address book"]'))).click();
      await pockejNaObrazovku(d, 'adresar', 10_000);
      await (await d.findElement(By.xpath('//section[@data-pohled="adresar"]//button[normalize-space()="New contact"]'))).click();
      const editor = await d.wait(until.elementLocated(By.css('.kx-editor-kontaktu')), 10_000);
      await (await editor.findElement(By.xpath('.//label[contains(., "First name")]/input'))).sendKeys('Jana');
      await (await editor.findElement(By.css('input[placeholder="Value"]'))).sendKeys('jana@example.cz');
      await (await editor.findElement(By.css('button[type="submit"]'))).click();
      const kontakty = () => motor.api('/api/kontakty') as Promise<{ jmeno: string; udaje: { hodnota: string }[] }[]>;
      await d.wait(async () => (await kontakty()).length === 1, 10_000, 'the contact did not reach the engine');
      const [k] = await kontakty();
      expect([k.jmeno, k.udaje.map((u) => u.hodnota)]).toEqual(['Jana', ['jana@example.cz']]);
      await d.wait(until.elementLocated(By.xpath('//*[contains(@class, "kx-radek-kontaktu")]//*[normalize-space()="Jana"]')), 10_000);
      await d.quit().catch(() => {});
    } finally {
      await pockejNaKonecMotoru(port);
      await ovladac.zastav();
      await server.zastav();
      await klicenka.zastav();
    }
  });
});
