// What the engine answers each member of the engine client, as far as the page reads it: one
// description shared by the client's types, the page tests' fixtures and the contract test that
// checks it against the real engine. The engine may send more; what is described here it must send
// (an optional field: at least sometimes). Members whose answer the page does not read are
// `z.unknown()`.
import { z } from 'zod';

const cislo = z.number();
const text = z.string();
const ano = z.boolean();
const id = z.union([z.string(), z.number()]);
const nic = z.unknown();
const cesta = z.object({ path: text });

// ---- accounts

export const ucet = z.object({
  id: text,
  user: text,
  label: text,
  host: text,
  port: cislo,
  secure: ano,
  smtpHost: text.optional(),
  smtpPort: cislo.optional(),
  smtpSecure: ano.optional(),
  fromName: text.optional(),
  signature: text.optional(),
  barva: text.optional(),
  hesloZastaveno: ano.optional(),
  /** only an account signed in through Microsoft */
  auth: z.literal('microsoft').optional(),
  /** the S/MIME certificate the account signs with */
  signing: z.object({
    name: text,
    thumbprint: text,
    type: text,
    emails: z.array(text),
    serial: text,
    issuer: text,
    validTo: text.nullable(),
    source: text,
    enabled: ano,
  }).optional(),
});

export const servery = z.object({ imap: text, imapPort: cislo, smtp: text, smtpPort: cislo });

// ---- folders, lists and messages

export const slozka = z.object({
  path: text,
  name: text,
  delimiter: text,
  specialUse: z.string().nullable().optional(),
  noinferiors: ano.optional(),
  unseen: cislo.optional(),
  messages: cislo.nullable().optional(),
  odkladaci: ano.optional(),
});

export const souhrnZpravy = z.object({
  uid: cislo,
  folder: text,
  account: text.optional(),
  seen: ano,
  flagged: ano,
  labels: z.array(text),
  hasAttachments: ano,
  subject: text,
  from: text,
  fromAddress: text,
  date: z.union([text, cislo]),
});

export const priloha = z.object({ index: cislo, filename: text, contentType: text });

export const reakce = z.object({ emoji: text, from: text, fromText: text.optional(), ts: cislo, mine: ano });

export const detailZpravy = souhrnZpravy.extend({
  messageId: text.nullable(),
  to: text,
  cc: text,
  bcc: text,
  replyTo: text,
  inReplyTo: text.nullable(),
  refs: z.array(text),
  text: text.nullable().optional(),
  html: text.nullable().optional(),
  attachments: z.array(priloha),
  reactions: z.array(reakce).optional(),
});

export const seznamZprav = z.object({ messages: z.array(souhrnZpravy), total: cislo, pending: nic.optional() });

export const vysledekPresunu = z.object({
  suggest: nic.optional(),
  odblokovano: nic.optional(),
  stitky: z.object({ klice: z.array(text), vratit: nic }).optional(),
});

export const stitek = z.object({ key: text, name: text, color: text, druh: text });
export const blok = z.object({ pattern: text, kind: text });

export const stitekSouhrnu = z.object({ key: text, name: text, color: text.optional(), n: cislo });

/** The All-mail summary (`/api/unified/summary`). */
export const souhrnPosty = z.object({
  unread: cislo,
  /** arrived today */
  today: cislo,
  flagged: cislo,
  byAccount: z.array(z.object({ account: text, unread: cislo })),
  byLabel: z.array(stitekSouhrnu),
});

const hledani = z.object({ messages: z.array(souhrnZpravy), slozky: nic });

/** A sorting rule: mail from a sender or domain, or with a subject (and text), goes to `target`. */
export const pravidlo = z.object({
  id: cislo,
  kind: z.enum(['sender', 'domain', 'predmet']),
  pattern: text,
  subject: text,
  text,
  target: text,
});

