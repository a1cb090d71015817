// The settings dialog in Chromium against the real engine, a private Dovecot and a private keyring:
// adding, checking and editing accounts, closing guards, text sizes, server discovery, rules and labels.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import type { Page } from 'playwright-core';
import { createServer, type Server as HttpServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor, type Motor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import type { NastaveniMostu } from './most_v_prohlizeci';
import { jeChromium, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { CESTA_ZKUSEBNI, sestavZkusebniStranku } from './zkusebni_stranka';
import type {} from './zkusebni_stranka/hacky';
import { spustKlicenku, spustServer, type Server } from '../posta_na_serveru';
import { volnyPort } from '../motor_dvojnik';

const PODVRH_OBJEVENI = join(KOREN, 'engine/test/podvrh_objeveni.cjs');
const { spustSink } = createRequire(import.meta.url)(join(KOREN, 'engine/test/smtp_sink.cjs')) as {
  spustSink: (o: { uzivatel: string; heslo: string }) => Promise<{ port: number; sPredmetem: (p: string) => { raw: string }[]; zastav: () => Promise<void> }>;
};

/** A self-signed signing certificate for the address in a password-protected .pfx, made by OpenSSL. */
function vyrobPfx(adresa: string, heslo: string): string {
  const d = mkdtempSync(join(tmpdir(), 'korvelin-e2e-pfx-'));
  uklid.push(() => smazSlozku(d));
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '30', '-subj', `/CN=Alena/emailAddress=${adresa}`,
    '-addext', `subjectAltName=email:${adresa}`, '-keyout', join(d, 'klic.pem'), '-out', join(d, 'cert.pem')], { stdio: 'pipe' });
  execFileSync('openssl', ['pkcs12', '-export', '-inkey', join(d, 'klic.pem'), '-in', join(d, 'cert.pem'), '-out', join(d, 'podpis.pfx'),
    '-passout', `pass:${heslo}`, '-keypbe', 'PBE-SHA1-3DES', '-certpbe', 'PBE-SHA1-3DES', '-macalg', 'sha1'], { stdio: 'pipe' });
  return join(d, 'podpis.pfx');
}

const HESLO = 'heslo-nastaveni-5Rt';
// Answers that wait on the engine and the mail server; the machine is shared and may be slow.
const CEKANI = { timeout: 15_000 };
const pripraveno = jeChromium() && jeMotor() && ['/usr/sbin/dovecot', '/usr/bin/dovecot'].some(existsSync);

let chrom: Prohlizec;
let stranka: Awaited<ReturnType<typeof spustStranku>>;
let slozka = '';
let server: Server;
let klicenka: Awaited<ReturnType<typeof spustKlicenku>>;
const dovecot = { get portTls() { return server.dovecot.portTls; } };
const uklid: (() => Promise<unknown> | void)[] = [];

async function motor(prostredi: Record<string, string> = {}) {
  const m = await spustMotor({
    port: await volnyPort(),
    klic: novyKlic(),
    env: { ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat, ...prostredi },
  });
  const prevadec = await spustPrevadec(m.port, undefined, m.klic);
  uklid.push(() => prevadec.zavri(), () => m.zabij(), () => smazSlozku(m.data));
  return { m, prevadec };
}

async function otevriNastaveni(
  m: Motor,
  port: number,
  {
    zacniNa = null as string | null,
    zamer = null as string | null,
    vybrany = null as string | null,
    most = {} as Partial<NastaveniMostu>,
    ulozeni = {} as Record<string, string>,
  } = {},
): Promise<Page> {
  const { kontext, page } = await otevriStranku(chrom.prohlizec, stranka.adresa + CESTA_ZKUSEBNI, {
    port,
    klic: m.klic,
    ulozisteNaStartu: ulozeni,
    ...most,
  });
  uklid.push(() => kontext.close());
  await page.waitForFunction(() => typeof window.__hacky?.nastaveni === 'function');
  await page.evaluate(([z, c, v]) => window.__hacky.nastaveni(z, c, v), [zacniNa, zamer, vybrany] as const);
  await page.waitForSelector('[data-test="nastaveni"]');
  return page;
}

const formular = '[data-test="formular-uctu"]';

