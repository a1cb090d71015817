// The calendar in the product page against the real engine and a private SMTP server: guests get
// the invitation, a guest taken off the list alone gets a cancellation, deleting the event cancels
// it for everyone.
import { describe, it, expect, beforeAll, afterAll, afterEach } from 'vitest';
import { createRequire } from 'node:module';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { KOREN, jeMotor, novyKlic, smazSlozku, spustMotor } from './motor';
import { spustPrevadec, spustStranku } from './servery';
import { jeChromium, otevriStranku, spustProhlizec, type Prohlizec } from './prohlizec';
import { volnyPort } from '../motor_dvojnik';
import { ALENA, spustKlicenku, spustServer } from '../posta_na_serveru';

const require = createRequire(import.meta.url);
const { spustSink } = require('../../../engine/test/smtp_sink.cjs') as {
  spustSink: (v: { uzivatel: string; heslo: string }) => Promise<{ port: number; stav: { zpravy: { raw: string; komu: string[] }[] }; spust: () => Promise<void>; zastav: () => Promise<void> }>;
};

const { simpleParser } = require('../../../engine/node_modules/mailparser') as {
  simpleParser: (raw: string) => Promise<{ attachments: { contentType: string; content: Buffer }[] }>;
};

// the engine's copy: the page itself has no calendar reader
const ICAL = (require('../../../engine/node_modules/ical.js') as { default: typeof import('../../../engine/node_modules/ical.js').default }).default;
const HLAVNI = '[data-okno="hlavni"]';
const DIST = join(KOREN, 'ui/dist');
const pripraveno = jeChromium() && jeMotor();

let chrom: Prohlizec;
const uklid: (() => Promise<unknown> | void)[] = [];

/** The invitation's calendar part as sent. */
async function kalendarZeZpravy(raw: string): Promise<string> {
  const cast = (await simpleParser(raw)).attachments.find((a) => /^(text\/calendar|application\/ics)$/i.test(a.contentType));
  if (!cast) throw new Error('the message has no calendar part');
  return cast.content.toString('utf8');
}

// Debian's icalendar, a reader written apart from ours, prints what it understood.
const PRECTI_PYTHONEM = [
  'import sys, icalendar',
  'c = icalendar.Calendar.from_ical(sys.stdin.read())',
  'e = [x for x in c.walk("VEVENT")][0]',
  'print(c.get("METHOD"), e.get("SUMMARY"), sorted(str(a) for a in (e.get("ATTENDEE") if isinstance(e.get("ATTENDEE"), list) else [e.get("ATTENDEE")])), sep="|")',
].join('\n');

const metoda = (raw: string) => /^METHOD:(\w+)/m.exec(raw.replace(/=\r?\n/g, ''))?.[1] ?? /method=(\w+)/i.exec(raw)?.[1];