/** A message waiting in the outbox or the scheduled queue. */
export const polozkaFronty = z.object({
  id: cislo,
  account: text,
  druh: z.enum(['planovana', 'odesilana']),
  subject: text,
  to: text,
  sendAt: cislo,
  zastaveno: ano,
  moznaOdeslana: ano,
  /** why the last attempt failed */
  chyba: text.nullable(),
  /** when the last attempt was */
  pokus: cislo.nullable(),
});

// ---- engine state

export const stavMotoru = z.object({
  engine: ano,
  state: z.enum(['online', 'degraded', 'offline']),
  fails: cislo,
  lastOkMs: cislo.nullable(),
  error: text,
  authError: nic.optional(),
  connError: nic.optional(),
  pretizeniUcet: text.nullable().optional(),
});

// ---- calendar

export const udalostKalendare = z.object({
  id: id.optional(),
  start: z.union([cislo, text]).optional(),
  allDay: ano.optional(),
  summary: text.optional(),
});

// ---- signing

export const certifikatUloziste = z.object({
  thumbprint: text,
  name: text,
  subject: text.optional(),
  type: text.optional(),
  emails: z.array(text),
  validTo: text.nullable().optional(),
  expired: ano.optional(),
});

// ---- AI connections, sync, transfers

const propojeni = z.object({ instalace: z.array(z.object({ stav: text })), rucne: z.object({ command: text, args: z.array(text) }) });
const pripojeni = z.object({ vysledky: z.array(z.object({ stav: text })) });
const balik = z.object({ ucty: nic, kdy: cislo }).nullable();
const poslani = z.object({ ok: ano.optional(), ucty: nic.optional(), chyba: text.optional() });
const prijeti = z.object({ ok: ano.optional(), vysledek: nic.optional(), chyba: text.optional() });
const pouziti = z.object({ vysledek: nic.optional(), volby: z.record(z.string(), nic).nullable().optional(), chyba: text.nullable().optional() });
const nahled = z.object({ shrnuti: z.object({ hesla: nic.optional() }).optional(), plan: nic.optional(), chyba: text.nullable().optional() });
const planOs = z.object({ zapnuto: ano, podporovano: ano, kazdychMinut: cislo.optional(), chyba: text.nullable().optional() });
const zaznam = z.record(z.string(), nic);

