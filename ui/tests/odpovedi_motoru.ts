// Engine answers for page tests, built from the description the contract test holds against the
// real engine (core/klient/odpovedi.ts): each builder gives a whole record with the values the
// engine sends for an ordinary case, and a test changes only what it is about. A field the engine
// does not send fails to type-check.
import type { Clen, Odpoved } from '../core/klient/odpovedi';
import type { DetailZpravy, Priloha, Reakce, Slozka, SouhrnPosty, SouhrnZpravy, Stitek, Ucet } from '../core/klient/typy';

type Zmeny<T> = Partial<T>;

/** A password account on a server with TLS; outgoing mail through the same host. */
export function ucet(zmeny: Zmeny<Ucet> = {}): Ucet {
  const id = zmeny.id ?? 'a1';
  return {
    id,
    hesloZastaveno: false,
    user: `${id}@example.cz`,
    host: 'imap.example.cz',
    port: 993,
    secure: true,
    smtpHost: 'smtp.example.cz',
    smtpPort: 465,
    smtpSecure: true,
    label: '',
    ...zmeny,
  };
}

/** The S/MIME certificate an account signs with, as the engine keeps it. */
export function certifikatUctu(zmeny: Zmeny<NonNullable<Ucet['signing']>> = {}): NonNullable<Ucet['signing']> {
  return {
    name: 'Jana Nováková',
    thumbprint: '17CBF821CE36C699D6BEF72D49C30566E92E64F5',
    type: 'RSA 2048',
    emails: ['jana@example.cz'],
    serial: '02',
    issuer: '',
    validTo: '2030-01-01T00:00:00.000Z',
    source: 'soubor',
    enabled: true,
    ...zmeny,
  };
}

/** A folder of the tree; an ordinary one unless `specialUse` says otherwise. */
export function slozka(path: string, zmeny: Zmeny<Slozka> = {}): Slozka {
  return {
    path,
    name: path.split('/').pop() ?? path,
    delimiter: '/',
    specialUse: path === 'INBOX' ? '\\Inbox' : null,
    noinferiors: false,
    unseen: 0,
    odkladaci: false,
    ...zmeny,
  };
}

/** A list row: an unread INBOX message without attachments. */
export function radek(uid: number, zmeny: Zmeny<SouhrnZpravy> = {}): SouhrnZpravy {
  return {
    uid,
    folder: 'INBOX',
    subject: `Zpráva ${uid}`,
    from: 'Bohdan Král <bohdan@example.cz>',
    fromAddress: 'bohdan@example.cz',
    date: Date.UTC(2026, 2, 10, 8, 15),
    seen: false,
    flagged: false,
    labels: [],
    hasAttachments: false,
    ...zmeny,
  };
}

/** A message as `message` answers it: a plain-text one with no attachments. */
export function detail(zmeny: Zmeny<DetailZpravy> = {}): DetailZpravy {
  const attachments = zmeny.attachments ?? [];
  return {
    ...radek(zmeny.uid ?? 1, { seen: true, hasAttachments: attachments.length > 0 }),
    account: 'a1',
    messageId: '<zprava-1@example.cz>',
    to: 'alena@example.cz',
    cc: '',
    bcc: '',
    replyTo: '',
    html: null,
    text: 'Text zprávy.',
    inReplyTo: null,
    refs: [],
    attachments,
    reactions: [],
    ...zmeny,
  };
}

export function priloha(index: number, filename: string, contentType: string): Priloha {
  return { index, filename, contentType };
}

export function stitek(key: string, zmeny: Zmeny<Stitek> = {}): Stitek {
  return { key, name: key, color: '#3366cc', druh: 'tema', ...zmeny };
}

/** The All-mail summary: nothing unread, nothing flagged, nothing today. */
export function souhrnPosty(zmeny: Zmeny<SouhrnPosty> = {}): SouhrnPosty {
  return { unread: 0, today: 0, flagged: 0, byAccount: [], byLabel: [], ...zmeny };
}

/** A member's answer, typed by the description: `odpoved('saveEml', { … })`. */
export const odpoved = <K extends Clen>(_clen: K, hodnota: Odpoved<K>): Odpoved<K> => hodnota;

/** A message waiting in the outbox: its server is out of reach, the engine tries again. */
export function polozkaFronty(id: number, zmeny: Zmeny<Odpoved<'odesilane'>[number]> = {}): Odpoved<'odesilane'>[number] {
  return {
    id,
    account: 'a1',
    druh: 'odesilana',
    subject: `Zpráva ${id}`,
    to: 'jana@example.cz',
    sendAt: Date.UTC(2026, 2, 10, 8, 15),
    zastaveno: false,
    moznaOdeslana: false,
    chyba: 'Server smtp.example.cz neodpovídá. Zkontroluj adresu a port.',
    pokus: Date.UTC(2026, 2, 10, 8, 15),
    ...zmeny,
  };
}

/** The user's own reaction to a message. */
export function reakce(emoji: string, zmeny: Zmeny<Reakce> = {}): Reakce {
  return { emoji, from: 'alena@example.cz', fromText: 'alena@example.cz', ts: Date.UTC(2026, 2, 10, 9), mine: true, ...zmeny };
}
