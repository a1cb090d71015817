// Records the engine answers with, as far as the interface reads them; the engine may send more.

type Dalsi = { [pole: string]: unknown };

export interface Ucet extends Dalsi {
  id: string;
  user: string;
  label: string;
  signature?: string;
  barva?: unknown;
  hesloZastaveno?: boolean;
}

export interface Servery {
  imap: string;
  imapPort: number;
  smtp: string;
  smtpPort: number;
}

export interface Slozka extends Dalsi {
  path: string;
  name: string;
  delimiter: string;
  specialUse?: string | null;
  noinferiors?: boolean;
  unseen?: number;
  odkladaci?: boolean;
}

export interface SouhrnZpravy extends Dalsi {
  uid: number;
  folder: string;
  account?: string;
  seen: boolean;
  flagged: boolean;
  labels: string[];
  hasAttachments: boolean;
  subject: string;
  from: string;
  date: string | number;
}

export interface Priloha extends Dalsi {
  index: number;
  filename: string;
  contentType: string;
}

export interface Reakce extends Dalsi {
  emoji: string;
  from: string;
  fromText?: string;
  ts: number;
  mine: boolean;
}

export interface DetailZpravy extends SouhrnZpravy {
  messageId?: string | null;
  fromAddress?: string;
  to?: string;
  cc?: string;
  replyTo?: string;
  text?: string;
  html?: string;
  attachments: Priloha[];
  reactions?: Reakce[];
}

export interface SeznamZprav extends Dalsi {
  messages: SouhrnZpravy[];
  total: number;
  pending?: unknown;
}

export interface VysledekPresunu extends Dalsi {
  suggest?: unknown;
  odblokovano?: unknown;
  stitky?: { klice: string[]; vratit: unknown };
}

export interface Stitek extends Dalsi {
  key: string;
  name: string;
  color: string;
  druh: string;
}

export interface Blok extends Dalsi {
  pattern: string;
  kind: string;
}

export type Zaznam = Dalsi;
export type CilUlozeni = { path: string } | { dir: string };

/** One label of the All-mail summary: how many messages carry it. */
export interface StitekSouhrnu {
  key: string;
  name: string;
  color?: string;
  n: number;
}

/** The All-mail summary of the engine (`/api/unified/summary`). */
export interface SouhrnPosty {
  unread: number;
  /** arrived today */
  today: number;
  flagged: number;
  byAccount: { account: string; unread: number }[];
  byLabel: StitekSouhrnu[];
}
