import type { Ucet } from '../core/klient/typy';
import { POSKYTOVATELE, domenaProDotaz, poskytovatel, predvolbaServeru, type Poskytovatel } from '../core/poskytovatele';

// The account form without the DOM: its fields, what a save sends, when the sign-in has to be
// checked again, and what a server guess changes.

export const IMAP_PORT = 993;
/** Plain IMAP: the engine then insists on STARTTLS before the password goes out. */
export const IMAP_PORT_STARTTLS = 143;

export interface PoleFormulare {
  user: string;
  pass: string;
  host: string;
  port: number | string;
  label: string;
  fromName: string;
  signature: string;
  smtpHost: string;
  smtpPort: number | string;
  smtpSecure: boolean;
  barva: string;
}

export interface StavFormulare extends PoleFormulare {
  /** The account being edited, or null when adding. */
  upravuje: string | null;
  serverZadalUzivatel: boolean;
  odchoziUpraveno: boolean;
  odchoziZPredvolby: boolean;
  posledniOdhad: string | null;
  microsoft: boolean;
  oauthId: string | null;
  /** The account's stored connection values while editing. */
  puvodni: Pick<Ucet, 'host' | 'port' | 'secure' | 'user' | 'smtpHost' | 'smtpPort' | 'smtpSecure'> | null;
}

export function prazdnyFormular(): StavFormulare {
  return {
    user: '', pass: '', host: '', port: IMAP_PORT, label: '', fromName: '', signature: '',
    smtpHost: '', smtpPort: '', smtpSecure: true, barva: '',
    upravuje: null, serverZadalUzivatel: false, odchoziUpraveno: false, odchoziZPredvolby: false,
    posledniOdhad: null, microsoft: false, oauthId: null, puvodni: null,
  };
}

const text = (v: unknown): string => (v === undefined || v === null ? '' : String(v));

const ZNAKY_HTML: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;' };

/**
 * Signatures used to be typed as plain text; the editor reads HTML, which would fold their lines
 * into one. Text without any markup is therefore carried over line by line.
 */
export function podpisProEditor(podpis: string): string {
  if (/<\/?[a-z][a-z0-9-]*(?:\s[^<>]*)?\/?>|<!--/i.test(podpis)) return podpis;
  return podpis.replace(/[&<>]/g, (z) => ZNAKY_HTML[z]!).replace(/\r?\n/g, '<br>');
}

export function formularZUctu(u: Ucet): StavFormulare {
  const smtpHost = text(u.smtpHost);
  return {
    ...prazdnyFormular(),
    user: text(u.user),
    host: text(u.host),
    port: u.port === undefined || u.port === null ? IMAP_PORT : Number(u.port),
    label: text(u.label),
    fromName: text(u.fromName),
    signature: podpisProEditor(text(u.signature)),
    smtpHost,
    smtpPort: u.smtpPort === undefined || u.smtpPort === null ? '' : Number(u.smtpPort),
    smtpSecure: u.smtpSecure === undefined ? true : Boolean(u.smtpSecure),
    barva: typeof u.barva === 'string' ? u.barva : '',
    upravuje: u.id,
    serverZadalUzivatel: true,
    odchoziUpraveno: smtpHost !== '',
    microsoft: u.auth === 'microsoft',
    puvodni: {
      host: u.host, port: u.port, secure: u.secure, user: u.user,
      smtpHost: u.smtpHost, smtpPort: u.smtpPort, smtpSecure: u.smtpSecure,
    },
  };
}

/** Whether the outgoing block starts open: the account has an outgoing server or port. */
export function odchoziOtevreno(u: Ucet): boolean {
  return text(u.smtpHost) !== '' || text(u.smtpPort) !== '';
}

/** Whether closing would throw away something the user typed. */
export function formularMaVstup(f: PoleFormulare): boolean {
  return (
    [f.user, f.pass, f.host, f.label, f.fromName, f.smtpHost].some((v) => text(v).trim() !== '') ||
    Number(f.port) !== IMAP_PORT ||
    text(f.smtpPort).trim() !== ''
  );
}

const cisloNeboNic = (v: number | string): number | undefined => (text(v).trim() === '' ? undefined : Number(v));

function stejnyServer(f: StavFormulare): boolean {
  return f.puvodni !== null && f.host.trim() === text(f.puvodni.host).trim() && Number(f.port) === Number(f.puvodni.port);
}

/**
 * `secure` of the record: unchanged server and port keep the account's own; otherwise implicit TLS,
 * except on the plain IMAP port, where a TLS handshake can never succeed and STARTTLS is the way in.
 */
function zabezpeceni(f: StavFormulare): boolean {
  if (f.upravuje !== null && stejnyServer(f)) return f.puvodni?.secure !== false;
  return Number(f.port) !== IMAP_PORT_STARTTLS;
}

/** The record sent to verification and on save. */
export function zaznamUctu(f: StavFormulare): Record<string, unknown> {
  const z: Record<string, unknown> = {
    user: f.user,
    host: f.host.trim(),
    port: Number(f.port),
    secure: zabezpeceni(f),
    label: f.label,
    fromName: f.fromName,
    signature: f.signature,
    smtpSecure: f.smtpSecure,
  };
  if (f.pass !== '') z.pass = f.pass;
  const smtpHost = f.smtpHost.trim();
  if (smtpHost) z.smtpHost = smtpHost;
  const smtpPort = cisloNeboNic(f.smtpPort);
  if (smtpPort !== undefined) z.smtpPort = smtpPort;
  if (f.barva) z.barva = f.barva;
  if (f.microsoft) z.auth = 'microsoft';
  if (f.oauthId) z.oauthId = f.oauthId;
  return z;
}

