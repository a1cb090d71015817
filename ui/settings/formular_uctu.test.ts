import { describe, it, expect } from 'vitest';
import type { Ucet } from '../core/klient/typy';
import {
  formularMaVstup,
  formularZUctu,
  napovedaSmtp,
  odhadPoOpusteni,
  podpisProEditor,
  potrebujeOvereni,
  pouzijServery,
  prazdnyFormular,
  textDuvodu,
  zaznamUctu,
  type StavFormulare,
} from './formular_uctu';

const ucet: Ucet = {
  id: 'u1', user: 'jana@firma.cz', label: 'Práce', host: 'imap.firma.cz', port: 993, secure: false,
  smtpHost: 'smtp.firma.cz', smtpPort: 587, smtpSecure: false, fromName: 'Jana', signature: '<p>J.</p>',
};
const s = (zmeny: Partial<StavFormulare> = {}): StavFormulare => ({ ...prazdnyFormular(), ...zmeny });

describe('whether closing would lose input', () => {
  it.each<[string, Partial<StavFormulare>, boolean]>([
    ['untouched form', {}, false],
    ['only spaces in the address', { user: '   ' }, false],
    ['an address', { user: 'a@b.cz' }, true],
    ['a password', { pass: 'x' }, true],
    ['another IMAP port', { port: 143 }, true],
    ['an outgoing port', { smtpPort: '465' }, true],
    ['a signature alone', { signature: 'Díky' }, false],
  ])('%s → %s', (_, zmeny, cekane) => {
    expect(formularMaVstup(s(zmeny))).toBe(cekane);
  });

  it('an account opened for editing always holds input', () => {
    expect(formularMaVstup(formularZUctu(ucet))).toBe(true);
  });
});

describe('the record a save sends', () => {
  it('leaves out an empty password, outgoing server and port, and an automatic colour', () => {
    const z = zaznamUctu(s({ user: 'a@b.cz', host: ' imap.b.cz ', port: '993' }));
    expect(z).toEqual({ user: 'a@b.cz', host: 'imap.b.cz', port: 993, secure: true, label: '', fromName: '', signature: '', smtpSecure: true });
  });

  it('carries what was typed', () => {
    const z = zaznamUctu(s({ user: 'a@b.cz', pass: 'p', host: 'h', smtpHost: ' smtp.b.cz ', smtpPort: '587', smtpSecure: false, barva: 'p:3' }));
    expect(z).toMatchObject({ pass: 'p', smtpHost: 'smtp.b.cz', smtpPort: 587, smtpSecure: false, barva: 'p:3' });
  });

  it.each<[string, Partial<StavFormulare>, boolean]>([
    ['a new account on 993 uses implicit TLS', { port: 993 }, true],
    ['a new account on 143 goes in over STARTTLS', { port: 143 }, false],
    ['an edited account keeps its own setting while server and port stay', {}, false],
    ['an edited account moved to 993 uses implicit TLS', { port: 993, host: 'imap.jina.cz' }, true],
  ])('%s', (_, zmeny, secure) => {
    const zaklad = 'port' in zmeny && !('host' in zmeny) ? s() : formularZUctu(ucet);
    expect(zaznamUctu({ ...zaklad, ...zmeny }).secure).toBe(secure);
  });
});

describe('when an edit needs the sign-in checked again', () => {
  it.each<[string, Partial<StavFormulare>, boolean]>([
    ['only the label', { label: 'Doma' }, false],
    ['the signature and sender name', { signature: 'x', fromName: 'y' }, false],
    ['a typed password', { pass: 'nove' }, true],
    ['the outgoing port', { smtpPort: 465 }, true],
    ['the outgoing port emptied', { smtpPort: '' }, true],
    ['the outgoing TLS', { smtpSecure: true }, true],
    ['the server with spaces only around it', { host: ' imap.firma.cz ' }, false],
    ['the IMAP port', { port: 143 }, true],
  ])('%s → %s', (_, zmeny, cekane) => {
    expect(potrebujeOvereni({ ...formularZUctu(ucet), ...zmeny })).toBe(cekane);
  });

  it('a new account always', () => {
    expect(potrebujeOvereni(s({ user: 'a@b.cz' }))).toBe(true);
  });
});

