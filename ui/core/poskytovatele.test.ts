import { describe, it, expect } from 'vitest';
import { domenaProDotaz, identitaUctu, jeChybaPrihlaseni, odhadImapHostu, poskytovatel, predvolbaServeru, radaKPrihlaseni, stylPrihlaseni } from './poskytovatele';

describe('failed sign-ins', () => {
  it.each([
    ['NO [AUTHENTICATIONFAILED] Invalid credentials (Failure)', true],
    ['Login failed.', true],
    ['AUTH PLAIN fail', true],
    ['[ALERT] Application-specific password required', true],
    ['connect ECONNREFUSED', false],
    ['[ALERT] mailbox full', false],
  ])('%s → %s', (text, cekane) => {
    expect(jeChybaPrihlaseni(text)).toBe(cekane);
  });
});

describe('providers', () => {
  it.each([
    ['jana@Gmail.com ', '', 'google'],
    ['jana@firma.cz', 'imap.gmail.com', 'google'],
    ['jana@hotmail.com', 'mail.firma.cz', 'microsoft'],
    ['jana@firma.cz', ' Outlook.Office365.com ', 'microsoft'],
    ['jana@firma.cz', 'imap.firma.cz', null],
  ])('%s on %s → %s', (adresa, host, cekane) => {
    expect(poskytovatel(adresa, host)).toBe(cekane);
  });

  it('sign-in style and presets', () => {
    expect([stylPrihlaseni('google'), stylPrihlaseni('microsoft'), stylPrihlaseni(null)]).toEqual(['appPassword', 'oauthOnly', 'oauthOnly']);
    expect(predvolbaServeru('google')).toMatchObject({ imapPort: 993, smtpPort: 465 });
    expect(predvolbaServeru('microsoft')).toMatchObject({ imapPort: 993, smtpPort: 587 });
  });

  it.each([
    ['jana@firma.cz', 'firma.cz'],
    ['jana@pošta.česko.cz', 'pošta.česko.cz'],
    ['jana@gmail.com', null],
    ['jana@localhost', null],
    ['jana@-firma.cz', null],
    ['jana@firma-.cz', null],
    ['jana@fir_ma.cz', null],
    ['jana@firma..cz', null],
    ['bez zavináče', null],
  ])('domain to look up for %s → %s', (adresa, cekane) => {
    expect(domenaProDotaz(adresa)).toBe(cekane);
  });

  it('IMAP host guess, account identity and the sign-in advice', () => {
    expect([odhadImapHostu('a@gmail.com'), odhadImapHostu('a@firma.cz'), odhadImapHostu('a@x')]).toEqual(['imap.gmail.com', 'imap.firma.cz', '']);
    expect(identitaUctu({ user: ' Jana@Firma.cz ', host: 'IMAP.firma.cz' })).toBe('jana@firma.cz@imap.firma.cz');
    const t = (k: string) => `«${k}»`;
    expect(radaKPrihlaseni('Login failed', 'a@gmail.com', '', t)).toBe('Login failed — «provider.googleHint»');
    expect(radaKPrihlaseni('Login failed', 'a@live.com', '', t)).toBe('Login failed — «provider.microsoftHint»');
    expect(radaKPrihlaseni('Login failed', 'a@firma.cz', 'imap.firma.cz', t)).toBe('Login failed');
    expect(radaKPrihlaseni('timeout', 'a@gmail.com', '', t)).toBe('timeout');
  });
});