export const ODPOVEDI = {
  // accounts
  accounts: z.array(ucet),
  serveryAdresy: z.object({ servery }),
  addAccount: z.object({ id: text }),
  overitUcet: z.object({ ok: ano, duvod: text.nullable().optional(), server: text.optional(), smtpNeovereno: ano.optional() }),
  updateAccount: nic,
  reorderAccounts: z.array(ucet),
  removeAccount: nic,
  zkusitZnovu: nic,
  oauthMicrosoftStart: z.object({
    id: text,
    url: text,
    servery: z.object({ host: text, port: cislo, smtpHost: text, smtpPort: cislo, smtpSecure: ano }),
  }),
  oauthMicrosoftStav: z.object({ stav: text, email: text.optional(), chyba: text.optional() }),
  // folders
  folders: z.array(slozka),
  slozkyUlozene: z.array(slozka),
  createFolder: z.object({ created: ano, path: text }),
  renameFolder: nic,
  deleteFolder: nic,
  markFolderSeen: z.object({ pocet: cislo }),
  watch: nic,
  indexStatus: z.object({ syncing: ano, bodies: cislo, indexed: cislo }),
  // lists and search
  messages: seznamZprav,
  unified: seznamZprav,
  unifiedSummary: souhrnPosty,
  unifiedMembers: z.array(z.object({ folder: text, included: ano })),
  setUnifiedMember: nic,
  search: z.array(souhrnZpravy),
  searchAccount: hledani,
  searchAll: hledani,
  unifiedSearch: z.object({ messages: z.array(souhrnZpravy), pending: nic }),
  harvest: z.object({ addresses: z.array(text), total: cislo }),
  thread: z.object({ messages: z.array(souhrnZpravy) }),
  // single messages
  message: detailZpravy,
  signature: z.object({ signer: z.object({ email: text.nullable() }), matchesFrom: ano }),
  messageSource: z.object({ text, bajtu: cislo, useknuto: ano }),
  /** an attached message, as a message of the folder (never unread, flagged or labelled) */
  prilozenaZprava: detailZpravy,
  setSeen: nic,
  move: vysledekPresunu,
  del: z.object({ movedTo: text.optional(), uid: cislo.optional() }),
  spam: nic,
  potvrzeniPrecteni: z.object({ odeslano: ano }),
  reaction: z.object({ reactions: z.array(reakce) }),
  setLabel: z.object({ serverOk: ano }),
  // bulk
  setSeenMany: nic,
  setFlagged: nic,
  nastavZnacku: nic,
  moveMany: vysledekPresunu,
  copyMany: nic,
  delMany: nic,
  meziUcty: z.object({
    vysledky: z.array(z.object({ uid: cislo, uzTamByla: ano, originalZustal: ano })),
    odblokovano: nic.optional(),
  }),
  vratStitky: nic,
  snooze: z.object({ count: cislo }),
  unsnooze: z.object({ count: cislo }),
  snoozeFolder: nic,
  // attachments and files
  attachmentUrl: text,
  attachmentFile: nic,
  attachmentsZipUrl: text,
  messageDownloadUrl: text,
  messagesZipUrl: text,
  attachmentOdkaz: z.object({ url: text }),
  saveAttachment: cesta,
  saveEml: z.object({ pocet: cislo, path: text, chyby: nic }),
  officeSupport: z.object({ available: ano }),
  officePdfUrl: text,
  printSheet: z.object({ url: text }),
  freeName: cesta,
  saveFile: cesta,
  ulozProtokol: cesta,
  nahledOdkazu: z.object({ titulek: text.optional(), obrazek: text.optional() }),
  obrazekZWebu: z.object({ data: text }),
  // sending, drafts and scheduling
  send: z.object({ queued: ano, obrazkyOdkazem: nic.optional() }),
  saveDraft: z.object({ uid: cislo, folder: text }),
  volbyKonceptu: z.object({ volby: zaznam.nullable() }),
  schedule: nic,
  scheduled: z.array(polozkaFronty),
  odesilane: z.array(polozkaFronty),
  cancelScheduled: nic,
  sendScheduledNow: nic,
  unschedule: nic,
  autoodpoved: zaznam,
  ulozAutoodpoved: nic,
  // rules, block list and labels
  rules: z.array(pravidlo),
  addRule: z.object({ rules: z.array(pravidlo), moved: cislo }),
  nahledPravidla: z.object({ vDorucene: cislo, jinde: z.array(z.object({ n: cislo, folder: text })) }),
  removeRule: nic,
  refuseRule: z.object({ tichoDo: cislo }),
  blocklist: z.array(blok),
  block: z.object({ blocks: z.array(blok) }),
  unblock: nic,
  labels: z.array(stitek),
  addLabel: stitek,
  updateLabel: nic,
  removeLabel: nic,
  adoptableLabels: z.array(z.object({ key: text, name: text, count: cislo, odhad: ano, ukazky: z.array(text) })),
  adoptLabels: z.object({ labels: z.array(stitek) }),
  // engine state, preferences and settings
  health: nic,
  instalace: z.object({ id: text }),
  status: stavMotoru,
  volby: z.record(z.string(), nic),
  ulozVolbu: nic,
  settings: zaznam,
  updateSettings: zaznam,
  // calendar and invitations
  calendar: z.array(udalostKalendare),
  upcoming: z.array(udalostKalendare),
  saveEvent: z.object({ id, summary: text, removedAttendees: z.array(nic).optional() }),
  deleteEvent: nic,
  deleteOccurrence: nic,
  dueReminders: z.array(z.object({ id })),
  ackReminders: nic,
  inviteToEvent: z.object({ sentTo: z.array(text) }),
  invite: z.object({ method: text.optional(), organizer: nic.optional() }),
  inviteReply: nic,
  inviteToCalendar: nic,
  // contacts
  kontakty: z.array(zaznam),
  ulozKontakt: zaznam,
  smazKontakt: nic,
  zapamatujKontakty: nic,
  prevedKontakty: z.object({ ok: ano }),
  importujKontakty: z.object({ ulozeno: cislo, odmitnuto: cislo }),
  kontaktyDuplicity: z.array(z.object({ kontakty: z.array(zaznam) })),
  sloucKontakty: z.object({ kontakt: zaznam }),
  nechatKontaktyOddelene: nic,
  kontaktyNavrhy: z.object({ cekajici: z.array(zaznam) }),
  kontaktNavrhProved: z.object({ popis: text }),
  kontaktNavrhZamitni: nic,
  kontaktyNavrhyVse: z.object({ hotovo: cislo }),
  firma: z.object({
    fyzickaOsoba: ano,
    jmeno: text.optional(),
    prijmeni: text.optional(),
    oznaceni: text.optional(),
    nazev: text.optional(),
    adresa: nic.optional(),
    rejstrik: text.optional(),
  }),
  skupinyKontaktu: nic,
  // stationery and the snippet drawer
  kabatky: z.array(z.object({ id: text, nazev: text, ucty: z.array(text).optional() })),
  ulozKabatek: z.object({ nazev: text }),
  smazKabatek: nic,
  suplik: z.array(z.object({ id: text, nazev: text, predmet: text, telo: text, kabatek: text.nullable(), zmeneno: cislo })),
  ulozZasobu: nic,
  smazZasobu: nic,
  // data boxes
  isdsAccounts: z.array(z.object({ login: text, label: text, boxId: text.nullable() })),
  isdsAdd: nic,
  isdsUpdate: nic,
  isdsRemove: nic,
  isdsCheck: nic,
  isdsMessages: z.array(zaznam),
  isdsFetch: z.object({ pocet: cislo, odeslanych: cislo, nove: cislo, potiz: nic.optional() }),
  isdsMessage: z.object({ documents: z.array(zaznam), zfo: nic.optional(), zfoSigner: text.optional(), zfoProblem: text.optional() }),
  isdsStahniZfo: z.object({ zfoSigner: text.optional() }),
  isdsSearch: z.array(z.object({ id: text, name: text })),
  isdsSend: z.object({ id: text }),
  isdsSave: cesta,
  isdsDokumentUrl: text,
  // text recognition
  ocrSoubor: z.object({ cesta: text }),
  ocrObrazek: z.object({ cesta: text }),
  ocrUlozStranu: nic,
  ocrText: z.object({ strany: z.array(z.object({ strana: cislo, text })) }),
  ocrUklid: nic,
  ocrServerJazyky: z.object({ jazyky: z.array(text) }),
  ocrServerPriprav: z.object({ celkem: cislo }),
  ocrServerStrana: z.object({ strana: cislo, text }),
  ocrServerUklid: nic,
  // translation
  prekladStav: z.object({
    kDispozici: ano,
    zapnuto: ano,
    pohon: text,
    smery: z.array(text),
    pohony: z.array(z.object({ klic: text, smery: z.array(text), pripraven: ano, podrobnost: text.optional() })),
    ollamaModely: z.array(text),
    celkemB: cislo,
    /** language pairs of the built-in translator, which this build does not have */
    stazene: z.array(z.object({ klic: text, z: text, do: text, bajtu: cislo, uplny: ano })),
    varovani: z.array(z.object({ druh: text, bajtu: cislo.optional(), klic: text.optional() })),
    /** a download of the built-in translator */
    stahuje: z.null(),
  }),
  prelozZpravu: z.object({ text, jeHtml: ano, pohon: text }),
  prekladStahni: nic,
  prekladSmaz: nic,
  prekladRejstrik: nic,
  // AI connections and clean-up proposals
  mcpPending: z.array(z.object({
    id: text,
    name: text,
    scopes: z.array(text),
    /** the code the client shows, to be compared before approving */
    kod: text,
  })),
  mcpClients: z.array(z.object({ id: text, name: text, scopes: z.array(text), account: text.nullable(), lastUsedTs: cislo.nullable() })),
  mcpApprove: nic,
  mcpDeny: nic,
  mcpRevoke: nic,
  claudeDesktop: propojeni,
  githubCopilot: propojeni,
  claudeDesktopPripojit: pripojeni,
  githubCopilotPripojit: pripojeni,
  uklidAi: z.object({ cekajici: z.array(zaznam), zasahy: z.array(zaznam) }),
  uklidAiKolik: z.object({ kolik: cislo }),
  uklidAiProved: z.object({ presunuto: cislo, preskoceno: cislo }),
  uklidAiZamitni: nic,
  uklidAiVrat: z.object({ vraceno: cislo, nenalezeno: cislo }),
  aiSouhlas: nic,
  aiSouhlasRozhodni: nic,
  // synchronisation and account transfer
  synchronizace: z.object({
    propojeno: ano,
    server: text.nullable(),
    posledni: z.object({ ok: ano, kdy: cislo, chyba: text.nullable() }).nullable(),
  }),
  synchronizacePropojit: z.object({ id: text, url: text }),
  synchronizacePropojeni: z.object({ stav: text, chyba: text.nullable().optional() }),
  synchronizaceTed: nic,
  synchronizaceOdpojit: nic,
  synchronizaceUcty: z.object({ balik }),
  synchronizaceUctyPoslat: poslani,
  synchronizaceUctyPrijmout: prijeti,
  prenosUctu: z.object({ doWebu: balik, doAppky: balik }),
  prenosUctuPoslat: poslani,
  prenosUctuPrijmout: prijeti,
  prenosUctuZahodit: nic,
  zarizeni: z.array(zaznam),
  odeberZarizeni: nic,
  prohlizece: z.array(zaznam),
  zapomenProhlizec: nic,
  zapomenVsechnyProhlizece: nic,
  odhlasitVsude: nic,
  // settings file
  prenosVyvez: z.object({ cesta: text, velikost: cislo, podpisyBezCertifikatu: nic.optional() }),
  prenosNahled: nahled,
  prenosPouzij: pouziti,
  prenosNahledObsahu: nahled,
  prenosPouzijObsah: pouziti,
  prenosStahnout: nic,
  // backup, clean-up, maintenance and scheduler
  backupStart: nic,
  backupStatus: z.object({ bezi: ano }),
  backupStop: nic,
  uklid: z.object({ trash: text.nullable(), junk: text.nullable(), dny: z.object({ trash: cislo, junk: cislo }) }),
  uklidNastav: z.object({ dny: cislo }),
  uklidTed: z.object({ smazano: cislo }),
  udrzbaStav: zaznam,
  udrzbaZrychlit: z.object({ pred: cislo, po: cislo }),
  udrzbaUvolnit: z.object({ pred: cislo, po: cislo, zahozeno: cislo }),
  osPlan: planOs,
  osPlanSet: planOs,
  // S/MIME signing: each answers the updated account
  signingStore: z.object({ available: ano, certs: z.array(certifikatUloziste) }),
  signingUseStore: z.object({ account: ucet }),
  signingUsePfx: z.object({ account: ucet }),
  signingToggle: z.object({ account: ucet }),
  signingRemove: z.object({ account: ucet }),
  signingTest: nic,
} satisfies Record<string, z.ZodType>;

export type Clen = keyof typeof ODPOVEDI;

/** The engine's answer to a member, as the page may read it. */
export type Odpoved<K extends Clen> = z.infer<(typeof ODPOVEDI)[K]>;