describe('the server guess when the address is left', () => {
  it('a Google address takes the preset and asks the engine nothing', () => {
    const o = odhadPoOpusteni(s({ user: 'jana@gmail.com' }))!;
    expect(o.zmeny).toMatchObject({ host: 'imap.gmail.com', smtpHost: 'smtp.gmail.com', smtpPort: 465, smtpSecure: true, odchoziZPredvolby: true });
    expect(o.zeptat).toBe(false);
  });

  it('moving on to an unknown domain clears the untouched preset and asks', () => {
    const po = { ...s({ user: 'jana@gmail.com' }), ...odhadPoOpusteni(s({ user: 'jana@gmail.com' }))!.zmeny, user: 'jana@firma.cz' };
    const o = odhadPoOpusteni(po)!;
    expect(o.zmeny).toMatchObject({ host: 'imap.firma.cz', smtpHost: '', smtpPort: '', smtpSecure: true, odchoziZPredvolby: false });
    expect(o.zeptat).toBe(true);
  });

  it.each<[string, Partial<StavFormulare>, Partial<StavFormulare>, boolean]>([
    ['a domain without a dot', { user: 'jana@localhost' }, { host: 'imap.localhost' }, false],
    ['no @ at all', { user: 'jana' }, { host: '' }, false],
    ['a server the user typed stays', { user: 'jana@firma.cz', host: 'mail.x.cz', serverZadalUzivatel: true }, {}, false],
  ])('%s', (_, stav, ocekavane, zeptat) => {
    const o = odhadPoOpusteni(s(stav))!;
    expect(o.zmeny).toMatchObject(ocekavane);
    if (stav.serverZadalUzivatel) expect(o.zmeny).not.toHaveProperty('host');
    expect(o.zeptat).toBe(zeptat);
  });

  it('the same address again does nothing', () => {
    expect(odhadPoOpusteni(s({ user: ' a@b.cz ', posledniOdhad: 'a@b.cz' }))).toBeNull();
  });

  it("the engine's servers apply only while the form still wants them", () => {
    const servery = { imap: 'mail.b.cz', imapPort: 143, smtp: 'mail.b.cz', smtpPort: 587, smtpSecure: false };
    expect(pouzijServery(s({ user: 'a@b.cz' }), 'a@b.cz', servery)).toEqual({
      host: 'mail.b.cz', port: 143, smtpHost: 'mail.b.cz', smtpPort: 587, smtpSecure: false, odchoziZPredvolby: true,
    });
    expect(pouzijServery(s({ user: 'a@b.cz', odchoziUpraveno: true }), 'a@b.cz', servery)).toEqual({ host: 'mail.b.cz', port: 143 });
    expect(pouzijServery(s({ user: 'c@b.cz' }), 'a@b.cz', servery)).toBeNull();
    expect(pouzijServery(s({ user: 'a@b.cz', serverZadalUzivatel: true }), 'a@b.cz', servery)).toBeNull();
    expect(pouzijServery(s({ user: 'a@b.cz' }), 'a@b.cz', null)).toBeNull();
  });
});

describe('reasons and hints', () => {
  it.each([
    ['google-heslo-aplikace', 'overeni.googleHeslo'],
    ['google-potvrdit', 'overeni.googlePotvrdit'],
    ['smtp-heslo', 'overeni.smtpHeslo'],
    ['nedostupny', 'overeni.nedostupny'],
    ['bez-sifrovani', 'overeni.bezSifrovani'],
    ['certifikat-neduveryhodny', 'overeni.certNeduveryhodny'],
    ['certifikat-jiny-server', 'overeni.certJinyServer'],
    ['certifikat-vyprsel', 'overeni.certVyprsel'],
    ['moc-pokusu', 'overeni.mocPokusu'],
    ['heslo', 'overeni.heslo'],
    ['cokoli', 'overeni.heslo'],
  ])('%s → %s', (duvod, klic) => {
    expect(textDuvodu({ ok: false, duvod, server: 's' }).klic).toBe(klic);
  });

  it.each([
    ['imap.firma.cz', 'smtp.firma.cz'],
    ['IMAP.Firma.cz', 'smtp.Firma.cz'],
    ['mail.firma.cz', 'mail.firma.cz'],
    ['', 'smtp.…'],
  ])('outgoing hint for %s is %s', (host, cekane) => {
    expect(napovedaSmtp(host)).toBe(cekane);
  });
});

describe('a stored signature in the editor', () => {
  it.each([
    ['HTML stays as it is', '<p>Jana</p>\n<p>Firma</p>', '<p>Jana</p>\n<p>Firma</p>'],
    ['a self-closing break counts as HTML', 'Jana<br/>Firma', 'Jana<br/>Firma'],
    ['plain lines become breaks', 'Jana\r\nFirma\nPraha', 'Jana<br>Firma<br>Praha'],
    ['plain markup characters are escaped', 'A & B <a@b.cz> 1 < 2', 'A &amp; B &lt;a@b.cz&gt; 1 &lt; 2'],
    ['empty', '', ''],
  ])('%s', (_, podpis, cekany) => expect(podpisProEditor(podpis)).toBe(cekany));
});