describe.runIf(pripraveno)('calendar invitations in Chromium against the engine', () => {
  beforeAll(async () => {
    chrom = await spustProhlizec();
  });

  afterEach(async () => {
    for (const f of uklid.splice(0).reverse()) await f();
  });

  afterAll(async () => {
    await chrom?.zavri();
  });

  /** The engine with one account whose mail goes to a private SMTP server, and the product page on it. */
  async function otevri() {
    const klicenka = await spustKlicenku();
    const server = await spustServer([ALENA]);
    // the sender address is the login; Dovecot takes it with the domain as well
    const adresa = `${ALENA.jmeno}@example.cz`;
    const sink = await spustSink({ uzivatel: adresa, heslo: ALENA.heslo });
    uklid.push(() => klicenka.zastav(), () => server.zastav(), () => sink.zastav());
    const motor = await spustMotor({ port: await volnyPort(), klic: novyKlic(), env: { ...klicenka.env, NODE_EXTRA_CA_CERTS: server.certifikat } });
    const prevadec = await spustPrevadec(motor.port, undefined, motor.klic);
    uklid.push(() => prevadec.zavri(), () => motor.zabij(), () => smazSlozku(motor.data));
    const { id } = (await motor.api('/api/accounts', {
      method: 'POST',
      body: JSON.stringify({ ...server.ucet(ALENA, 'Alena'), user: adresa, smtpHost: '127.0.0.1', smtpPort: sink.port, smtpSecure: false }),
    })) as { id: string };
    const produkt = await spustStranku(DIST);
    uklid.push(() => produkt.zavri());
    const { kontext, page } = await otevriStranku(chrom.prohlizec, produkt.adresa + '/', { port: prevadec.port, klic: motor.klic });
    uklid.push(() => kontext.close());
    await page.waitForSelector(`${HLAVNI}[data-obrazovka="posta"]`, { timeout: 30_000 });
    return { sink, motor, page, ucet: id };
  }

  it('a saved event invites its guests; a removed guest alone gets CANCEL; deleting cancels for all', async () => {
    const { sink, page } = await otevri();

    await page.getByRole('button', { name: 'Calendar', exact: true }).click();
    await page.locator('[data-testid="kalendar"]').waitFor();
    await page.getByRole('button', { name: 'New event', exact: true }).click();
    const editor = page.locator('[data-testid="editor-udalosti"]');
    await editor.locator('input[name="summary"]').fill('Porada');
    await editor.getByPlaceholder('Addresses of people to invite').fill('Jana <jana@example.cz>, petr@example.cz');
    await editor.getByRole('button', { name: 'Save', exact: true }).click();
    await expect.poll(() => sink.stav.zpravy.length, { timeout: 15_000 }).toBe(1);
    expect(sink.stav.zpravy[0].komu.sort()).toEqual(['jana@example.cz', 'petr@example.cz']);
    expect(metoda(sink.stav.zpravy[0].raw)).toBe('REQUEST');
    const ics = await kalendarZeZpravy(sink.stav.zpravy[0].raw);
    const komponenta = new ICAL.Component(ICAL.parse(ics));
    const udalost = komponenta.getFirstSubcomponent('vevent')!;
    expect(komponenta.getFirstPropertyValue('method')).toBe('REQUEST');
    expect(udalost.getFirstPropertyValue('summary')).toBe('Porada');
    expect(udalost.getAllProperties('attendee').map((a) => String(a.getFirstValue()).toLowerCase()).sort()).toEqual(['mailto:jana@example.cz', 'mailto:petr@example.cz']);
    const python = spawnSync('/usr/bin/python3', ['-c', PRECTI_PYTHONEM], { input: ics, encoding: 'utf8' });
    expect(python.stderr).toBe('');
    const [pMetoda, pNazev, pHoste] = python.stdout.trim().split('|');
    expect([pMetoda, pNazev]).toEqual(['REQUEST', 'Porada']);
    expect(pHoste.toLowerCase()).toContain('mailto:jana@example.cz');
    expect(pHoste.toLowerCase()).toContain('mailto:petr@example.cz');

    // Petr is taken off the list: he alone hears of it, Jana gets the updated invitation.
    await page.locator('[data-testid="mesicni-mrizka"] .kx-cip', { hasText: 'Porada' }).click();
    await page.locator('[data-testid="karta-udalosti"]').getByRole('button', { name: 'Edit', exact: true }).click();
    await editor.getByPlaceholder('Addresses of people to invite').fill('Jana <jana@example.cz>');
    await editor.getByRole('button', { name: 'Save', exact: true }).click();
    await expect.poll(() => sink.stav.zpravy.length, { timeout: 15_000 }).toBe(3);
    const [zruseni, pozvanka] = sink.stav.zpravy.slice(1);
    expect([zruseni.komu, metoda(zruseni.raw)]).toEqual([['petr@example.cz'], 'CANCEL']);
    expect([pozvanka.komu, metoda(pozvanka.raw)]).toEqual([['jana@example.cz'], 'REQUEST']);

    await page.locator('[data-testid="mesicni-mrizka"] .kx-cip', { hasText: 'Porada' }).click();
    await page.locator('[data-testid="karta-udalosti"]').getByRole('button', { name: 'Delete', exact: true }).click();
    await page.locator('.kx-dialog-pozadi').getByRole('button', { name: 'OK' }).click();
    await expect.poll(() => sink.stav.zpravy.length, { timeout: 15_000 }).toBe(4);
    const konec = sink.stav.zpravy[3];
    expect([konec.komu, metoda(konec.raw)]).toEqual([['jana@example.cz'], 'CANCEL']);
    await page.locator('[data-testid="mesicni-mrizka"] .kx-cip').waitFor({ state: 'detached' });
  });

  it('a message the server could not take waits in the outbox; once it leaves by itself the main view says so', { timeout: 150_000 }, async () => {
    const { sink, motor, page, ucet } = await otevri();
    await sink.zastav();
    const o = (await motor.api(`/api/send?account=${encodeURIComponent(ucet)}`, {
      method: 'POST',
      body: JSON.stringify({ to: 'jana@example.cz', subject: 'Faktura za březen', text: 'V příloze.' }),
    })) as { queued: boolean };
    expect(o.queued).toBe(true);
    await expect.poll(async () => ((await motor.api('/api/odesilane')) as { chyba?: string }[])[0]?.chyba ?? '', { timeout: 10_000 }).not.toBe('');
    await sink.spust();
    // the engine retries every 30 seconds and the main view looks at the queue as often
    await page.getByText('Sent at last: Faktura za březen').waitFor({ timeout: 120_000 });
    expect(sink.stav.zpravy.map((z) => z.komu)).toEqual([['jana@example.cz']]);
  });
});