async function vyplnUcet(page: Page, { user = 'alena', pass = HESLO, host = '127.0.0.1', port = dovecot.portTls } = {}) {
  await page.click('[data-akce="pridat"]');
  await page.fill(`${formular} [name="user"]`, user);
  await page.locator(`${formular} [name="user"]`).blur();
  await page.fill(`${formular} [name="pass"]`, pass);
  await page.fill(`${formular} [name="host"]`, host);
  await page.fill(`${formular} [name="port"]`, String(port));
}

const pozadavky = (prevadec: { zaznam: { metoda: string; cesta: string }[] }, cesta: string) =>
  prevadec.zaznam.filter((z) => z.metoda === 'POST' && z.cesta.split('?')[0] === cesta).length;

describe.runIf(pripraveno)('the settings dialog in Chromium', () => {
  beforeAll(async () => {
    [chrom, slozka, server, klicenka] = await Promise.all([
      spustProhlizec(),
      sestavZkusebniStranku(),
      spustServer([{ jmeno: 'alena', heslo: HESLO, zpravy: [], slozky: ['Projekt', 'Projekt/Trash'] }]),
      spustKlicenku(),
    ]);
    stranka = await spustStranku(slozka);
  }, 120_000);

  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });

  afterAll(async () => {
    await chrom?.zavri();
    await stranka?.zavri();
    await server?.zastav();
    await klicenka?.zastav();
    if (slozka) smazSlozku(slozka);
  });

  it('adds an account after checking it; a name change saves unchecked, a new outgoing port is checked again', async () => {
    const { m, prevadec } = await motor();
    const page = await otevriNastaveni(m, prevadec.port);
    await vyplnUcet(page);
    await page.click(`${formular} button[type="submit"]`);
    await page.waitForSelector('[data-ucet]');
    expect(pozadavky(prevadec, '/api/accounts/overit')).toBe(1);
    expect(pozadavky(prevadec, '/api/accounts')).toBe(1);
    expect(await page.locator('[data-ucet] .adresa').textContent()).toBe(`alena · 127.0.0.1:${dovecot.portTls}`);

    await page.click('[data-akce="upravit"]');
    await page.fill(`${formular} [name="label"]`, 'Práce');
    await page.click(`${formular} button[type="submit"]`);
    await expect.poll(() => page.locator('[data-ucet] .nazev').textContent(), CEKANI).toContain('Práce');
    expect(pozadavky(prevadec, '/api/accounts/overit')).toBe(1);

    await page.click('[data-akce="upravit"]');
    await page.click(`${formular} .rozbalit`);
    await page.fill(`${formular} [name="smtpPort"]`, '2525');
    await page.click(`${formular} button[type="submit"]`);
    await page.waitForSelector(formular, { state: 'detached' });
    expect(pozadavky(prevadec, '/api/accounts/overit')).toBe(2);
    const ucty = (await m.api('/api/accounts')) as { label: string; smtpPort?: number }[];
    expect(ucty.map((u) => [u.label, u.smtpPort])).toEqual([['Práce', 2525]]);
  });

  it('a wrong password shows the password reason and keeps the form', async () => {
    const { m, prevadec } = await motor();
    const page = await otevriNastaveni(m, prevadec.port);
    await vyplnUcet(page, { pass: 'spatne-heslo' });
    await page.click(`${formular} button[type="submit"]`);
    await expect.poll(() => page.locator('[data-test="chyba-uctu"]').textContent(), CEKANI).toContain("didn't accept the address or password");
    expect(await page.inputValue(`${formular} [name="user"]`)).toBe('alena');
    expect(pozadavky(prevadec, '/api/accounts')).toBe(0);
  });

  it('Escape with a typed address asks first; declining keeps dialog and form, an untouched form closes at once', async () => {
    const { m, prevadec } = await motor();
    const page = await otevriNastaveni(m, prevadec.port);
    await page.click('[data-akce="pridat"]');
    await page.fill(`${formular} [name="user"]`, 'jana@firma.cz');
    await page.keyboard.press('Escape');
    await page.waitForSelector('.kx-dialog');
    expect(await page.locator('.kx-dialog .zprava').textContent()).toBe('You have an account half filled in. Throw it away?');
    await page.click('.kx-dialog button.zrusit');
    await page.waitForSelector('.kx-dialog', { state: 'detached' });
    expect(await page.inputValue(`${formular} [name="user"]`)).toBe('jana@firma.cz');
    expect(await page.evaluate(() => window.__zavrenoNastaveni)).toBe(0);

    await page.click(`${formular} button:has-text("Cancel")`);
    await page.keyboard.press('Escape');
    await page.waitForSelector('[data-test="nastaveni"]', { state: 'detached' });
    expect(await page.evaluate(() => window.__zavrenoNastaveni)).toBe(1);
  });

  it('a press inside the dialog released over the backdrop does not close it; a click on the backdrop does', async () => {
    const { m, prevadec } = await motor();
    const page = await otevriNastaveni(m, prevadec.port);
    const okno = (await page.locator('[data-test="nastaveni"]').boundingBox())!;
    await page.mouse.move(okno.x + 40, okno.y + 40);
    await page.mouse.down();
    await page.mouse.move(5, 5, { steps: 5 });
    await page.mouse.up();
    expect(await page.locator('[data-test="nastaveni"]').count()).toBe(1);
    await page.mouse.click(5, 5);
    await page.waitForSelector('[data-test="nastaveni"]', { state: 'detached' });
  });

  it('opening on a section shows its tab and marks the section for two seconds', async () => {
    const { m, prevadec } = await motor();
    const page = await otevriNastaveni(m, prevadec.port, { zacniNa: 'udrzba', zamer: 'sekce-uklid' });
    expect(await page.getAttribute('[data-zalozka="udrzba"]', 'aria-current')).toBe('page');
    await page.waitForSelector('#sekce-uklid.zamereno', { state: 'attached' });
    const od = Date.now();
    await page.waitForSelector('#sekce-uklid:not(.zamereno)', { state: 'attached', timeout: 5000 });
    expect(Date.now() - od).toBeGreaterThan(1000);
  });

  it('on a 1280 × 720 monitor 150 % is disabled with the hint, 125 % stays enabled', async () => {
    const { m, prevadec } = await motor();
    const monitor = { size: { width: 1280, height: 720 }, position: { x: 0, y: 0 }, scaleFactor: 1, workArea: { size: { width: 1280, height: 720 }, position: { x: 0, y: 0 } } };
    const page = await otevriNastaveni(m, prevadec.port, { zacniNa: 'look', most: { odpovedi: { 'plugin:window|current_monitor': monitor } } });
    await page.waitForSelector('[data-test="nevejde-se"]');
    expect(await page.isDisabled('[data-velikost="150"]')).toBe(true);
    expect(await page.isDisabled('[data-velikost="125"]')).toBe(false);
    expect(await page.isDisabled('[data-velikost="100"]')).toBe(false);
  });

  describe('server discovery in the form', () => {
    let dokumenty: HttpServer;
    let portDokumentu = 0;
    beforeAll(async () => {
      dokumenty = createServer((req, res) => {
        if (req.headers.host?.startsWith('autoconfig.firma.test') && req.url?.startsWith('/mail/config-v1.1.xml')) {
          res.writeHead(200, { 'Content-Type': 'text/xml' }).end(`<?xml version="1.0"?><clientConfig version="1.1"><emailProvider id="firma.test">
            <incomingServer type="imap"><hostname>mail.firma.test</hostname><port>143</port><socketType>STARTTLS</socketType></incomingServer>
            <outgoingServer type="smtp"><hostname>smtp.firma.test</hostname><port>587</port><socketType>STARTTLS</socketType></outgoingServer>
          </emailProvider></clientConfig>`);
        } else res.writeHead(404).end();
      });
      portDokumentu = await new Promise<number>((r) => dokumenty.listen(0, '127.0.0.1', () => r((dokumenty.address() as { port: number }).port)));
    });
    afterAll(() => new Promise<void>((r) => dokumenty.close(() => r())));

    const zjisti = async (page: Page, adresa: string) => {
      await page.click('[data-akce="pridat"]');
      await page.fill(`${formular} [name="user"]`, adresa);
      await page.locator(`${formular} [name="user"]`).blur();
      await page.click(`${formular} .rozbalit`);
    };

    it("fills host, port and security from the provider's document", async () => {
      const { m, prevadec } = await motor({
        NODE_OPTIONS: `--require ${PODVRH_OBJEVENI}`,
        KORVELIN_TEST_OBJEVENI: JSON.stringify({ portDokumentu }),
      });
      const page = await otevriNastaveni(m, prevadec.port);
      await zjisti(page, 'jana@firma.test');
      await expect.poll(() => page.inputValue(`${formular} [name="host"]`), CEKANI).toBe('mail.firma.test');
      expect(await page.inputValue(`${formular} [name="port"]`)).toBe('143');
      expect(await page.inputValue(`${formular} [name="smtpHost"]`)).toBe('smtp.firma.test');
      expect(await page.inputValue(`${formular} [name="smtpPort"]`)).toBe('587');
      expect(await page.isChecked(`${formular} [name="smtpSecure"]`)).toBe(false);
    });

    it('with only service records, fills them from those', async () => {
      const srv = {
        '_imaps._tcp.jinde.test': [{ name: 'imap.sluzba.test', port: 993, priority: 0, weight: 0 }],
        '_submissions._tcp.jinde.test': [{ name: 'smtp.sluzba.test', port: 465, priority: 0, weight: 0 }],
      };
      const { m, prevadec } = await motor({
        NODE_OPTIONS: `--require ${PODVRH_OBJEVENI}`,
        KORVELIN_TEST_OBJEVENI: JSON.stringify({ srv }),
      });
      const page = await otevriNastaveni(m, prevadec.port);
      await zjisti(page, 'jana@jinde.test');
      await expect.poll(() => page.inputValue(`${formular} [name="host"]`), CEKANI).toBe('imap.sluzba.test');
      expect(await page.inputValue(`${formular} [name="port"]`)).toBe('993');
      expect(await page.inputValue(`${formular} [name="smtpHost"]`)).toBe('smtp.sluzba.test');
      expect(await page.inputValue(`${formular} [name="smtpPort"]`)).toBe('465');
      expect(await page.isChecked(`${formular} [name="smtpSecure"]`)).toBe(true);
    });
  });

  it('rules: a subject-only rule is accepted; Trash folders are not offered, a project folder is', async () => {
    const { m, prevadec } = await motor();
    const { id } = (await m.api('/api/accounts', {
      method: 'POST',
      body: JSON.stringify({ user: 'alena', pass: HESLO, host: '127.0.0.1', port: dovecot.portTls }),
    })) as { id: string };
    const page = await otevriNastaveni(m, prevadec.port, { zacniNa: 'mail', vybrany: id });
    await page.waitForSelector('[data-test="formular-pravidla"]');
    await expect.poll(() => page.locator('[data-test="formular-pravidla"] select option').count(), CEKANI).toBeGreaterThan(1);
    const cile = await page.locator('[data-test="formular-pravidla"] select option').evaluateAll((o) => o.map((x) => (x as HTMLOptionElement).value));
    expect(cile).toContain('Projekt');
    expect(cile).not.toContain('INBOX');
    expect(cile).not.toContain('Trash');
    expect(cile).not.toContain('Projekt/Trash');

    expect(await page.isDisabled('[data-test="formular-pravidla"] [name="text"]')).toBe(true);
    await page.fill('[data-test="formular-pravidla"] [name="predmet"]', 'Faktura');
    await page.selectOption('[data-test="formular-pravidla"] select', 'Projekt');
    await page.click('[data-test="formular-pravidla"] button.tlacitko');
    await expect.poll(() => page.locator('[data-test="pravidla"] .popis').allTextContents(), CEKANI).toEqual(['subject: Faktura → Projekt']);
  });

  it('dragging the third account onto the first row makes it the first, the default', async () => {
    const { m, prevadec } = await motor();
    for (const label of ['A', 'B', 'C']) {
      await m.api('/api/accounts', { method: 'POST', body: JSON.stringify({ user: `${label.toLowerCase()}@example.cz`, pass: 'x', host: 'imap.example.cz', label }) });
    }
    const page = await otevriNastaveni(m, prevadec.port);
    await expect.poll(() => page.locator('[data-ucet]').count(), CEKANI).toBe(3);
    await page.locator('[data-ucet]').nth(2).locator('.uchyt').dragTo(page.locator('[data-ucet]').nth(0));
    const poradi = async () => ((await m.api('/api/accounts')) as { label: string }[]).map((u) => u.label);
    await expect.poll(poradi, CEKANI).toEqual(['C', 'A', 'B']);
    await expect.poll(() => page.locator('[data-ucet]').first().locator('.nazev').textContent(), CEKANI).toContain('default');
  });

  it('Escape while a label is edited cancels the edit and leaves the dialog open', async () => {
    const { m, prevadec } = await motor();
    await m.api('/api/labels', { method: 'POST', body: JSON.stringify({ name: 'Rodina', color: '#22c55e', key: '', druh: 'tema' }) });
    const page = await otevriNastaveni(m, prevadec.port, { zacniNa: 'labels' });
    await page.click('[data-stitek] button:has-text("Edit")');
    await page.fill('[data-stitek] input.jmeno', 'Práce');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('[data-stitek] span.jmeno').textContent(), CEKANI).toBe('Rodina');
    expect(await page.locator('[data-test="nastaveni"]').count()).toBe(1);
  });

  it('starter labels: when the second fails the first stays and the error shows', async () => {
    const { m, prevadec } = await motor();
    const page = await otevriNastaveni(m, prevadec.port, { zacniNa: 'labels' });
    await page.waitForSelector('[data-test="stitky"] button.tlacitko');
    // The second label's request is answered by a refusal on its way to the engine.
    let n = 0;
    await page.route('**/api/labels', async (r) => {
      if (r.request().method() === 'POST' && ++n === 2) {
        await r.fulfill({ status: 500, contentType: 'application/json', body: JSON.stringify({ error: 'štítek nejde uložit', kod: 'x' }) });
      } else await r.continue();
    });
    await page.click('[data-test="stitky"] button.tlacitko');
    await expect.poll(() => page.locator('[data-stitek] .jmeno').allTextContents(), CEKANI).toEqual(['To do']);
    await expect.poll(() => page.locator('.kx-hlaska .zprava').allTextContents(), CEKANI).toContain('štítek nejde uložit');
    expect(((await m.api('/api/labels')) as { name: string }[]).map((s) => s.name)).toEqual(['To do']);
  });

  it('a .pfx loaded in the signing block signs a sent message that OpenSSL verifies', async () => {
    const sink = await spustSink({ uzivatel: 'alena@example.cz', heslo: HESLO });
    uklid.push(() => sink.zastav());
    const { m, prevadec } = await motor();
    const { id } = (await m.api('/api/accounts', {
      method: 'POST',
      // sending needs no mailbox: the IMAP side points nowhere
      body: JSON.stringify({ user: 'alena@example.cz', pass: HESLO, host: '127.0.0.1', port: 1, smtpHost: '127.0.0.1', smtpPort: sink.port, smtpSecure: false }),
    })) as { id: string };
    const pfx = vyrobPfx('alena@example.cz', 'heslo-pfx-4');
    const page = await otevriNastaveni(m, prevadec.port);
    await page.click('[data-akce="upravit"]');
    await page.click('[data-test="smime"] button.tlacitko');
    await page.setInputFiles('[data-test="vyber-certifikatu"] input[type="file"]', pfx);
    await page.fill('#heslo-certifikatu', 'heslo-pfx-4');
    await page.press('#heslo-certifikatu', 'Enter');
    await page.waitForSelector('[data-test="certifikat"]');
    expect(await page.locator('[data-test="vyber-certifikatu"]').count()).toBe(0);

    // The sink has the message once SMTP is done; the copy for Sent (no mailbox here) is not awaited.
    void m.api(`/api/send?account=${id}`, { method: 'POST', body: JSON.stringify({ to: 'jana@example.cz', subject: 'Podepsana', text: 'Dobrý den.', podepsat: true }) }).catch(() => {});
    await expect.poll(() => sink.sPredmetem('Podepsana').length, { timeout: 20_000 }).toBe(1);
    const [zprava] = sink.sPredmetem('Podepsana');
    expect(zprava.raw).toMatch(/multipart\/signed; protocol="application\/pkcs7-signature"/);
    const d = mkdtempSync(join(tmpdir(), 'korvelin-e2e-podpis-'));
    uklid.push(() => smazSlozku(d));
    writeFileSync(join(d, 'zprava.eml'), zprava.raw);
    execFileSync('openssl', ['smime', '-verify', '-noverify', '-in', join(d, 'zprava.eml'), '-out', join(d, 'obsah.txt')], { stdio: 'pipe' });
    expect(readFileSync(join(d, 'obsah.txt'), 'utf8')).toContain('Dobr');
  });
});
