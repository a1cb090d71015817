// A mail server to read from: a private Dovecot seeded with a few messages, and a private
// session bus with an unlocked keyring, where the engine keeps the account's password. Used by
// the page tests, the real-program tests and the screen pictures.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const require = createRequire(import.meta.url);

interface ImapKlient {
  append: (slozka: string, zprava: Buffer | string, priznaky?: string[]) => Promise<unknown>;
  mailboxCreate: (slozka: string) => Promise<unknown>;
  search: (dotaz: object, volby?: object) => Promise<number[] | false>;
  fetchOne: (uid: string, co: object, volby?: object) => Promise<{ flags?: Set<string> } | false>;
  mailboxOpen: (slozka: string) => Promise<unknown>;
}

interface Dovecot {
  port: number;
  portTls: number;
  certifikat: string;
  sNim: <T>(jmeno: string, fn: (k: ImapKlient) => Promise<T>) => Promise<T>;
  pridejUzivatele: (jmeno: string, heslo: string) => void;
  zastav: () => Promise<void>;
}

const { spustDovecot } = require('../../engine/test/dovecot.cjs') as {
  spustDovecot: (v: { uzivatele: { jmeno: string; heslo: string }[] }) => Promise<Dovecot>;
};

export interface Schranka {
  jmeno: string;
  heslo: string;
  /** Messages of INBOX, oldest first. */
  zpravy: { predmet: string; od: string; datum: Date }[];
  /** Folders of its own beside the usual ones. */
  slozky?: string[];
}

export const ALENA: Schranka = {
  jmeno: 'alena',
  heslo: 'heslo-alena-7',
  slozky: ['Projekty'],
  zpravy: [
    { predmet: 'Porada v úterý', od: 'Bohdan Král <bohdan@example.cz>', datum: new Date(Date.UTC(2025, 2, 10, 8, 15)) },
    { predmet: 'Faktura za březen', od: 'Účetní <ucetni@example.cz>', datum: new Date(Date.UTC(2025, 2, 11, 9, 40)) },
    { predmet: 'Fotky z výletu', od: 'Cyril Dvořák <cyril@example.cz>', datum: new Date(Date.UTC(2025, 2, 12, 17, 5)) },
  ],
};

export const BOHDAN: Schranka = {
  jmeno: 'bohdan',
  heslo: 'heslo-bohdana-3',
  zpravy: [{ predmet: 'Jen pro Bohdana', od: 'Alena Nová <alena@example.cz>', datum: new Date(Date.UTC(2025, 2, 13, 10, 0)) }],
};

function zprava(z: Schranka['zpravy'][number], komu: string): string {
  return [
    `From: ${z.od}`,
    `To: ${komu}@example.cz`,
    `Subject: =?UTF-8?B?${Buffer.from(z.predmet).toString('base64')}?=`,
    `Date: ${z.datum.toUTCString()}`,
    `Message-ID: <${Math.random().toString(36).slice(2)}@example.cz>`,
    'MIME-Version: 1.0',
    'Content-Type: text/plain; charset=utf-8',
    '',
    `Text zprávy „${z.predmet}“.`,
    '',
  ].join('\r\n');
}

/** Dovecot with the given mailboxes, each with Sent, Drafts, Junk, Trash and Archive beside INBOX. */
export async function spustServer(schranky: Schranka[] = [ALENA]) {
  const d = await spustDovecot({ uzivatele: schranky.map((s) => ({ jmeno: s.jmeno, heslo: s.heslo })) });
  for (const s of schranky) {
    await d.sNim(s.jmeno, async (k) => {
      for (const f of ['Sent', 'Drafts', 'Junk', 'Trash', 'Archive', ...(s.slozky ?? [])]) await k.mailboxCreate(f).catch(() => {});
      for (const z of s.zpravy) await k.append('INBOX', zprava(z, s.jmeno));
    });
  }
  /** The IMAP flags of an INBOX message found by its subject. */
  const priznaky = (jmeno: string, predmet: string) =>
    d.sNim(jmeno, async (k) => {
      await k.mailboxOpen('INBOX');
      const uids = await k.search({ subject: predmet }, { uid: true });
      if (!uids || uids.length === 0) throw new Error(`no message "${predmet}"`);
      const z = await k.fetchOne(String(uids[0]), { flags: true }, { uid: true });
      return [...((z && z.flags) || [])];
    });
  /** More messages for a mailbox's folder after the start. */
  const pridej = (jmeno: string, slozka: string, zpravy: Schranka['zpravy']) =>
    d.sNim(jmeno, async (k) => {
      for (const z of zpravy) await k.append(slozka, zprava(z, jmeno));
    });
  /** The account as the page's settings would hand it to the engine. */
  const ucet = (s: Schranka, label = '') => ({ user: s.jmeno, pass: s.heslo, host: '127.0.0.1', port: d.portTls, secure: true, label });
  return { dovecot: d, certifikat: d.certifikat, priznaky, pridej, ucet, zastav: () => d.zastav() };
}

export type Server = Awaited<ReturnType<typeof spustServer>>;

const cekej = (ms: number) => new Promise((r) => setTimeout(r, ms));

/**
 * A private session bus with an unlocked keyring on it. The answer's `env` points a process at
 * that bus; `zastav` ends both daemons and removes their folder.
 */
export async function spustKlicenku() {
  const domov = mkdtempSync(join(tmpdir(), 'korvelin-klicenka-'));
  const run = join(domov, 'run');
  mkdirSync(run, { mode: 0o700 });
  const bus: ChildProcess = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const adresa = await new Promise<string>((hotovo, chyba) => {
    let vystup = '';
    bus.stdout!.on('data', (d: Buffer) => {
      vystup += d.toString();
      const radek = vystup.split('\n')[0];
      if (vystup.includes('\n') && radek) hotovo(radek.trim());
    });
    bus.once('exit', () => chyba(new Error('dbus-daemon ended')));
  });
  const env = { DBUS_SESSION_BUS_ADDRESS: adresa, XDG_RUNTIME_DIR: run, HOME: domov, XDG_DATA_HOME: join(domov, 'data') };
  const klicenka = spawn('gnome-keyring-daemon', ['--foreground', '--unlock', '--components=secrets'], {
    env: { ...process.env, ...env },
    stdio: ['pipe', 'ignore', 'ignore'],
  });
  klicenka.stdin!.end('korvelin-test');
  // Until the unlocked daemon owns the name, the bus would start a locked one of its own.
  for (let i = 0; i < 100; i++) {
    const ma = await new Promise<boolean>((r) => {
      const p = spawn(
        'dbus-send',
        ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus.NameHasOwner', 'string:org.freedesktop.secrets'],
        { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'ignore'] },
      );
      let o = '';
      p.stdout!.on('data', (d: Buffer) => (o += d.toString()));
      p.on('exit', () => r(o.includes('boolean true')));
    });
    if (ma) break;
    await cekej(100);
  }
  return {
    env,
    zastav: async () => {
      klicenka.kill();
      bus.kill();
      await cekej(50);
      rmSync(domov, { recursive: true, force: true });
    },
  };
}
