// Selecting, replying to, editing and touching a message's body in the real program: the body is a
// sandboxed frame of WebKitGTK's, whose selection and pointer events the page only hears about.
//
// WebKitWebDriver accepts pointer actions of the type "touch" but delivers them as a mouse (pointer
// events of the type "mouse", mouse events, no touch events), which the touch paths rightly ignore;
// a pen reaches the page as a pen, and the view takes any pointer but a mouse for a finger, so the
// touch tests press with a pen.
import { describe, it, expect, beforeAll } from 'vitest';
import { By, Key, until, type WebDriver } from 'selenium-webdriver';
import { Command } from 'selenium-webdriver/lib/command';
import { kratce, pockejNaObrazovku } from './ovladac';
import { otevriZpravu, programSeServerem } from './se_serverem';
import { ALENA } from '../posta_na_serveru';

const PREDMET = 'Podklady k platbě';
const PREDMET_KONCEPTU = 'Rozepsaná odpověď';

const zakoduj = (text: string) => `=?UTF-8?B?${Buffer.from(text).toString('base64')}?=`;

function zprava(hlavicky: string[], html: string): string {
  return [...hlavicky, 'MIME-Version: 1.0', 'Content-Type: text/html; charset=utf-8', 'Content-Transfer-Encoding: base64', '', Buffer.from(html).toString('base64'), ''].join('\r\n');
}

// a part worth quoting between two that are not, with what a hostile sender adds
const PRIJATA = zprava(
  ['From: Jana Nováková <jana@example.cz>', 'To: alena@example.cz', `Subject: ${zakoduj(PREDMET)}`, 'Date: Wed, 11 Mar 2026 10:30:00 +0100', 'Message-ID: <podklady-1@example.cz>'],
  '<p id="uvod">Dobrý den, posílám podklady.</p>' +
    '<p id="jadro" onclick="window.__utok=1">Prosím <b>zaplaťte do pátku</b> podle <a href="https://example.test/faktura">faktury</a> na účet.</p>' +
    '<script>window.__utok=1</script><p id="zaver">S pozdravem Jana</p>',
);

const PREDMET_DLOUHE = 'Měsíční přehled účtu';
const DLOUHA = zprava(
  ['From: Banka <info@banka.example>', 'To: alena@example.cz', `Subject: ${zakoduj(PREDMET_DLOUHE)}`, 'Date: Wed, 11 Mar 2026 11:00:00 +0100', 'Message-ID: <prehled-3@banka.example>'],
  Array.from({ length: 80 }, (_, i) => `<p>Řádek ${i + 1}: stav účtu v pořádku.</p>`).join(''),
);

const KONCEPT = zprava(
  ['From: Alena <alena@example.cz>', 'To: petr@example.cz', `Subject: ${zakoduj(PREDMET_KONCEPTU)}`, 'Date: Thu, 12 Mar 2026 08:00:00 +0100', 'Message-ID: <koncept-1@example.cz>'],
  '<p id="text">Tady ještě doplním čísla z tabulky.</p><p>Viz <a id="odkaz" href="http://192.0.2.7/prihlaseni">www.banka.cz</a></p>',
);

type Krok = { type: 'pointerMove'; x: number; y: number } | { type: 'pointerDown' } | { type: 'pointerUp' } | { type: 'pause'; duration: number };

/** One pointer of the given type through the W3C actions, at points of the window. */
async function ukazatelem(d: WebDriver, druh: 'mouse' | 'pen', kroky: Krok[]): Promise<void> {
  const akce = kroky.map((k) =>
    k.type === 'pointerMove' ? { ...k, x: Math.round(k.x), y: Math.round(k.y), duration: 0, origin: 'viewport' } : k.type === 'pause' ? k : { ...k, button: 0 },
  );
  await d.execute(new Command('actions').setParameter('actions', [{ type: 'pointer', id: druh, parameters: { pointerType: druh }, actions: akce }]));
  await d.execute(new Command('clearActions'));
}

interface Misto {
  /** the middle of the piece's first and last letters, in the window */
  zacatek: { x: number; y: number };
  konec: { x: number; y: number };
}

