// @vitest-environment node
// The contract between the page and the engine, checked against the real engine reading a private
// Dovecot: every member of the engine client that can be called here is called, in an order that
// gives it real data, and each answer is checked against its description in `core/klient/odpovedi.ts`, each
// refusal against the error codes of `core/klient/kody_chyb.ts`. A field the page reads that the engine never
// sends, and a code the page maps that the engine cannot produce, fail here.
import { describe, it, expect, vi, beforeAll, afterAll } from 'vitest';
import { createRequire } from 'node:module';
import { createServer, type Server as HttpServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { existsSync, mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { KOREN, jeMotor, novyKlic, spustMotor, type Motor } from './e2e/motor';
import { volnyPort } from './motor_dvojnik';
import { ALENA, BOHDAN, spustKlicenku, spustServer, type Server } from './posta_na_serveru';
import { PREDMET_PRILOH, zpravaSPrilohami } from './zprava_s_prilohami';
import { PREDMET_PRILOZENE, zpravaSPrilozenou } from './zprava_s_prilozenou';
import { PNG, PREDMET as PREDMET_OBRAZKU, zpravaSObrazky } from './zprava_s_obrazky';
import { PREDMET_ODPOVEDI, zpravyKonverzace } from './konverzace';
import { spustFalesnouOllamu, type FalesnaOllama } from './zprava_k_prekladu';
import { kodyMotoru, kodyStranky } from './kody_motoru';
import { nevidenaPole, zaznamenejPole, type Videno } from './pokryti_odpovedi';
import { ODPOVEDI, type Clen, type Odpoved } from '../core/klient/odpovedi';
import type { KlientMotoru } from '../core/klient_motoru';
import { KODY_CHYB, KODY_PRAVIDEL, KODY_PRESUNU_MEZI_UCTY, type KodChyby } from '../core/klient/kody_chyb';
import { KLICE } from '../look/texty/katalog';

const require = createRequire(import.meta.url);
const { spustSink } = require('../../engine/test/smtp_sink.cjs') as {
  spustSink: (v: { uzivatel: string; heslo: string; port?: number }) => Promise<{ port: number; stav: { zahazovat: boolean }; zastav: () => Promise<void> }>;
};
const { spustFalesnouIsds, LOGINY } = require('../../engine/test/falesna_isds.cjs') as {
  spustFalesnouIsds: () => Promise<{ zaklad: string; zavri: () => Promise<void> }>;
  LOGINY: Record<string, { heslo: string }>;
};
const { spustAutorizaci } = require('../../engine/test/falesna_autorizace.cjs') as {
  spustAutorizaci: (v: { email: string; klient: string }) => Promise<{ autorizace: string; token: string; zastav: () => Promise<void> }>;
};
const forge = require('../../engine/node_modules/node-forge');
// the official MCP client, as an AI client has it
const zMotoru = createRequire(join(KOREN, 'engine/package.json'));
const { Client } = zMotoru('@modelcontextprotocol/sdk/client/index.js') as {
  Client: new (o: { name: string; version: string }) => KlientAi;
};
const { StdioClientTransport } = zMotoru('@modelcontextprotocol/sdk/client/stdio.js') as {
  StdioClientTransport: new (o: { command: string; args: string[]; stderr: 'pipe' }) => unknown;
};
interface KlientAi {
  connect: (t: unknown) => Promise<void>;
  close: () => Promise<void>;
  listTools: () => Promise<{ tools: { name: string }[] }>;
  callTool: (v: { name: string; arguments: Record<string, unknown> }) => Promise<{ isError?: boolean; content: { text?: string }[] }>;
}
const KLIENT_AI = 'Zkušební asistent';
let klientAi: KlientAi | null = null;

async function pripojKlientaAi(rucne: { command: string; args: string[] }): Promise<KlientAi> {
  const klient = new Client({ name: KLIENT_AI, version: '1.0.0' });
  await klient.connect(new StdioClientTransport({ command: rucne.command, args: rucne.args, stderr: 'pipe' }));
  return klient;
}

async function nastrojAi(nazev: string, args: Record<string, unknown>): Promise<void> {
  const o = await klientAi!.callTool({ name: nazev, arguments: args });
  if (o.isError) throw new Error(`${nazev}: ${o.content.map((c) => c.text).join('')}`);
}

let klientMotoruTestu: () => KlientMotoru;

const DOVECOT = ['/usr/sbin/dovecot', '/usr/bin/dovecot'].some(existsSync);
const FALESNY_SYSTEMCTL = join(KOREN, 'engine/test/falesny_systemctl');
const PODVRH_OBJEVENI = join(KOREN, 'engine/test/podvrh_objeveni.cjs');
const ADRESA = `${ALENA.jmeno}@example.cz`;
const ICO = '25596641';
/** a tradesman: a natural person in the register */
const ICO_OSOBY = '00006947';
const MICROSOFT = 'cyril@outlook.test';

/** A self-signed signing certificate with its key, as a .pfx file holds them. */
function pfx(adresa: string, heslo: string): Uint8Array {
  const klice = forge.pki.rsa.generateKeyPair({ bits: 1024, e: 0x10001 });
  const cert = forge.pki.createCertificate();
  cert.publicKey = klice.publicKey;
  cert.serialNumber = '02';
  cert.validity.notBefore = new Date(Date.now() - 86400000);
  cert.validity.notAfter = new Date(Date.now() + 86400000);
  cert.setSubject([{ name: 'emailAddress', value: adresa }]);
  cert.setIssuer([{ name: 'emailAddress', value: adresa }]);
  cert.sign(klice.privateKey, forge.md.sha256.create());
  const der = forge.asn1.toDer(forge.pkcs12.toPkcs12Asn1(klice.privateKey, [cert], heslo, { algorithm: '3des' })).getBytes();
  return new Uint8Array(Buffer.from(der, 'binary'));
}

/** A message that arrived today, for the home page's count. */
const dnesni = () => [
  'From: Cyril Dvořák <cyril@example.cz>',
  'To: alena@example.cz',
  'Subject: Dnes',
  `Date: ${new Date().toUTCString()}`,
  'Message-ID: <dnes-1@example.cz>',
  'Content-Type: text/plain; charset=utf-8',
  '',
  'Dnešní zpráva.',
  '',
].join('\r\n');

/** Whether Alena's Sent folder holds a message of this subject. */
const vOdeslanych = (predmet: string) =>
  server.dovecot.sNim(ALENA.jmeno, async (k) => {
    await k.mailboxOpen('Sent');
    return ((await k.search({ subject: predmet }, { uid: true })) || []).length > 0;
  });

/** The company register, on the loopback: one known company number, 404 for the others. */
async function spustRejstrik() {
  const server: HttpServer = createServer((req, res) => {
    const ico = (req.url ?? '').split('/').pop();
    const zaznam = ico === ICO
      ? { ico, obchodniJmeno: 'Pekárna Zlatý klas s.r.o.', pravniForma: '112', sidlo: { nazevObce: 'Brno', nazevUlice: 'Úvoz', cisloDomovni: 12, psc: 60200, nazevStatu: 'Česká republika' } }
      : ico === ICO_OSOBY
        ? { ico, obchodniJmeno: 'Ing. Jan Karel Novák - Truhlářství', pravniForma: '101', sidlo: { nazevObce: 'Lhota', cisloDomovni: 7 } }
        : null;
    res.writeHead(zaznam ? 200 : 404, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify(zaznam ?? { kod: 'NENALEZENO' }));
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  return {
    adresa: `http://127.0.0.1:${(server.address() as AddressInfo).port}/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty/`,
    zavri: () => new Promise<void>((r) => { server.closeAllConnections(); server.close(() => r()); }),
  };
}

// What earlier steps learnt, for the later ones.
interface Kontext {
  ucet: string;
  ucet2: string;
  slozka: string;
  uid: Record<string, number>;
  data: string;
  [k: string]: unknown;
}

type Argumenty = (k: Kontext) => unknown[];
interface Krok {
  clen: Clen;
  args: Argumenty;
  /** The refusal this call must meet (given what earlier steps learnt); the answer is then the error. */
  chyba?: KodChyby | ((k: Kontext) => KodChyby | undefined);
  /** What the answer teaches the later steps. */
  po?: (odpoved: never, k: Kontext) => void | Promise<void>;
}

const krok = (clen: Clen, args: Argumenty = () => [], navic: Partial<Krok> = {}): Krok => ({ clen, args, ...navic });
const chyba = (clen: Clen, kod: NonNullable<Krok['chyba']>, args: Argumenty = () => []): Krok => ({ clen, args, chyba: kod });

/** Members that answer an address of their own making: the address is fetched as the page's element would. */
const ADRESY = new Set<Clen>(['attachmentUrl', 'attachmentsZipUrl', 'messageDownloadUrl', 'messagesZipUrl', 'officePdfUrl', 'isdsDokumentUrl']);

/** Members that cannot be called here, and why. */
const NEVOLANE: Partial<Record<Clen, string>> = {};

const SLUZBA = 'the synchronisation service is not in this build: the engine refuses, or answers `ok: false` with the reason';
const ULOZISTE = 'this platform has no system certificate store: the engine answers that none is available';
const WEB = 'previews load pages from the web; the engine refuses this computer\'s own addresses and the test reaches no other';
/**
 * Optional or nullable fields no answer here carries with a value, and records no answer here
 * carries at all (a member only refused, an always empty list), each with why. Any other such
 * field fails: the page would read nothing from it.
 */
const NEVIDENA: Record<string, string> = {
  'isdsFetch:.potiz': 'only when the service fails part of a fetch',
  'isdsMessage:.zfoProblem': 'only for a stored signed original that no longer verifies: a file damaged in the engine\'s data folder',
  'nahledOdkazu: (never answered)': WEB,
  'oauthMicrosoftStav:.chyba': 'a sign-in fails only when the browser does not come back within its time limit (minutes)',
  'obrazekZWebu: (never answered)': WEB,
  'ocrServerPriprav: (never answered)': 'text recognition on the engine\'s side is not in this build (the program recognises text itself)',
  'ocrServerStrana: (never answered)': 'as above',
  'osPlan:.chyba': 'only when systemctl fails',
  'prekladStav:.stazene[] (never answered)': 'the built-in translator, whose language pairs these are, is not in this build',
  'prekladStav:.varovani[] (never answered)': 'as above: warnings about its downloaded pairs',
  'prenosUctu:.doAppky': SLUZBA,
  'prenosUctu:.doWebu': SLUZBA,
  'signingStore:.certs[] (never answered)': ULOZISTE,
  'signingUseStore: (never answered)': ULOZISTE,
  'status:.pretizeniUcet': 'only while a mail server turns connections away as overloaded',
  'synchronizace:.posledni': SLUZBA,
  'synchronizace:.posledni (never answered)': SLUZBA,
  'synchronizace:.server': SLUZBA,
  'synchronizacePropojit: (never answered)': SLUZBA,
  'synchronizaceUcty:.balik': SLUZBA,
  'synchronizaceUcty:.balik (never answered)': SLUZBA,
  'synchronizaceUctyPoslat:.ucty': SLUZBA,
  'synchronizaceUctyPrijmout:.vysledek': SLUZBA,
};

const KROKY: Krok[] = [
  // the engine and its accounts
  krok('health'),
  krok('instalace'),
  chyba('oauthMicrosoftStav', 'oauth.nenalezeno', () => ['neni']),
  krok('serveryAdresy', () => ['jana@jinde.test']),
  krok('overitUcet', () => [{ ...server.ucet(ALENA, 'Alena'), user: ADRESA, smtpHost: '127.0.0.1', smtpPort: sink.port, smtpSecure: false }]),
  krok('overitUcet', () => [{ ...server.ucet(ALENA, 'Alena'), pass: 'spatne-heslo-1' }]),
  krok('addAccount', () => [{ ...server.ucet(ALENA, 'Alena'), user: ADRESA, fromName: 'Alena Nová', barva: '#2f6f4f', smtpHost: '127.0.0.1', smtpPort: sink.port, smtpSecure: false }], {
    po: (v: { id: string }, k) => void (k.ucet = v.id),
  }),
  krok('addAccount', () => [server.ucet(BOHDAN, 'Bohdan')], { po: (v: { id: string }, k) => void (k.ucet2 = v.id) }),
  krok('updateAccount', (k) => [k.ucet, { label: 'Alena Nová', signature: 'Alena' }]),
  // a Microsoft account: the stand-in authorization server signs in at once and sends the browser back
  krok('oauthMicrosoftStart', () => [], {
    po: async (v: Odpoved<'oauthMicrosoftStart'>, k) => {
      k.prihlaseni = v.id;
      const presmerovani = await fetch(v.url, { redirect: 'manual' });
      await (await fetch(presmerovani.headers.get('location')!)).text();
    },
  }),
  krok('oauthMicrosoftStav', (k) => [k.prihlaseni]),
  krok('addAccount', (k) => [{ user: MICROSOFT, auth: 'microsoft', oauthId: k.prihlaseni, label: MICROSOFT, host: '127.0.0.1', port: server.dovecot.portTls, secure: true }], {
    po: (v: { id: string }, k) => void (k.ucetMicrosoft = v.id),
  }),
  krok('accounts'),
  krok('removeAccount', (k) => [k.ucetMicrosoft]),
  krok('reorderAccounts', (k) => [[k.ucet, k.ucet2]]),
  krok('accounts'),
  krok('status', (k) => [k.ucet]),
  // accounts the server refuses or cannot be reached at: the connection display says why
  krok('addAccount', () => [{ ...server.ucet(ALENA, 'Špatné heslo'), pass: 'spatne-heslo-1' }], { po: (v: { id: string }, k) => void (k.ucetBezHesla = v.id) }),
  krok('addAccount', () => [{ ...server.ucet(ALENA, 'Nedostupný'), port: zavrenyPort }], { po: (v: { id: string }, k) => void (k.ucetBezServeru = v.id) }),
  chyba('folders', 'prihlaseni', (k) => [k.ucetBezHesla]),
  chyba('folders', 'spojeni', (k) => [k.ucetBezServeru]),
  krok('status', (k) => [k.ucetBezHesla]),
  krok('status', (k) => [k.ucetBezServeru]),
  krok('removeAccount', (k) => [k.ucetBezHesla]),
  krok('removeAccount', (k) => [k.ucetBezServeru]),
  krok('zkusitZnovu'),
  // folders and lists
  krok('folders', (k) => [k.ucet]),
  krok('slozkyUlozene', (k) => [k.ucet]),
  krok('messages', (k) => [k.ucet, 'INBOX'], {
    po: (v: { messages: { uid: number; subject: string }[] }, k) => {
      for (const z of v.messages) k.uid[z.subject] = z.uid;
    },
  }),
  krok('indexStatus', (k) => [k.ucet, 'INBOX']),
  krok('watch', (k) => [k.ucet, 'INBOX']),
  krok('createFolder', (k) => [k.ucet, 'Smlouvy']),
  krok('renameFolder', (k) => [k.ucet, 'Smlouvy', 'Smlouvy 2026']),
  chyba('renameFolder', 'serverOdmitl', (k) => [k.ucet, 'Neni', 'Jinde']),
  krok('deleteFolder', (k) => [k.ucet, 'Smlouvy 2026']),
  krok('unified'),
  krok('unifiedMembers', (k) => [k.ucet, ['INBOX', 'Projekty']]),
  krok('setUnifiedMember', (k) => [k.ucet, 'Projekty', true]),
  krok('search', (k) => [k.ucet, 'INBOX', 'Faktura']),
  krok('searchAccount', (k) => [k.ucet, 'Porada']),
  krok('searchAll', () => ['Porada']),
  krok('unifiedSearch', () => ['Porada']),
  krok('harvest', (k) => [k.ucet, 'INBOX']),
  krok('thread', (k) => [k.ucet, 'INBOX', k.uid['Porada v úterý']]),
  // one message
  krok('message', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], true]),
  krok('messageSource', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH]]),
  chyba('signature', 'podpis.neni', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 4]),
  krok('message', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOZENE]]),
  krok('message', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_OBRAZKU]]),
  krok('message', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_ODPOVEDI]]),
  krok('status', (k) => [k.ucet]),
  krok('prilozenaZprava', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOZENE], 0]),
  krok('invite', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH]]),
  krok('attachmentFile', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], { index: 1, filename: 'graf.png', contentType: 'image/png' }]),
  krok('attachmentOdkaz', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 1]),
  krok('attachmentUrl', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 1]),
  chyba('attachmentUrl', 'priloha.nenalezena', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 9]),
  krok('attachmentsZipUrl', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], [0, 2], 'podklady.zip']),
  krok('messageDownloadUrl', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 'podklady.eml']),
  krok('messagesZipUrl', (k) => [k.ucet, [{ folder: 'INBOX', uid: k.uid[PREDMET_PRILOH] }], 'zpravy.zip']),
  krok('officeSupport', () => [], { po: (v: Odpoved<'officeSupport'>, k) => void (k.office = v.available) }),
  // The conversion itself answers a PDF, nothing the page reads as data (and takes the office suite
  // seconds): the address is checked up to the attachment it names.
  chyba('officePdfUrl', (k) => (k.office ? 'priloha.nenalezena' : 'office.nedostupne'), (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 9]),
  krok('saveAttachment', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 1, { dir: k.data }]),
  krok('saveEml', (k) => [k.ucet, [{ folder: 'INBOX', uid: k.uid[PREDMET_PRILOH] }], { path: join(k.data, 'zprava.eml') }]),
  krok('printSheet', () => ['<p>Tisk</p>']),
  krok('freeName', (k) => [join(k.data, 'zprava.eml')]),
  krok('saveFile', () => ['smlouva.txt', 'obsah']),
  krok('ulozProtokol', (k) => [k.data]),
  chyba('nahledOdkazu', 'web.mistni', () => ['http://127.0.0.1:9/stranka']),
  chyba('obrazekZWebu', 'web.mistni', () => ['http://127.0.0.1:9/obrazek.png']),
  krok('setSeen', (k) => [k.ucet, 'INBOX', k.uid['Porada v úterý'], true]),
  krok('addLabel', () => ['Smlouvy', '#aa3300', 'smlouvy'], { po: (v: { key: string }, k) => void (k.stitek = v.key) }),
  krok('setLabel', (k) => [k.ucet, 'INBOX', [k.uid['Porada v úterý']], k.stitek, true]),
  krok('setLabel', (k) => [k.ucet, 'INBOX', [k.uid['Porada v úterý']], '$label1', true]),
  krok('reaction', (k) => [k.ucet, { folder: 'INBOX', uid: k.uid['Porada v úterý'], emoji: '👍', to: 'bohdan@example.cz', subject: 'Re: Porada v úterý', inReplyTo: '<porada@example.cz>' }]),
  krok('potvrzeniPrecteni', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], false]),
  krok('setFlagged', (k) => [k.ucet, 'INBOX', [k.uid['Faktura za březen']], true]),
  // the home page's tiles: what arrived today, what is flagged, what carries a label
  krok('unifiedSummary', () => [], {
    po: (v: Odpoved<'unifiedSummary'>, k) => {
      expect({ today: v.today, flagged: v.flagged, byLabel: v.byLabel.map((l) => [l.key, l.n]) }).toEqual({ today: 1, flagged: 1, byLabel: [[k.stitek, 1]] });
    },
  }),
  krok('setSeenMany', (k) => [k.ucet, 'INBOX', [k.uid['Faktura za březen']], false]),
  krok('nastavZnacku', (k) => [k.ucet, 'INBOX', [k.uid['Faktura za březen']], 'hotovo']),
  chyba('move', 'move.stejna', (k) => [k.ucet, 'INBOX', k.uid['Fotky z výletu'], 'INBOX']),
  krok('move', (k) => [k.ucet, 'INBOX', k.uid['Fotky z výletu'], 'Archive']),
  // the sender's second message to the same folder: the engine offers a rule
  krok('messages', (k) => [k.ucet, 'Archive']),
  krok('move', (k) => [k.ucet, 'INBOX', k.uid['Dnes'], 'Archive']),
  krok('copyMany', (k) => [k.ucet, 'INBOX', [k.uid['Porada v úterý']], 'Projekty']),
  krok('snooze', (k) => [k.ucet, 'INBOX', [k.uid['Porada v úterý']], Date.now() + 3_600_000]),
  krok('snoozeFolder', (k) => [k.ucet]),
  krok('unsnooze', (k) => [k.ucet, 'INBOX', [k.uid['Porada v úterý']]]),
  krok('markFolderSeen', (k) => [k.ucet, 'Projekty']),
  krok('moveMany', (k) => [k.ucet, 'Archive', [1], 'Projekty']),
  krok('meziUcty', (k) => [k.ucet, 'Projekty', [1], k.ucet2, 'INBOX', true]),
  krok('del', (k) => [k.ucet, 'Projekty', 2]),
  krok('del', (k) => [k.ucet, 'Archive', 2, false, true]),
  krok('delMany', (k) => [k.ucet, 'Projekty', [1]]),
  krok('spam', (k) => [k.ucet, 'INBOX', k.uid['Faktura za březen'], null, null]),
  krok('vratStitky', (k) => [k.ucet, 'INBOX', []]),
  // signing: the message sent next goes out signed, and its copy lands in Sent
  krok('signingStore'),
  krok('signingUsePfx', (k) => [k.ucet, pfx(ADRESA, 'heslo-pfx'), 'heslo-pfx']),
  krok('signingToggle', (k) => [k.ucet, true]),
  krok('signingTest', (k) => [k.ucet]),
  chyba('signingUseStore', 'podpis.uloziste.nedostupne', (k) => [k.ucet, 'AB12']),
  // sending and drafts
  krok('send', (k) => [k.ucet, { to: 'jana@example.cz', subject: 'Smlouva', text: 'Dobrý den', podepsat: true }], {
    po: async () => {
      for (let i = 0; i < 100 && !(await vOdeslanych('Smlouva')); i++) await new Promise((r) => setTimeout(r, 50));
    },
  }),
  krok('messages', (k) => [k.ucet, 'Sent'], { po: (v: Odpoved<'messages'>, k) => void (k.podepsana = v.messages.find((z) => z.subject === 'Smlouva')?.uid) }),
  krok('message', (k) => [k.ucet, 'Sent', k.podepsana], {
    po: (v: Odpoved<'message'>, k) => void (k.indexPodpisu = v.attachments.find((a) => a.contentType.includes('pkcs7-signature'))?.index),
  }),
  krok('signature', (k) => [k.ucet, 'Sent', k.podepsana, k.indexPodpisu]),
  krok('signingRemove', (k) => [k.ucet]),
  krok('saveDraft', (k) => [k.ucet, { to: 'jana@example.cz', subject: 'Koncept', text: 'Rozepsáno' }], {
    po: (v: { uid: number }, k) => void (k.koncept = v.uid),
  }),
  krok('volbyKonceptu', (k) => [k.ucet, 'Drafts', k.koncept]),
  krok('schedule', (k) => [k.ucet, Date.now() + 86_400_000, { to: 'jana@example.cz', subject: 'Později', text: 'Text' }]),
  krok('scheduled', (k) => [k.ucet], { po: (v: { id: number }[], k) => void (k.planovana = v[0]?.id) }),
  chyba('send', 'odeslani.odmitnuto', (k) => [k.ucet2, { to: 'jana@example.cz', subject: 'Bez serveru', text: 'Text' }]),
  // the server takes the message and drops the line before it answers: it may have gone out
  krok('saveDraft', (k) => [k.ucet, { to: 'jana@example.cz', subject: 'Ztracená odpověď', text: 'Text' }], { po: () => void (sink.stav.zahazovat = true) }),
  chyba('send', 'odeslani.mozna', (k) => [k.ucet, { to: 'jana@example.cz', subject: 'Ztracená odpověď', text: 'Text' }]),
  // with the server out of reach the message waits in the outbox
  krok('odesilane', () => [], {
    po: async () => {
      sink.stav.zahazovat = false;
      await sink.zastav();
    },
  }),
  krok('send', (k) => [k.ucet, { to: 'jana@example.cz', subject: 'Počká', text: 'Text' }]),
  krok('odesilane', () => [], {
    po: async (v: Odpoved<'odesilane'>, k) => {
      k.cekajici = v[0]?.id;
      sink = await spustSink({ uzivatel: ADRESA, heslo: ALENA.heslo, port: sink.port });
    },
  }),
  krok('cancelScheduled', (k) => [k.ucet, k.cekajici]),
  krok('cancelScheduled', (k) => [k.ucet, k.planovana]),
  chyba('sendScheduledNow', 'fronta.nenalezena', (k) => [k.ucet, 999]),
  chyba('unschedule', 'fronta.nenalezena', () => [999]),
  krok('autoodpoved', (k) => [k.ucet]),
  chyba('ulozAutoodpoved', 'autoodpoved.nedostupna', (k) => [k.ucet, { zapnuto: true }]),
  // rules, block list and labels
  krok('labels'),
  krok('updateLabel', (k) => [k.stitek, 'Smlouvy a dohody', '#aa3300']),
  krok('adoptableLabels'),
  krok('adoptLabels', () => [[]]),
  krok('removeLabel', (k) => [k.stitek]),
  krok('nahledPravidla', (k) => [k.ucet, { pattern: 'bohdan@example.cz' }, 'Projekty']),
  krok('addRule', (k) => [k.ucet, { pattern: 'bohdan@example.cz' }, 'Projekty']),
  chyba('addRule', 'prazdne', (k) => [k.ucet, {}, 'Projekty']),
  krok('rules', (k) => [k.ucet], { po: (v: { id: number }[], k) => void (k.pravidlo = v[0]?.id) }),
  krok('removeRule', (k) => [k.pravidlo]),
  krok('refuseRule', (k) => [k.ucet, 'od:bohdan@example.cz', 'Projekty', 'presun']),
  krok('block', () => ['@spam.example', 'domain']),
  krok('blocklist'),
  krok('unblock', () => ['@spam.example']),
  // preferences and settings
  krok('volby'),
  krok('ulozVolbu', () => ['korvelin.theme', 'dark']),
  krok('settings'),
  krok('updateSettings', () => [{ indexCap: 5000, prekladOllamaZapnut: true }]),
  // calendar
  krok('saveEvent', () => [{ summary: 'Podpis smlouvy', start: Date.now() + 86_400_000, end: Date.now() + 90_000_000, attendees: [{ email: 'jana@example.cz' }] }], {
    po: (v: { id: number }, k) => void (k.udalost = v.id),
  }),
  krok('calendar', () => [Date.now(), Date.now() + 7 * 86_400_000]),
  krok('upcoming'),
  krok('saveEvent', () => [{ summary: 'Porada za chvíli', start: Date.now() + 600_000, end: Date.now() + 4_200_000, remindMin: 60 }]),
  krok('dueReminders', () => [], { po: (v: Odpoved<'dueReminders'>, k) => void (k.pripominky = v.map((p) => p.id)) }),
  krok('ackReminders', (k) => [k.pripominky]),
  krok('inviteToEvent', (k) => [k.udalost, { subject: 'Podpis smlouvy', text: 'Přijďte' }]),
  krok('deleteEvent', (k) => [k.udalost]),
  chyba('deleteOccurrence', 'kalendar.nenalezena', (k) => [k.udalost, Date.now() + 86_400_000]),
  krok('inviteToCalendar', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH]]),
  krok('inviteReply', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 'ACCEPTED']),
  // contacts, stationery and snippets
  krok('ulozKontakt', () => [{ jmeno: 'Jana', prijmeni: 'Malá', emaily: [{ adresa: 'jana@example.cz' }] }], { po: (v: { id: number }, k) => void (k.kontakt = v.id) }),
  krok('ulozKontakt', () => [{ jmeno: 'Jana', prijmeni: 'Malá', emaily: [{ adresa: 'jana.mala@example.cz' }] }], { po: (v: { id: number }, k) => void (k.kontakt2 = v.id) }),
  krok('kontakty'),
  krok('zapamatujKontakty', () => [['Petr <petr@example.cz>']]),
  krok('prevedKontakty', () => [['Petr <petr@example.cz>']]),
  krok('importujKontakty', () => [[{ jmeno: 'Karel', emaily: [{ adresa: 'karel@example.cz' }] }]]),
  krok('kontaktyDuplicity'),
  krok('nechatKontaktyOddelene', (k) => [[k.kontakt, k.kontakt2]]),
  krok('sloucKontakty', (k) => [[k.kontakt, k.kontakt2], {}]),
  krok('kontaktyNavrhy'),
  chyba('kontaktNavrhProved', 'navrh.nenalezen', () => [999]),
  krok('kontaktNavrhZamitni', () => [999]),
  krok('kontaktyNavrhyVse'),
  krok('smazKontakt', (k) => [k.kontakt]),
  krok('firma', () => [ICO]),
  krok('firma', () => [ICO_OSOBY]),
  chyba('firma', 'firma.neplatne', () => ['12345678']),
  krok('skupinyKontaktu'),
  krok('ulozKabatek', () => [{ id: 'modry', nazev: 'Modrý', pozadi: '#ddeeff', ucty: [`${ADRESA}@127.0.0.1`] }]),
  krok('kabatky'),
  krok('smazKabatek', () => ['modry']),
  krok('ulozZasobu', () => [{ id: 'podpis', nazev: 'Podpis', predmet: '', telo: 'S pozdravem', kabatek: 'modry' }]),
  krok('suplik'),
  krok('smazZasobu', () => ['podpis']),
  // data boxes
  krok('isdsAdd', () => ['jan.novak', LOGINY['jan.novak'].heslo, 'Moje schránka']),
  krok('isdsAccounts'),
  krok('isdsUpdate', () => ['jan.novak', { label: 'Schránka' }]),
  krok('isdsCheck', () => ['jan.novak']),
  krok('isdsFetch', () => ['jan.novak']),
  krok('isdsMessages', () => ['jan.novak'], { po: (v: { id: string }[], k) => void (k.datovaZprava = v[0]?.id) }),
  krok('isdsMessage', (k) => ['jan.novak', k.datovaZprava]),
  krok('isdsStahniZfo', (k) => ['jan.novak', k.datovaZprava]),
  krok('isdsMessage', (k) => ['jan.novak', k.datovaZprava]),
  krok('isdsSave', (k) => ['jan.novak', k.datovaZprava, 0, { dir: k.data }]),
  krok('isdsDokumentUrl', (k) => ['jan.novak', k.datovaZprava, 0]),
  krok('isdsSearch', () => ['jan.novak', 'Ministerstvo']),
  krok('isdsSend', () => ['jan.novak', { recipientId: 'mvcr7ab', subject: 'Žádost', documents: [{ filename: 'zadost.txt', mimeType: 'text/plain', base64: Buffer.from('Žádám').toString('base64') }] }]),
  krok('isdsAccounts'),
  krok('isdsRemove', () => ['jan.novak']),
  // text recognition
  krok('ocrSoubor', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 0]),
  krok('ocrObrazek', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 1, `data:image/png;base64,${PNG}`]),
  krok('ocrUlozStranu', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 0, 1, 'MEETING NOTES']),
  krok('ocrText', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 0]),
  krok('ocrUklid', (k) => [k.ucet, k.uid[PREDMET_PRILOH], 0]),
  krok('ocrServerJazyky'),
  chyba('ocrServerPriprav', 'ocr.nedostupne', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 1, `data:image/png;base64,${PNG}`]),
  chyba('ocrServerStrana', 'ocr.nedostupne', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 1, 1, 'ces']),
  krok('ocrServerUklid', (k) => [k.ucet, 'INBOX', k.uid[PREDMET_PRILOH], 1]),
  // translation
  krok('prekladStav'),
  krok('prelozZpravu', () => ['Dobrý den, děkuji za vaši zprávu.', 'cs', 'en']),
  chyba('prekladStahni', 'preklad.nedostupne.vestaveny', () => ['cs-en']),
  krok('prekladSmaz', () => ['cs-en']),
  chyba('prekladRejstrik', 'preklad.nedostupne.vestaveny'),
  // AI connections: an AI client starts our MCP server as the manual set-up says, asks for access,
  // and once approved proposes a clean-up and a contact change, which wait for the user
  chyba('mcpApprove', 'mcp.nenalezen', (k) => ['neni', k.ucet]),
  krok('mcpDeny', () => ['neni']),
  krok('mcpRevoke', () => ['neni']),
  krok('githubCopilot'),
  krok('claudeDesktopPripojit'),
  krok('githubCopilotPripojit'),
  krok('claudeDesktop', () => [], { po: async (v: Odpoved<'claudeDesktop'>) => void (klientAi = await pripojKlientaAi(v.rucne)) }),
  krok('mcpPending', () => [], {
    po: async (_v: Odpoved<'mcpPending'>, k) => {
      for (let i = 0; i < 100 && !k.zadostAi; i++) {
        k.zadostAi = (await klientMotoruTestu().mcpPending()).find((z) => z.name === KLIENT_AI)?.id;
        if (!k.zadostAi) await new Promise((r) => setTimeout(r, 100));
      }
    },
  }),
  krok('mcpPending'),
  krok('mcpApprove', (k) => [k.zadostAi, k.ucet, ['mail_navrh', 'contacts_navrh']], {
    po: async () => {
      for (let i = 0; i < 100; i++) {
        const nastroje = (await klientAi!.listTools()).tools.map((n) => n.name);
        if (nastroje.includes('presun_zpravy') && nastroje.includes('zmen_kontakt')) return;
        await new Promise((r) => setTimeout(r, 100));
      }
      throw new Error('the approved client never got its tools');
    },
  }),
  krok('ulozKontakt', () => [{ jmeno: 'Eva', prijmeni: 'Malá', emaily: [{ adresa: 'eva@example.cz' }] }], {
    po: async (v: { id: number }, k) => {
      await nastrojAi('presun_zpravy', { account: k.ucet, folder: 'INBOX', uids: [k.uid[PREDMET_PRILOZENE]], akce: 'kos', duvod: 'staré' });
      await nastrojAi('zmen_kontakt', { druh: 'smaz', id: v.id });
    },
  }),
  krok('mcpClients'),
  krok('kontaktyNavrhy', () => [], { po: (v: Odpoved<'kontaktyNavrhy'>, k) => void (k.navrhKontaktu = v.cekajici[0]?.id) }),
  krok('kontaktNavrhProved', (k) => [k.navrhKontaktu]),
  krok('uklidAiKolik'),
  krok('uklidAi', () => [], {
    po: (v: Odpoved<'uklidAi'>, k) => {
      const navrh = v.cekajici[0] as { id: number; zpravy: { uid: number }[] };
      k.navrhUklidu = navrh.id;
      k.uidyUklidu = navrh.zpravy.map((z) => z.uid);
    },
  }),
  krok('uklidAiProved', (k) => [k.navrhUklidu, k.uidyUklidu]),
  krok('uklidAi', () => [], { po: (v: Odpoved<'uklidAi'>, k) => void (k.zasahAi = v.zasahy[0]?.id) }),
  krok('uklidAiVrat', (k) => [k.zasahAi]),
  krok('mcpRevoke', (k) => [k.zadostAi]),
  chyba('uklidAiProved', 'navrh.nenalezen', () => [999, [1]]),
  krok('uklidAiZamitni', () => [999]),
  chyba('uklidAiVrat', 'uklidAi.nenalezen', () => [999]),
  chyba('aiSouhlas', 'ai.nedostupne', () => ['neni']),
  chyba('aiSouhlasRozhodni', 'ai.nedostupne', () => ['neni', false]),
  // synchronisation and account transfer
  krok('synchronizace'),
  krok('synchronizaceUcty'),
  krok('prenosUctu'),
  chyba('synchronizacePropojit', 'sluzba.nedostupna', () => ['http://127.0.0.1:9']),
  krok('synchronizacePropojeni', () => ['neni']),
  chyba('synchronizaceTed', 'sluzba.nedostupna'),
  krok('synchronizaceOdpojit'),
  krok('synchronizaceUctyPoslat', () => ['heslo-prenosu-1']),
  krok('synchronizaceUctyPrijmout', () => ['heslo-prenosu-1']),
  krok('prenosUctuPoslat', () => ['heslo-prenosu-1']),
  krok('prenosUctuPrijmout', () => ['heslo-prenosu-1']),
  krok('prenosUctuZahodit', () => ['doWebu']),
  krok('zarizeni'),
  krok('odeberZarizeni', () => ['neni']),
  krok('prohlizece'),
  krok('zapomenProhlizec', () => ['neni']),
  krok('zapomenVsechnyProhlizece'),
  krok('odhlasitVsude'),
  chyba('prenosStahnout', 'sluzba.nedostupna', () => [{}]),
  // the settings file
  krok('prenosVyvez', (k) => [join(k.data, 'nastaveni.kvln'), { heslo: 'heslo-souboru-1', ucty: true }]),
  krok('prenosNahled', (k) => [join(k.data, 'nastaveni.kvln'), 'heslo-souboru-1']),
  krok('prenosNahledObsahu', (k) => [readFileSync(join(k.data, 'nastaveni.kvln'), 'utf8'), 'heslo-souboru-1']),
  krok('prenosNahledObsahu', () => ['tohle není soubor s nastavením', 'heslo-souboru-1']),
  krok('prenosPouzij', (k) => [join(k.data, 'nastaveni.kvln'), { heslo: 'heslo-souboru-1', prepsatExistujici: false }]),
  krok('prenosPouzijObsah', (k) => [readFileSync(join(k.data, 'nastaveni.kvln'), 'utf8'), { heslo: 'heslo-souboru-1' }]),
  krok('prenosPouzij', (k) => [join(k.data, 'nastaveni.kvln'), { heslo: 'spatne-heslo-1' }]),
  // backup, clean-up, maintenance and scheduler
  krok('backupStart', (k) => [k.ucet, mkdirSync(join(k.data, 'zaloha'), { recursive: true }) ?? join(k.data, 'zaloha'), 'mbox']),
  krok('backupStatus'),
  krok('backupStop'),
  krok('uklid', (k) => [k.ucet]),
  krok('uklidNastav', (k) => [k.ucet, 'trash', 30]),
  krok('uklidTed', (k) => [k.ucet]),
  krok('udrzbaStav'),
  krok('udrzbaZrychlit'),
  krok('udrzbaUvolnit', () => [3650]),
  krok('osPlan'),
  krok('osPlanSet', () => [false]),
  // last: the accounts go
  krok('accounts'),
  krok('removeAccount', (k) => [k.ucet2]),
];

