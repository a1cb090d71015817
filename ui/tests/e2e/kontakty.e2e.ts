// The address book and the recipient fields in Chromium against the real engine: through the
// test page's handles (the recipient fields wait for the compose form), and the address book
// once more as the product's main view shows it.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import type { Page } from 'playwright-core';
import { join } from 'node:path';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor, type Motor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { jeChromium, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { CESTA_ZKUSEBNI, sestavZkusebniStranku } from './zkusebni_stranka';
import type {} from './zkusebni_stranka/hacky_kontaktu';
import { volnyPort } from '../motor_dvojnik';
import { ALENA, spustKlicenku, spustServer } from '../posta_na_serveru';

declare global {
  interface Window {
    __hlaskyKontaktu: string[];
  }
}

const HLAVNI = '[data-okno="hlavni"]';
const DIST = join(KOREN, 'ui/dist');
const ADRESAR = '[data-pohled="adresar"]';
const pripraveno = jeChromium() && jeMotor();

let chrom: Prohlizec;
let slozka = '';
let zkusebni: Awaited<ReturnType<typeof spustStranku>>;
const uklid: (() => Promise<unknown> | void)[] = [];

/** Every toast text the page shows, even one gone before the test looks. */
function zaznamenavejHlasky() {
  window.__hlaskyKontaktu = [];
  new MutationObserver((zmeny) => {
    for (const z of zmeny)
      for (const u of z.addedNodes)
        if (u instanceof HTMLElement && u.matches('.kx-hlaska')) window.__hlaskyKontaktu.push(u.querySelector('.zprava')?.textContent ?? '');
  }).observe(document, { childList: true, subtree: true });
}

type Kontext = { motor: Motor; prevadec: Awaited<ReturnType<typeof spustPrevadec>>; page: Page };

async function otevri(): Promise<Kontext> {
  const motor = await spustMotor({ port: await volnyPort(), klic: novyKlic() });
  const prevadec = await spustPrevadec(motor.port);
  uklid.push(() => prevadec.zavri(), () => motor.zabij(), () => smazSlozku(motor.data));
  const { kontext, page } = await otevriStranku(chrom.prohlizec, zkusebni.adresa + CESTA_ZKUSEBNI, { port: prevadec.port, klic: motor.klic }, {}, [
    zaznamenavejHlasky,
  ]);
  uklid.push(() => kontext.close());
  await page.waitForSelector(HLAVNI, { timeout: 20_000 });
  return { motor, prevadec, page };
}

const hlasky = (page: Page) => page.evaluate(() => window.__hlaskyKontaktu);
const uloz = (motor: Motor, k: unknown) => motor.api('/api/kontakty', { method: 'POST', body: JSON.stringify(k) });

describe.runIf(pripraveno)('contacts in Chromium against the engine', () => {
  beforeAll(async () => {
    [chrom, slozka] = await Promise.all([spustProhlizec(), sestavZkusebniStranku()]);
    zkusebni = await spustStranku(slozka);
  });

  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });

  afterAll(async () => {
    await chrom?.zavri();
    await zkusebni?.zavri();
    if (slozka) smazSlozku(slozka);
  });

  it('importing a phone vCard file saves each readable card; imported again, cards with an e-mail update their contact', async () => {
    const { motor, page } = await otevri();
    await page.evaluate(() => window.__kontakty.adresar());
    await page.locator(ADRESAR).waitFor();
    const soubor = join(KOREN, 'ui/tests/e2e/data/adresar.vcf');
    await page.locator(`${ADRESAR} input[type=file]`).setInputFiles(soubor);
    await page.getByText('3 contacts').waitFor();
    expect(await hlasky(page)).toEqual(['Imported 3 addresses.']);
    type K = { jmeno: string; prijmeni: string; organizace?: string; poznamka?: string; skupiny: string[] };
    const jmena = (vse: K[]) => vse.map((k) => `${k.jmeno} ${k.prijmeni}`).sort();
    expect(jmena((await motor.api('/api/kontakty')) as K[])).toEqual(['Jana Nová', 'Pekárna u mostu', 'Petr Malý']);

    // a card without an e-mail is never matched to a contact, so only the bakery comes twice
    await page.locator(`${ADRESAR} input[type=file]`).setInputFiles(soubor);
    await page.getByText('4 contacts').waitFor();
    const vse = (await motor.api('/api/kontakty')) as K[];
    expect(jmena(vse)).toEqual(['Jana Nová', 'Pekárna u mostu', 'Pekárna u mostu', 'Petr Malý']);
    const petr = vse.find((k) => k.prijmeni === 'Malý')!;
    expect([petr.poznamka, petr.skupiny]).toEqual(['Dlouhá poznámka, která pokračuje na dalším řádku.', ['Dodavatelé', 'Dřevo, řezivo']]);
    expect(vse.find((k) => k.prijmeni === 'Nová')!.poznamka).toBe('Peče chleba');
  });

  /** The point over a character of a recipient field, measured with the field's own font. */
  const bodNad = (pole: ReturnType<Page['locator']>, predtim: string) =>
    pole.evaluate((el: HTMLInputElement, predtim: string) => {
      const s = getComputedStyle(el);
      const c = document.createElement('canvas').getContext('2d')!;
      c.font = `${s.fontStyle} ${s.fontWeight} ${s.fontSize} ${s.fontFamily}`;
      const r = el.getBoundingClientRect();
      return { x: r.left + parseFloat(s.borderLeftWidth) + parseFloat(s.paddingLeft) + c.measureText(predtim).width, y: r.top + r.height / 2 };
    }, predtim);

  it('"Move to" Bcc from the address menu moves the address and shows the Bcc field; a word that is no address keeps the system menu', async () => {
    const { page } = await otevri();
    await page.evaluate(() => window.__kontakty.adresy());
    const to = page.locator('[data-pole="to"] input');
    await to.fill('Jana <jana@x.cz>, petr@x.cz, kdo');
    await to.blur();
    const slovo = await bodNad(to, 'Jana <jana@x.cz>, petr@x.cz, k');
    const systemova = await page.evaluate(
      ({ x, y }) =>
        new Promise<boolean>((r) => {
          addEventListener('contextmenu', (e) => r(!e.defaultPrevented), { once: true });
          document.elementFromPoint(x, y)!.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: x, clientY: y }));
        }),
      slovo,
    );
    expect(systemova).toBe(true);
    expect(await page.locator('.kx-nabidka').count()).toBe(0);

    const petr = await bodNad(to, 'Jana <jana@x.cz>, pe');
    await page.mouse.click(petr.x, petr.y, { button: 'right' });
    await page.locator('.kx-nabidka [data-id="moveTo"]').hover();
    await page.locator('.kx-nabidka [data-id="moveTo:bcc"]').click();
    await expect.poll(() => to.inputValue()).toBe('Jana <jana@x.cz>, kdo, ');
    expect(await page.locator('[data-pole="bcc"] input').inputValue()).toBe('petr@x.cz, ');
  });

  it('an address saved from its menu becomes a contact, named from the field', async () => {
    const { motor, page } = await otevri();
    await page.evaluate(() => window.__kontakty.adresy());
    const to = page.locator('[data-pole="to"] input');
    await to.fill('"Nová, Jana Marie" <jana@x.cz>');
    await to.blur();
    const bod = await bodNad(to, '"No');
    await page.mouse.click(bod.x, bod.y, { button: 'right' });
    await page.locator('.kx-nabidka [data-id="edit"]').click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('New contact').waitFor();
    expect(await dialog.getByLabel('Last name').inputValue()).toBe('Marie');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await dialog.waitFor({ state: 'detached' });
    const [k] = (await motor.api('/api/kontakty')) as { jmeno: string; udaje: { hodnota: string }[] }[];
    expect([k.jmeno, k.udaje.map((u) => u.hodnota)]).toEqual(['Nová, Jana', ['jana@x.cz']]);
    expect(await hlasky(page)).toContain('Contact saved.');
  });

  it('a company ID with a wrong check digit asks the register nothing; a valid one asks once and the answer is told', async () => {
    const { page, prevadec } = await otevri();
    await page.evaluate(() => window.__kontakty.adresar('ico'));
    const ico = page.locator(`${ADRESAR} input[data-druh="ico"]`);
    await expect.poll(() => ico.evaluate((el) => el === document.activeElement)).toBe(true);
    // the browser's CORS preflights pass the relay too; only the look-ups themselves count
    const dotazy = () => prevadec.zaznam.filter((z) => z.metoda === 'GET' && z.cesta.startsWith('/api/firma/')).map((z) => z.cesta);

    await ico.pressSequentially('25596642');
    await ico.blur();
    await page.waitForTimeout(300);
    expect(dotazy()).toEqual([]);

    await ico.fill('');
    await ico.pressSequentially('25596641');
    await ico.blur();
    // the engine of this build reaches no register: the user is told to type the company in
    await page.getByText('The registers cannot be reached right now. Type the company in by hand.').waitFor();
    expect(dotazy()).toEqual(['/api/firma/25596641']);
  });

  it('merging two contacts with different notes keeps both notes', async () => {
    const { motor, page } = await otevri();
    const email = [{ druh: 'email', stitek: 'prace', hodnota: 'jana@example.cz' }];
    await uloz(motor, { jmeno: 'Jana', prijmeni: 'Nová', poznamka: 'Volat ráno.', udaje: email, skupiny: [] });
    await uloz(motor, { jmeno: 'Jana', prijmeni: 'Nová', organizace: 'Pekárna', poznamka: 'Má psa.', udaje: email, skupiny: [] });
    await page.evaluate(() => window.__kontakty.adresar());
    await page.getByText('Possibly the same person (1)').waitFor();

    // unsaved changes to one of the two: the merge asks first, and a refusal merges nothing
    await page.getByRole('button', { name: 'Edit', exact: true }).first().click();
    await page.getByLabel('Note').fill('Rozepsáno');
    await page.getByRole('button', { name: 'Merge', exact: true }).click();
    await page.getByText('Throw away the changes to this contact?').waitFor();
    await page.locator('.kx-dialog-pozadi').getByRole('button', { name: 'Cancel' }).click();
    expect(await page.getByLabel('Note').inputValue()).toBe('Rozepsáno');
    expect(await motor.api('/api/kontakty')).toHaveLength(2);

    await page.getByRole('button', { name: 'Merge', exact: true }).click();
    await page.locator('.kx-dialog-pozadi').getByRole('button', { name: 'OK' }).click();
    await page.getByText('1 contacts').waitFor();
    expect(await page.getByLabel('Note').count()).toBe(0);
    const [jana] = (await motor.api('/api/kontakty')) as { poznamka: string; organizace: string }[];
    expect([jana.poznamka, jana.organizace]).toEqual(['Volat ráno.\n\nMá psa.', 'Pekárna']);
    expect(await hlasky(page)).toContain('Merged into Jana Nová.');
  });

  describe('the address book in the main view', () => {
    it('opens from the header, saves a new contact to the engine and goes back to mail', async () => {
      const klicenka = await spustKlicenku();
      const server = await spustServer([ALENA]);
      uklid.push(() => klicenka.zastav(), () => server.zastav());
      const motor = await spustMotor({ port: await volnyPort(), klic: novyKlic(), env: { ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat } });
      const prevadec = await spustPrevadec(motor.port);
      uklid.push(() => prevadec.zavri(), () => motor.zabij(), () => smazSlozku(motor.data));
      await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(ALENA, 'Alena')) });
      const produkt = await spustStranku(DIST);
      uklid.push(() => produkt.zavri());
      const { kontext, page } = await otevriStranku(chrom.prohlizec, produkt.adresa + '/', { port: prevadec.port, klic: motor.klic }, {}, [zaznamenavejHlasky]);
      uklid.push(() => kontext.close());
      await page.waitForSelector(`${HLAVNI}[data-obrazovka="posta"]`, { timeout: 30_000 });

      await page.getByRole('button', { name: 'Address book', exact: true }).click();
      await page.locator(`${HLAVNI}[data-obrazovka="adresar"] ${ADRESAR}`).waitFor();
      await page.getByText('Your address book is empty.').waitFor();
      await page.locator(ADRESAR).getByRole('button', { name: 'New contact', exact: true }).click();
      await page.getByLabel('First name').fill('Jana');
      await page.getByPlaceholder('Value').fill('jana@example.cz');
      await page.getByRole('button', { name: 'Save', exact: true }).click();
      await page.getByText('1 contacts').waitFor();
      const [k] = (await motor.api('/api/kontakty')) as { jmeno: string; udaje: { druh: string; stitek: string; hodnota: string }[] }[];
      expect([k.jmeno, k.udaje]).toEqual(['Jana', [{ druh: 'email', stitek: 'jiny', hodnota: 'jana@example.cz' }]]);

      await page.getByRole('button', { name: 'Back', exact: true }).click();
      await page.waitForSelector(`${HLAVNI}[data-obrazovka="posta"]`);
    });
  });
});