/** Where a piece of the shown message's text lies in the window. */
async function mistoTextu(d: WebDriver, kus: string): Promise<Misto> {
  const ramec = await d.findElement(By.css('.kx-obsah-zpravy'));
  const posun = await d.executeScript<{ x: number; y: number }>((f: HTMLIFrameElement) => {
    const r = f.getBoundingClientRect();
    return { x: r.left + f.clientLeft, y: r.top + f.clientTop };
  }, ramec);
  await d.switchTo().frame(ramec);
  try {
    const m = await d.executeScript<Misto | null>((kus: string) => {
      const chody = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let n = chody.nextNode(); n; n = chody.nextNode()) {
        const i = (n.nodeValue ?? '').indexOf(kus);
        if (i < 0) continue;
        const pismeno = (j: number) => {
          const r = document.createRange();
          r.setStart(n, j);
          r.setEnd(n, j + 1);
          const o = r.getBoundingClientRect();
          return { x: o.left + o.width / 2, y: o.top + o.height / 2 };
        };
        return { zacatek: pismeno(i), konec: pismeno(i + kus.length - 1) };
      }
      return null;
    }, kus);
    if (!m) throw new Error(`"${kus}" is not in the shown message`);
    const v = (b: { x: number; y: number }) => ({ x: posun.x + b.x, y: posun.y + b.y });
    return { zacatek: v(m.zacatek), konec: v(m.konec) };
  } finally {
    await d.switchTo().defaultContent();
  }
}

/** Drags the pointer from the first letter of `od` to the last of `po`. */
async function vyberTahem(d: WebDriver, druh: 'mouse' | 'pen', od: string, po: string): Promise<void> {
  const a = (await mistoTextu(d, od)).zacatek;
  const b = (await mistoTextu(d, po)).konec;
  // from just before the first letter to just after the last, in steps as a hand moves
  const kroky: Krok[] = [{ type: 'pointerMove', x: a.x - 2, y: a.y }, { type: 'pointerDown' }];
  for (let i = 1; i <= 8; i++) kroky.push({ type: 'pointerMove', x: a.x - 2 + ((b.x + 3 - a.x) * i) / 8, y: a.y + ((b.y - a.y) * i) / 8 }, { type: 'pause', duration: 20 });
  kroky.push({ type: 'pointerUp' });
  await ukazatelem(d, druh, kroky);
}

const vRamci = async <T,>(d: WebDriver, fn: () => T): Promise<T> => {
  await d.switchTo().frame(await d.findElement(By.css('.kx-obsah-zpravy')));
  try {
    return await d.executeScript<T>(fn);
  } finally {
    await d.switchTo().defaultContent();
  }
};

// the quote of the selection, which leaves out the greeting that the whole message's quote holds
const jenVyber = (citace: string | null) => !!citace?.includes('zaplaťte') && !citace.includes('Dobrý den');

/** Reply pressed and its quote switched to the selection: the quoted HTML. */
async function citaceVyberuVOdpovedi(d: WebDriver): Promise<string> {
  await d.findElement(By.css('.kx-pohled-zpravy .kx-odpovedet')).click();
  const volba = await d.wait(until.elementLocated(By.css('[data-psani] select option[value="selected"]')), 10_000, 'the reply offers no quote mode');
  expect(await volba.getAttribute('disabled'), 'the reply knows of no selection').toBeNull();
  // the select's list is GTK's own popup, out of WebDriver's reach: its choice as the page hears it
  await d.executeScript((o: HTMLOptionElement) => {
    const s = o.parentElement as HTMLSelectElement;
    s.value = 'selected';
    s.dispatchEvent(new Event('change', { bubbles: true }));
  }, volba);
  const citovano = () => d.executeScript<string | null>(() => document.querySelector('[data-psani] [contenteditable="true"] blockquote')?.innerHTML ?? null);
  await d.wait(async () => jenVyber(await citovano()), 10_000, 'the quote did not switch to the selection');
  return (await citovano()) ?? '';
}

const lista = (d: WebDriver) =>
  d.executeScript<{ tlacitka: string[]; x: number; y: number; dole: number } | null>(() => {
    const l = document.querySelector('.kx-lista-vyberu');
    if (!l) return null;
    const r = l.getBoundingClientRect();
    return { tlacitka: [...l.querySelectorAll('button')].map((b) => b.textContent ?? ''), x: r.left + r.width / 2, y: r.top, dole: r.bottom };
  });

