// Failed sign-ins and the big mail providers: which advice the account form gives.

export type Poskytovatel = 'google' | 'microsoft';

interface Udaje {
  domeny: readonly string[];
  hostitele: readonly string[];
  imap: { host: string; port: number };
  smtp: { host: string; port: number };
  napoveda: Readonly<Record<'dvoufazove' | 'heslaAplikaci' | 'napovedaHesla' | 'imap' | 'zabezpeceni', string>>;
}

export const POSKYTOVATELE: Readonly<Record<Poskytovatel, Udaje>> = {
  google: {
    domeny: ['gmail.com', 'googlemail.com'],
    hostitele: ['imap.gmail.com', 'smtp.gmail.com', 'imap.googlemail.com'],
    imap: { host: 'imap.gmail.com', port: 993 },
    smtp: { host: 'smtp.gmail.com', port: 465 },
    napoveda: {
      dvoufazove: 'https://myaccount.google.com/signinoptions/two-step-verification',
      heslaAplikaci: 'https://myaccount.google.com/apppasswords',
      napovedaHesla: 'https://support.google.com/accounts/answer/185833',
      imap: 'https://support.google.com/mail/answer/7126229',
      zabezpeceni: 'https://myaccount.google.com/security',
    },
  },
  microsoft: {
    domeny: ['outlook.com', 'hotmail.com', 'live.com', 'msn.com', 'outlook.cz', 'hotmail.cz', 'live.cz', 'windowslive.com'],
    hostitele: ['outlook.office365.com', 'imap-mail.outlook.com', 'smtp-mail.outlook.com', 'smtp.office365.com'],
    imap: { host: 'outlook.office365.com', port: 993 },
    smtp: { host: 'smtp-mail.outlook.com', port: 587 },
    napoveda: {
      dvoufazove: 'https://account.microsoft.com/security',
      heslaAplikaci: 'https://account.live.com/proofs/AppPassword',
      napovedaHesla: 'https://support.microsoft.com/account-billing/5896ed9b-4263-e681-128a-a6f2979a7944',
      imap: 'https://support.microsoft.com/office/pop-imap-and-smtp-settings-8361e398-8af4-4e97-b147-6c6c4ac95353',
      zabezpeceni: 'https://account.microsoft.com/security',
    },
  },
};

/** Whether a failure text is a refused sign-in. */
export function jeChybaPrihlaseni(text: string): boolean {
  const t = String(text ?? '').toLowerCase();
  return (
    ['authenticationfailed', 'authentication failed', 'invalid credentials', 'login failed'].some((f) => t.includes(f)) ||
    (t.includes('auth') && t.includes('fail')) ||
    (t.includes('[alert]') && t.includes('password'))
  );
}

function domena(adresa: string): string {
  const s = String(adresa ?? '');
  return s.slice(s.lastIndexOf('@') + 1).trim().toLowerCase();
}

export function poskytovatel(adresa: string, imapHost = ''): Poskytovatel | null {
  const d = domena(adresa);
  const h = String(imapHost ?? '').trim().toLowerCase();
  for (const [id, p] of Object.entries(POSKYTOVATELE) as [Poskytovatel, Udaje][]) {
    if ((d && p.domeny.includes(d)) || (h && p.hostitele.includes(h))) return id;
  }
  return null;
}

/** Google needs an app password; everything else signs in only through the provider's page. */
export const stylPrihlaseni = (p: Poskytovatel | null): 'appPassword' | 'oauthOnly' => (p === 'google' ? 'appPassword' : 'oauthOnly');

export function predvolbaServeru(p: Poskytovatel) {
  const { imap, smtp } = POSKYTOVATELE[p];
  return { imap: imap.host, imapPort: imap.port, smtp: smtp.host, smtpPort: smtp.port };
}

const STITEK = /^(?!-)[\p{L}\p{N}-]{1,63}(?<!-)$/u;

/** The domain to ask the engine about: well formed and not a known provider's. */
export function domenaProDotaz(adresa: string): string | null {
  if (!String(adresa ?? '').includes('@')) return null;
  const d = domena(adresa);
  const stitky = d.split('.');
  if (stitky.length < 2 || !stitky.every((s) => STITEK.test(s))) return null;
  return poskytovatel(adresa) ? null : d;
}

export function odhadImapHostu(adresa: string): string {
  const p = poskytovatel(adresa);
  if (p) return POSKYTOVATELE[p].imap.host;
  const d = domenaProDotaz(adresa);
  return d ? `imap.${d}` : '';
}

/** How stationery designs name the account they belong to. */
export function identitaUctu(u: { user?: string | null; host?: string | null }): string {
  return `${String(u.user ?? '').trim().toLowerCase()}@${String(u.host ?? '').trim().toLowerCase()}`;
}

/** The sign-in failure text with the provider's hint (text keys `provider.googleHint`, `provider.microsoftHint`). */
export function radaKPrihlaseni(zprava: string, adresa: string, imapHost: string, t: (klic: string) => string): string {
  if (!jeChybaPrihlaseni(zprava)) return zprava;
  const p = poskytovatel(adresa, imapHost);
  if (!p) return zprava;
  return `${zprava} — ${t(stylPrihlaseni(p) === 'appPassword' ? 'provider.googleHint' : 'provider.microsoftHint')}`;
}
