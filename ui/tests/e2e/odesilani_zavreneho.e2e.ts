// The settings' switch for sending scheduled mail while the program is closed, against the real engine
// with a stand-in `systemctl` and a private systemd config folder.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { jeChromium, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { volnyPort } from '../motor_dvojnik';
import { ALENA, spustKlicenku, spustServer } from '../posta_na_serveru';

const HLAVNI = '[data-okno="hlavni"]';
const DIST = join(KOREN, 'ui/dist');
const FALESNY_SYSTEMCTL = join(KOREN, 'engine/test/falesny_systemctl');
const pripraveno = jeChromium() && jeMotor();

let chrom: Prohlizec;
const uklid: (() => Promise<unknown> | void)[] = [];

describe.runIf(pripraveno)('sending while the program is closed, in the settings', () => {
  beforeAll(async () => {
    chrom = await spustProhlizec();
  });

  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });

  afterAll(async () => {
    await chrom?.zavri();
  });

  async function otevri(bezSpravce: boolean) {
    const koren = mkdtempSync(join(tmpdir(), 'korvelin-osplan-'));
    uklid.push(() => rmSync(koren, { recursive: true, force: true }));
    const stav = join(koren, 'systemctl');
    mkdirSync(stav);
    if (bezSpravce) writeFileSync(join(stav, 'bez-spravce'), '');
    const klicenka = await spustKlicenku();
    const server = await spustServer([ALENA]);
    uklid.push(() => klicenka.zastav(), () => server.zastav());
    const motor = await spustMotor({
      port: await volnyPort(),
      klic: novyKlic(),
      env: { ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat, PATH: `${FALESNY_SYSTEMCTL}:${process.env.PATH}`, XDG_CONFIG_HOME: join(koren, 'config'), FALESNY_SYSTEMCTL: stav },
    });
    const prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
    uklid.push(() => prevadec.zavri(), () => motor.zabij(), () => smazSlozku(motor.data));
    await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(ALENA, 'Alena')) });
    const produkt = await spustStranku(DIST);
    uklid.push(() => produkt.zavri());
    const { kontext, page } = await otevriStranku(chrom.prohlizec, produkt.adresa + '/', { port: prevadec.port, klic: motor.klic });
    uklid.push(() => kontext.close());
    await page.waitForSelector(`${HLAVNI}[data-obrazovka="posta"]`, { timeout: 30_000 });
    await page.getByRole('button', { name: 'Settings', exact: true }).click();
    await page.locator('[data-zalozka="mail"]').click();
    return { page, sekce: page.locator('[data-test="osplan"]'), stav, jednotky: join(koren, 'config/systemd/user') };
  }

  it('a refused switch-on shows why and leaves the box unticked; accepted, the timer is written', { timeout: 90_000 }, async () => {
    const { sekce, stav, jednotky } = await otevri(false);
    const box = sekce.getByRole('checkbox');
    await expect.poll(() => box.isEnabled(), { timeout: 10_000 }).toBe(true);
    writeFileSync(join(stav, 'odmitni'), '');
    await box.click();
    await sekce.locator('.chyba').waitFor();
    expect(await sekce.locator('.chyba').textContent()).toContain('Access denied');
    await expect.poll(() => box.isEnabled()).toBe(true);
    expect(await box.isChecked()).toBe(false);

    rmSync(join(stav, 'odmitni'));
    await box.click();
    // the stand-in checks the unit files with systemd's own reader, which takes a while
    await expect.poll(() => box.isEnabled(), { timeout: 30_000 }).toBe(true);
    expect(await box.isChecked()).toBe(true);
    expect(await sekce.locator('.chyba').count()).toBe(0);
    expect(existsSync(join(jednotky, 'korvelin-odesilani.timer'))).toBe(true);
  });

  it('without a systemd user manager only the unsupported note shows', { timeout: 60_000 }, async () => {
    const { sekce } = await otevri(true);
    await sekce.getByText("This system doesn't allow sending", { exact: false }).waitFor({ timeout: 10_000 });
    expect(await sekce.getByRole('checkbox').count()).toBe(0);
  });
});
