// The first account, added through the settings dialog of the real program.
import { describe, it, expect } from 'vitest';
import { until } from 'selenium-webdriver';
import { pockejNaObrazovku } from './ovladac';
import { programSeServerem } from './se_serverem';
import { ALENA } from '../posta_na_serveru';

describe('the first account, added in the real program', () => {
  const program = programSeServerem([ALENA]);

  it('from the welcome screen through the account form, checked against the server, to its Inbox', async () => {
    const d = program.d;
    await pockejNaObrazovku(d, 'uvitani');
    await d.findElement({ css: '.kx-uvod button.hlavni' }).click();
    // the settings dialog's code loads when it first opens
    await (await d.wait(until.elementLocated({ css: '[data-akce="pridat"]' }), 10_000, 'the settings dialog did not open')).click();
    const pole = (jmeno: string) => d.findElement({ css: `[data-test="formular-uctu"] [name="${jmeno}"]` });
    await pole('user').sendKeys(ALENA.jmeno);
    await pole('pass').click();
    await pole('pass').sendKeys(ALENA.heslo);
    await pole('host').sendKeys('127.0.0.1');
    await pole('port').clear();
    await pole('port').sendKeys(String(program.server.dovecot.portTls));
    // the signature is written in the rich editor, whose editing the web view itself does
    const podpis = d.findElement({ css: '[data-test="formular-uctu"] [data-pole="signature"] [contenteditable]' });
    await podpis.click();
    await podpis.sendKeys('S pozdravem Alena');
    await d.findElement({ css: '[data-test="formular-uctu"] button[type="submit"]' }).click();

    await d.wait(async () => (await d.findElements({ css: '[data-ucet]' })).length === 1, 30_000, 'the account was not added');
    const ucty = (await (await program.motor()).api('/api/accounts')) as { signature?: string }[];
    expect(ucty.map((u) => u.signature)).toEqual(['S pozdravem Alena']);
    await d.findElement({ css: '[data-ucet] .vybrat' }).click();
    await pockejNaObrazovku(d, 'posta');
    const predmety = () =>
      d.executeScript<string[]>(() => [...document.querySelectorAll('.kx-seznam .kx-radek .predmet')].map((e) => e.textContent ?? ''));
    await d.wait(async () => (await predmety()).length === ALENA.zpravy.length, 30_000, 'the Inbox did not show');
    expect(await predmety()).toEqual(ALENA.zpravy.map((z) => z.predmet).reverse());
  });
});

describe('the account form of the real program, refused by the server', () => {
  const program = programSeServerem([ALENA]);

  it('shows the refusal where the user is looking, announced', async () => {
    const d = program.d;
    await pockejNaObrazovku(d, 'uvitani');
    await d.findElement({ css: '.kx-uvod button.hlavni' }).click();
    await (await d.wait(until.elementLocated({ css: '[data-akce="pridat"]' }), 10_000, 'the settings dialog did not open')).click();
    const pole = (jmeno: string) => d.findElement({ css: `[data-test="formular-uctu"] [name="${jmeno}"]` });
    await pole('user').sendKeys(ALENA.jmeno);
    await pole('pass').click();
    await pole('pass').sendKeys('tohle-neni-heslo');
    await pole('host').sendKeys('127.0.0.1');
    await pole('port').clear();
    await pole('port').sendKeys(String(program.server.dovecot.portTls));
    await d.findElement({ css: '[data-test="formular-uctu"] button[type="submit"]' }).click();

    await d.wait(until.elementLocated({ css: '[data-test="chyba-uctu"]' }), 30_000, 'no error after the refused sign-in');
    // the scrolling is smooth in places: the error is judged once it stands still
    await d.sleep(600);
    const mista = await d.executeScript<{ chyba: DOMRect; tlacitko: DOMRect; pane: DOMRect; okno: number; role: string | null; text: string }>(() => {
      const chyba = document.querySelector<HTMLElement>('[data-test="chyba-uctu"]')!;
      return {
        chyba: chyba.getBoundingClientRect().toJSON(),
        tlacitko: document.querySelector('[data-test="formular-uctu"] button[type="submit"]')!.getBoundingClientRect().toJSON(),
        pane: document.querySelector('[data-obsah]')!.getBoundingClientRect().toJSON(),
        okno: window.innerHeight,
        role: chyba.getAttribute('role'),
        text: chyba.textContent ?? '',
      };
    });
    expect(mista.text).toMatch(/\S/);
    expect(mista.role).toBe('alert');
    expect(mista.chyba.top).toBeGreaterThanOrEqual(mista.pane.top);
    expect(mista.chyba.bottom).toBeLessThanOrEqual(Math.min(mista.pane.bottom, mista.okno));
    // and the button to try again stays in view under it
    expect(mista.tlacitko.top).toBeGreaterThanOrEqual(mista.chyba.bottom);
    expect(mista.tlacitko.bottom).toBeLessThanOrEqual(Math.min(mista.pane.bottom, mista.okno));
  });
});