let klicenka: Awaited<ReturnType<typeof spustKlicenku>>;
let server: Server;
let sink: Awaited<ReturnType<typeof spustSink>>;
let isds: Awaited<ReturnType<typeof spustFalesnouIsds>>;
let ollama: FalesnaOllama;
let rejstrik: Awaited<ReturnType<typeof spustRejstrik>>;
let autorizace: Awaited<ReturnType<typeof spustAutorizaci>>;
let motor: Motor;
let pracovni = '';
let zavrenyPort = 0;

const chybi = [jeMotor() ? '' : 'the engine and its Node runtime (make build)', DOVECOT ? '' : 'dovecot (scripts/install-deps.sh)'].filter(Boolean);

describe('the engine client against the real engine and its description', () => {
  beforeAll(async () => {
    if (chybi.length) throw new Error(`missing: ${chybi.join(', ')}`);
    pracovni = mkdtempSync(join(tmpdir(), 'korvelin-smlouva-'));
    [klicenka, server, isds, ollama, rejstrik, autorizace] = await Promise.all([
      spustKlicenku(), spustServer([ALENA, BOHDAN]), spustFalesnouIsds(), spustFalesnouOllamu(), spustRejstrik(),
      spustAutorizaci({ email: MICROSOFT, klient: 'korvelin-zkouska' }),
    ]);
    sink = await spustSink({ uzivatel: ADRESA, heslo: ALENA.heslo });
    await server.dovecot.sNim(ALENA.jmeno, async (k) => {
      await k.append('INBOX', zpravaSPrilohami());
      await k.append('INBOX', zpravaSPrilozenou());
      await k.append('INBOX', dnesni());
      await k.append('INBOX', zpravaSObrazky('http://127.0.0.1:9/obrazek.png'));
      for (const z of zpravyKonverzace()) await k.append('INBOX', z);
    });
    zavrenyPort = await volnyPort();
    // an installed desktop AI client, as its configuration folder shows it
    mkdirSync(join(pracovni, 'config', 'Claude'), { recursive: true });
    const systemctl = join(pracovni, 'systemctl');
    mkdirSync(systemctl);
    motor = await spustMotor({
      port: await volnyPort(),
      klic: novyKlic(),
      env: {
        ...klicenka.env,
        NODE_EXTRA_CA_CERTS: server.certifikat,
        NODE_OPTIONS: `--require ${PODVRH_OBJEVENI}`,
        KORVELIN_TEST_OBJEVENI: JSON.stringify({
          srv: {
            '_imaps._tcp.jinde.test': [{ name: 'imap.sluzba.test', port: 993, priority: 0, weight: 0 }],
            '_submissions._tcp.jinde.test': [{ name: 'smtp.sluzba.test', port: 465, priority: 0, weight: 0 }],
          },
        }),
        KORVELIN_OLLAMA: ollama.adresa,
        KORVELIN_REJSTRIK: rejstrik.adresa,
        KORVELIN_ISDS_ZAKLAD: isds.zaklad,
        KORVELIN_MICROSOFT_KLIENT: 'korvelin-zkouska',
        KORVELIN_MICROSOFT_AUTORIZACE: autorizace.autorizace,
        KORVELIN_MICROSOFT_TOKEN: autorizace.token,
        PATH: `${FALESNY_SYSTEMCTL}:${process.env.PATH}`,
        XDG_CONFIG_HOME: join(pracovni, 'config'),
        FALESNY_SYSTEMCTL: systemctl,
      },
    });
  }, 90_000);

  afterAll(async () => {
    await klientAi?.close().catch(() => {});
    await motor?.zabij();
    if (motor) rmSync(motor.data, { recursive: true, force: true });
    await Promise.all([sink?.zastav(), server?.zastav(), isds?.zavri(), ollama?.zavri(), rejstrik?.zavri(), autorizace?.zastav()]);
    await klicenka?.zastav();
    if (pracovni) rmSync(pracovni, { recursive: true, force: true });
  });

  it('every answer and every refusal matches the description', async () => {
    // stubbed globals are undone before each test
    vi.stubGlobal('window', {
      location: { href: 'korvelin://app.localhost/' },
      __KORVELIN__: { invoke: async (c: string) => (c === 'engine_port' ? motor.port : motor.klic), listen: () => () => {}, once: () => () => {}, emit: async () => {}, label: 'main' },
    });
    const { klientMotoru } = await import('../core/klient_motoru');
    klientMotoruTestu = () => klientMotoru;
    const klient = klientMotoru as unknown as Record<string, (...a: unknown[]) => Promise<unknown>>;
    // The engine's own answer, before a member makes its result of it.
    let naposledy: unknown;
    const fetchPuvodni = globalThis.fetch;
    vi.stubGlobal('fetch', async (...a: Parameters<typeof fetch>) => {
      const r = await fetchPuvodni(...a);
      naposledy = (r.headers.get('Content-Type') ?? '').includes('json') ? await r.clone().json() : undefined;
      return r;
    });
    const k: Kontext = { ucet: '', ucet2: '', slozka: 'INBOX', uid: {}, data: pracovni };
    const nesedi: string[] = [];
    const videno: Videno = new Map();
    const vypis: unknown[] = [];
    for (const s of KROKY) {
      const schema = ODPOVEDI[s.clen];
      const zacatek = Date.now();
      let vysledek: unknown;
      let vyjimka: unknown = null;
      naposledy = undefined;
      try {
        vysledek = await klient[s.clen](...s.args(k));
        if (ADRESY.has(s.clen)) {
          const r = await fetchPuvodni(String(vysledek));
          if (!r.ok) vyjimka = Object.assign(new Error(`HTTP ${r.status}`), { data: await r.json().catch(() => null) });
          else await r.arrayBuffer();
        }
      } catch (e) {
        vyjimka = e;
      }
      const odpoved = ADRESY.has(s.clen) ? vysledek : naposledy;
      const kod = (vyjimka as { data?: { kod?: unknown } } | null)?.data?.kod;
      if (vyjimka && !(KODY_CHYB as readonly unknown[]).includes(kod)) nesedi.push(`${s.clen}: refused with a code not described: ${JSON.stringify(kod)}`);
      const ocekavana = typeof s.chyba === 'function' ? s.chyba(k) : s.chyba;
      vypis.push({ clen: s.clen, ms: Date.now() - zacatek, odpoved, chyba: (vyjimka as { data?: unknown } | null)?.data ?? (vyjimka ? String(vyjimka) : undefined) });
      if (ocekavana) {
        if (!vyjimka) nesedi.push(`${s.clen}: answered where "${ocekavana}" was expected`);
        else if (kod !== ocekavana) nesedi.push(`${s.clen}: refused with ${JSON.stringify(kod)} (${String(vyjimka)}), "${ocekavana}" expected`);
        continue;
      }
      if (vyjimka) {
        nesedi.push(`${s.clen}: ${String(vyjimka)} ${JSON.stringify((vyjimka as { data?: unknown }).data ?? '')}`);
        continue;
      }
      const v = schema.safeParse(odpoved);
      if (!v.success) {
        nesedi.push(`${s.clen}: ${v.error.issues.map((i) => `${i.path.join('.') || '(answer)'}: ${i.message}`).join('; ')}`);
        continue;
      }
      zaznamenejPole(schema, odpoved, videno);
      if (s.po) await s.po(odpoved as never, k);
    }
    // KORVELIN_SMLOUVA_VYPIS=<file> keeps every answer, for whoever extends the description
    if (process.env.KORVELIN_SMLOUVA_VYPIS) writeFileSync(process.env.KORVELIN_SMLOUVA_VYPIS, JSON.stringify(vypis, null, 1));
    expect(nesedi).toEqual([]);
    const volane = new Set<string>(KROKY.map((s) => s.clen));
    expect(nevidenaPole(ODPOVEDI, Object.keys(ODPOVEDI).filter((c) => volane.has(c)), videno)).toEqual(Object.keys(NEVIDENA).sort());
  }, 120_000);
});