describe('selecting, replying to and touching a message body in the real program', () => {
  const program = programSeServerem([ALENA]);
  let ucet = '';

  beforeAll(async () => {
    await program.server.dovecot.sNim('alena', async (k) => {
      await k.append('INBOX', PRIJATA);
      await k.append('INBOX', DLOUHA);
      await k.append('Drafts', KONCEPT, ['\\Draft', '\\Seen']);
    });
    ucet = (await program.zacniVeSchrance(ALENA, 'Alena')).id;
  });

  /** The program reopened in the folder, showing the message with this subject. */
  async function ukazZpravu(slozka: string, predmet: string): Promise<void> {
    const d = program.d;
    await d.executeScript((id: string, f: string) => localStorage.setItem('korvelin.lastPlace', JSON.stringify({ account: id, folder: f })), ucet, slozka);
    await d.navigate().refresh();
    await pockejNaObrazovku(d, 'posta');
    await otevriZpravu(d, predmet);
    const ramec = await d.wait(until.elementLocated(By.css('.kx-obsah-zpravy')), 10_000);
    await d.switchTo().frame(ramec);
    await d.wait(until.elementLocated(By.css('p')), 10_000, 'the body did not show in the frame');
    await d.switchTo().defaultContent();
  }

  it('a reply to part of the body quotes that part as HTML: its bold kept, nothing around it, nothing active', async () => {
    const d = program.d;
    await ukazZpravu('INBOX', PREDMET);
    await vyberTahem(d, 'mouse', 'Prosím', 'účet');
    expect(await vRamci(d, () => String(window.getSelection()).trim())).toBe('Prosím zaplaťte do pátku podle faktury na účet');
    // a mouse's selection gets no touch toolbar
    await kratce(300);
    expect(await lista(d)).toBeNull();

    const html = await citaceVyberuVOdpovedi(d);
    expect(html).toMatch(/<b>zaplaťte do pátku<\/b>/);
    expect(html).toContain('Prosím');
    expect(html).toContain('na účet');
    expect(html).not.toMatch(/Dobrý den|S pozdravem/);
    expect(html).not.toMatch(/<script|\son\w+=|__utok/i);
    expect(await d.executeScript(() => (window as unknown as { __utok?: unknown }).__utok ?? null)).toBeNull();
  });

  it('active HTML that the frame reports as its selection reaches the quote cleaned', async () => {
    const d = program.d;
    await ukazZpravu('INBOX', PREDMET);
    // what a frame subverted by the message could tell the page, with the frame's own token
    await d.switchTo().frame(await d.findElement(By.css('.kx-obsah-zpravy')));
    await d.executeScript(() => {
      const k = document.querySelector<HTMLScriptElement>('script[data-k]')!.dataset.k;
      parent.postMessage(
        {
          k,
          korvelinSel: 'zaplaťte do pátku',
          korvelinSelHtml: '<b onmouseover="parent.__utok=1">zaplaťte</b> do <a href="javascript:parent.__utok=1">pátku</a><img src="x" onerror="parent.__utok=1"><script>parent.__utok=1</script>',
          korvelinSelRect: { x: 10, y: 10, w: 100, h: 16 },
        },
        '*',
      );
    });
    await d.switchTo().defaultContent();
    const html = await citaceVyberuVOdpovedi(d);
    expect(html).not.toMatch(/<script|\son\w+=|javascript:|__utok/i);
    expect(html).toMatch(/<b>zaplaťte<\/b>/);
    expect(await d.executeScript(() => (window as unknown as { __utok?: unknown }).__utok ?? null)).toBeNull();
  });

  it("a click on a draft's body opens it for editing; a click on its link only asks about the link", async () => {
    const d = program.d;
    await ukazZpravu('Drafts', PREDMET_KONCEPTU);
    const predmet = () => d.executeScript<string | null>(() => document.querySelector<HTMLInputElement>('[data-psani] input[name="subject"]')?.value ?? null);

    await d.switchTo().frame(await d.findElement(By.css('.kx-obsah-zpravy')));
    await d.findElement(By.id('user-content-odkaz')).click();
    await d.switchTo().defaultContent();
    // the disguised link is asked about, and the draft stays shown as it was
    const neotevirat = await d.wait(until.elementLocated(By.css('.kx-dialog .zrusit')), 10_000, 'the link was not asked about');
    expect(await predmet()).toBeNull();
    await neotevirat.click();
    await d.wait(async () => (await d.findElements(By.css('.kx-dialog'))).length === 0, 5_000, 'the question stayed');
    await kratce(500);
    expect(await predmet()).toBeNull();

    await d.switchTo().frame(await d.findElement(By.css('.kx-obsah-zpravy')));
    await d.findElement(By.id('user-content-text')).click();
    await d.switchTo().defaultContent();
    await d.wait(async () => (await predmet()) === PREDMET_KONCEPTU, 15_000, 'the draft did not open for editing');
  });

  it('a pen held 300 ms on the body opens the menu without Copy there, 100 ms does not; a pen selection gets the toolbar', async () => {
    const d = program.d;
    await ukazZpravu('INBOX', PREDMET);
    const bod = (await mistoTextu(d, 'posílám')).zacatek;
    const drz = (ms: number, x = bod.x) => ukazatelem(d, 'pen', [{ type: 'pointerMove', x, y: bod.y }, { type: 'pointerDown' }, { type: 'pause', duration: ms }, { type: 'pointerUp' }]);

    await drz(100);
    await kratce(600);
    expect(await lista(d)).toBeNull();

    await drz(300, bod.x + 30);
    await d.wait(async () => (await lista(d)) !== null, 5_000, 'no menu after the hold');
    const menu = (await lista(d))!;
    expect(menu.tlacitka).toEqual(['Select all', 'More']);
    expect(Math.abs(menu.x - (bod.x + 30))).toBeLessThan(130);
    // its Select all selects the whole body in the frame
    await d.findElement(By.css('.kx-lista-vyberu .kx-vybrat-vse')).click();
    await d.wait(async () => (await vRamci(d, () => String(window.getSelection()))).includes('S pozdravem'), 5_000, 'Select all did not select the body');
    expect(await vRamci(d, () => String(window.getSelection()))).toContain('Dobrý den');
    await vRamci(d, () => window.getSelection()?.removeAllRanges());
    await d.wait(async () => (await lista(d)) === null, 5_000, 'the menu stayed after Select all');

    // a selection dragged with the pen: the toolbar with Copy stands above it
    await vyberTahem(d, 'pen', 'zaplaťte', 'pátku');
    await d.wait(async () => (await lista(d))?.tlacitka.length === 3, 5_000, 'no toolbar over the selection');
    const nad = (await lista(d))!;
    expect(nad.tlacitka).toEqual(['Copy', 'Select all', 'More']);
    const vybrano = await mistoTextu(d, 'zaplaťte');
    expect(nad.dole).toBeLessThanOrEqual(vybrano.zacatek.y);
    expect(await vRamci(d, () => String(window.getSelection()).trim())).toBe('zaplaťte do pátku');

    // Copy puts it on the clipboard, says so, and lets the selection go
    await d.findElement(By.css('.kx-lista-vyberu .kx-kopirovat')).click();
    const hlasky = () => d.executeScript<string[]>(() => [...document.querySelectorAll('.kx-hlaska .zprava')].map((z) => z.textContent ?? ''));
    await d.wait(async () => (await hlasky()).length > 0, 5_000, 'Copy said nothing');
    expect(await hlasky()).toContain('Copied.');
    await d.wait(async () => (await lista(d)) === null, 5_000, 'the toolbar stayed after Copy');
    expect(await vRamci(d, () => String(window.getSelection()))).toBe('');
    await d.findElement(By.css('.kx-pohled-zpravy .kx-odpovedet')).click();
    const predmet = await d.wait(until.elementLocated(By.css('[data-psani] input[name="subject"]')), 10_000);
    // WebKitGTK's clipboard takes the HTML as a second format: the paste offers both
    await d.executeScript(() =>
      document.addEventListener('paste', (e) => ((window as unknown as { __vlozeno?: string }).__vlozeno = e.clipboardData?.getData('text/html') ?? ''), { capture: true, once: true }),
    );
    await predmet.sendKeys(Key.END, ' ', Key.CONTROL, 'v', Key.NULL);
    await d.wait(async () => (await predmet.getAttribute('value'))?.endsWith(' zaplaťte do pátku'), 5_000, 'the clipboard does not hold the copied text');
    expect(await d.executeScript(() => (window as unknown as { __vlozeno?: string }).__vlozeno ?? null)).toMatch(/^<b\b[^>]*>zaplaťte do pátku<\/b>$/);
  });

  it('the toolbar over a pen selection follows it when the message scrolls', async () => {
    const d = program.d;
    await ukazZpravu('INBOX', PREDMET_DLOUHE);
    await vyberTahem(d, 'pen', 'Řádek 12:', 'Řádek 12:');
    await d.wait(async () => (await lista(d))?.tlacitka.length === 3, 5_000, 'no toolbar over the selection');
    const predtim = (await lista(d))!;
    await vRamci(d, () => window.scrollBy(0, 100));
    await d.wait(async () => Math.abs((await lista(d))!.dole - (predtim.dole - 100)) <= 1, 5_000, 'the toolbar did not follow the scrolled selection');
    expect((await lista(d))!.dole).toBeLessThanOrEqual((await mistoTextu(d, 'Řádek 12:')).zacatek.y);
  });
});