/** A new account is always checked; an edited one when anything the sign-in depends on changed. */
export function potrebujeOvereni(f: StavFormulare): boolean {
  if (f.upravuje === null) return true;
  const p = f.puvodni;
  if (f.pass !== '' || !p) return true;
  const jinak = (a: unknown, b: unknown) => text(a).trim() !== text(b).trim();
  return (
    jinak(f.user, p.user) ||
    jinak(f.host, p.host) ||
    Number(f.port) !== Number(p.port) ||
    jinak(f.smtpHost, p.smtpHost) ||
    jinak(f.smtpPort, p.smtpPort) ||
    f.smtpSecure !== (p.smtpSecure === undefined ? true : Boolean(p.smtpSecure))
  );
}

export interface VysledekOvereni {
  ok: boolean;
  duvod?: string | null;
  server?: string;
  smtpNeovereno?: boolean;
}

/** The text key and values for a refused verification. */
export function textDuvodu(v: VysledekOvereni): { klic: string; hodnoty?: Record<string, unknown> } {
  const server = v.server ?? '';
  switch (v.duvod) {
    case 'google-heslo-aplikace':
      return { klic: 'overeni.googleHeslo' };
    case 'google-potvrdit':
      return { klic: 'overeni.googlePotvrdit' };
    case 'smtp-heslo':
      return { klic: 'overeni.smtpHeslo', hodnoty: { server } };
    case 'nedostupny':
      return { klic: 'overeni.nedostupny', hodnoty: { server } };
    case 'bez-sifrovani':
      return { klic: 'overeni.bezSifrovani', hodnoty: { server } };
    case 'certifikat-neduveryhodny':
      return { klic: 'overeni.certNeduveryhodny', hodnoty: { server } };
    case 'certifikat-jiny-server':
      return { klic: 'overeni.certJinyServer', hodnoty: { server } };
    case 'certifikat-vyprsel':
      return { klic: 'overeni.certVyprsel', hodnoty: { server } };
    case 'moc-pokusu':
      return { klic: 'overeni.mocPokusu' };
    default:
      return { klic: 'overeni.heslo' };
  }
}

/** The outgoing server the engine falls back to, as the hint shows it. */
export function napovedaSmtp(imapHost: string): string {
  const h = imapHost.trim();
  if (!h) return 'smtp.…';
  return /^imap\./i.test(h) ? `smtp.${h.slice(5)}` : h;
}

/** Outgoing fields of a provider's preset: direct TLS exactly on 465. */
export function odchoziZPredvolby(p: Poskytovatel): Pick<PoleFormulare, 'smtpHost' | 'smtpPort' | 'smtpSecure'> {
  const s = predvolbaServeru(p);
  return { smtpHost: s.smtp, smtpPort: s.smtpPort, smtpSecure: s.smtpPort === 465 };
}

/** The provider's IMAP host, else "imap." and the domain, even one the engine is not asked about. */
export function hostImap(adresa: string): string {
  if (!adresa.includes('@')) return '';
  const p = poskytovatel(adresa);
  if (p) return POSKYTOVATELE[p].imap.host;
  const domena = adresa.slice(adresa.lastIndexOf('@') + 1).trim().toLowerCase();
  return domena ? `imap.${domena}` : '';
}

/**
 * The synchronous part of the server guess when the address field is left. Answers the changes and
 * whether the engine should be asked (`zeptat`), or null when the address did not change.
 */
export function odhadPoOpusteni(f: StavFormulare): { zmeny: Partial<StavFormulare>; zeptat: boolean } | null {
  const adresa = f.user.trim();
  if (adresa === f.posledniOdhad) return null;
  const z: Partial<StavFormulare> = { posledniOdhad: adresa };
  if (f.odchoziZPredvolby && !f.odchoziUpraveno) {
    Object.assign(z, { smtpHost: '', smtpPort: '', smtpSecure: true, odchoziZPredvolby: false });
  }
  if (!f.serverZadalUzivatel) z.host = hostImap(adresa);
  const p = poskytovatel(adresa, z.host ?? f.host);
  if (p && !f.odchoziUpraveno) Object.assign(z, odchoziZPredvolby(p), { odchoziZPredvolby: true });
  return { zmeny: z, zeptat: !f.serverZadalUzivatel && !f.microsoft && domenaProDotaz(adresa) !== null };
}

export interface ServeryOdhadu {
  imap: string;
  imapPort: number;
  smtp: string;
  smtpPort: number;
  smtpSecure?: boolean;
}

/** Applies the engine's servers when the form still wants them; null when it no longer does. */
export function pouzijServery(f: StavFormulare, adresa: string, s: ServeryOdhadu | null): Partial<StavFormulare> | null {
  if (!s || f.serverZadalUzivatel || f.user.trim() !== adresa) return null;
  const z: Partial<StavFormulare> = { host: s.imap, port: s.imapPort };
  if (!f.odchoziUpraveno && s.smtp) {
    Object.assign(z, {
      smtpHost: s.smtp,
      smtpPort: s.smtpPort,
      smtpSecure: s.smtpSecure ?? s.smtpPort === 465,
      odchoziZPredvolby: true,
    });
  }
  return z;
}