describe('what the contract covers', () => {
  it('describes every member of the engine client, and calls each here or names why not', async () => {
    vi.stubGlobal('window', { location: { href: 'korvelin://app.localhost/' } });
    const { klientMotoru } = await import('../core/klient_motoru');
    const clenove = Object.keys(klientMotoru).sort();
    expect(Object.keys(ODPOVEDI).sort()).toEqual(clenove);
    const volane = new Set<string>(KROKY.map((s) => s.clen));
    expect(clenove.filter((c) => !volane.has(c) && !(c in NEVOLANE))).toEqual([]);
    expect(Object.keys(NEVOLANE).filter((c) => volane.has(c))).toEqual([]);
  });
});

describe('error codes', () => {
  it('the description lists exactly the codes the engine can send', () => {
    const { kody, nesledovatelne } = kodyMotoru(join(KOREN, 'engine'));
    expect([...KODY_CHYB].sort()).toEqual([...kody].sort());
    // the one place that passes on a code it was handed: the server answering a request's error
    expect(nesledovatelne).toEqual(['src/http/server_http.cjs:92']);
  });

  it('every code the page shows by a text of its name has that text', () => {
    const { podleSouboru } = kodyMotoru(join(KOREN, 'engine'));
    expect([...(podleSouboru.get('src/posta/mezi_ucty.cjs') ?? [])].filter((k) => k.startsWith('prenos.')).sort()).toEqual([...KODY_PRESUNU_MEZI_UCTY]);
    expect([...(podleSouboru.get('src/pravidla/pravidla.cjs') ?? [])].sort()).toEqual([...KODY_PRAVIDEL]);
    const texty = new Set<string>(KLICE);
    const klice = [...KODY_PRESUNU_MEZI_UCTY, ...KODY_PRAVIDEL.map((k) => `rules.err.${k}`)];
    expect(klice.filter((k) => !texty.has(k))).toEqual([]);
  });

  it('every code the page compares with or translates is one the engine can send', () => {
    const mapovane = kodyStranky(join(KOREN, 'ui'));
    expect(mapovane.length).toBeGreaterThan(0);
    expect(mapovane.filter(([kod]) => !(KODY_CHYB as readonly string[]).includes(kod))).toEqual([]);
  });
});
