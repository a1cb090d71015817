import { KLIC_JAZYKA, PREDPONA, ctiText, vsechnyKlice, zapisText } from './uloziste';

// Every preference has one reader, mapping the stored text to a value with the default for
// anything unexpected, and one writer that keeps the value in reactive state and stores it.

type Cteni<T> = (text: string | null) => T;
type NaText<T> = (hodnota: T) => string | null;

export class Volba<T> {
  #hodnota: T = $state() as T;
  readonly klic: string;
  readonly #cti: Cteni<T>;
  readonly #naText: NaText<T>;

  constructor(klic: string, cti: Cteni<T>, naText: NaText<T>) {
    this.klic = klic;
    this.#cti = cti;
    this.#naText = naText;
    this.#hodnota = this.#nacti();
  }

  #nacti(): T {
    try {
      return this.#cti(ctiText(this.klic));
    } catch {
      return this.#cti(null);
    }
  }

  get hodnota(): T {
    return this.#hodnota;
  }

  /** Validates through the reader (anything outside the allowed values becomes the default), then stores. */
  set hodnota(v: T) {
    const platna = this.#cti(this.#naText(v));
    this.#hodnota = platna;
    zapisText(this.klic, this.#naText(platna));
  }

  /** Reads the stored text again (another window changed it). */
  nactiZnovu(): void {
    this.#hodnota = this.#nacti();
  }
}

// Readers.

export function cteniCisla(povolene: readonly number[], vychozi: number): Cteni<number> {
  return (t) => {
    if (t === null || t.trim() === '') return vychozi;
    const n = Number(t);
    return povolene.includes(n) ? n : vychozi;
  };
}

/** "Off only when '0'" (default on) or "on only when '1'" (default off). */
export function cteniAno(vychozi: boolean): Cteni<boolean> {
  return vychozi ? (t) => t !== '0' : (t) => t === '1';
}

export function cteniVyctu<T extends string>(povolene: readonly T[], vychozi: T): Cteni<T> {
  return (t) => (t !== null && (povolene as readonly string[]).includes(t) ? (t as T) : vychozi);
}

export function cteniJson<T>(tvar: (v: unknown) => T | undefined, vychozi: () => T): Cteni<T> {
  return (t) => {
    if (t === null) return vychozi();
    try {
      const v = tvar(JSON.parse(t));
      return v === undefined ? vychozi() : v;
    } catch {
      return vychozi();
    }
  };
}

const jeObjekt = (v: unknown): v is Record<string, unknown> => v !== null && typeof v === 'object' && !Array.isArray(v);
const seznamTextu = (v: unknown) => (Array.isArray(v) && v.every((x) => typeof x === 'string') ? (v as string[]) : undefined);
const posledni = (n: number) => (v: unknown) => seznamTextu(v)?.slice(-n);
function mapa<T>(hodnota: (x: unknown) => x is T) {
  return (v: unknown) => (jeObjekt(v) && Object.values(v).every(hodnota) ? (v as Record<string, T>) : undefined);
}
const jeText = (x: unknown): x is string => typeof x === 'string';
const jeCislo = (x: unknown): x is number => typeof x === 'number' && Number.isFinite(x);

/** Addresses lower-cased, taken from inside angle brackets when present, unique and sorted. */
export function normalizujAdresy(adresy: readonly string[], nejvyse = Infinity): string[] {
  const videne = new Set<string>();
  for (const a of adresy) {
    if (typeof a !== 'string') continue;
    const uvnitr = /<([^>]*)>/.exec(a);
    const adresa = (uvnitr ? uvnitr[1] : a).trim().toLowerCase();
    if (adresa === '') continue;
    videne.delete(adresa);
    videne.add(adresa);
  }
  return [...videne].slice(-nejvyse).sort();
}

// Writers.
const cisloNaText: NaText<number> = (n) => String(n);
const anoNaText: NaText<boolean> = (b) => (b ? '1' : '0');
const textNaText: NaText<string> = (s) => s;
const jsonNaText: NaText<unknown> = (v) => JSON.stringify(v);
/** Flags kept as "1" or absent. */
const priznakNaText: NaText<boolean> = (b) => (b ? '1' : null);

const k = (nazev: string) => PREDPONA + nazev;

function cislo(nazev: string, povolene: readonly number[], vychozi: number) {
  return new Volba(k(nazev), cteniCisla(povolene, vychozi), cisloNaText);
}
function ano(nazev: string, vychozi: boolean) {
  return new Volba(k(nazev), cteniAno(vychozi), anoNaText);
}
function priznak(nazev: string) {
  return new Volba(k(nazev), cteniAno(false), priznakNaText);
}
function vycet<T extends string>(nazev: string, povolene: readonly T[], vychozi: T) {
  return new Volba<T>(k(nazev), cteniVyctu(povolene, vychozi), textNaText as NaText<T>);
}
function json<T>(nazev: string, tvar: (v: unknown) => T | undefined, vychozi: () => T) {
  return new Volba<T>(k(nazev), cteniJson(tvar, vychozi), jsonNaText as NaText<T>);
}

export const JAZYKY = ['en', 'cs', 'es', 'uk', 'de', 'sk'] as const;
export type Jazyk = (typeof JAZYKY)[number];

export const TEMATA = [
  'light', 'dark', 'pink', 'pink-light', 'teal', 'teal-light', 'purple', 'purple-light',
  'navy', 'navy-light', 'brown', 'gold-light', 'gold', 'system',
] as const;
export type Tema = (typeof TEMATA)[number];

export interface Razeni {
  by: string;
  dir: string;
}
export interface VelikostiPanelu {
  folders: number;
  list: number;
  bottomList: number;
  vertFolders: number;
  vertList: number;
  stredniList: number;
}
export interface PosledniMisto {
  account: string;
  folder: string | null;
}
export interface Nahled {
  sbalenaHlavicka: boolean;
  vyskaPriloh: number | null;
}

const VYCHOZI_PANELY: VelikostiPanelu = { folders: 240, list: 340, bottomList: 320, vertFolders: 180, vertList: 320, stredniList: 0 };

function tvarRazeni(v: unknown): Razeni | undefined {
  return jeObjekt(v) && typeof v.by === 'string' && typeof v.dir === 'string' ? { by: v.by, dir: v.dir } : undefined;
}
function tvarPanelu(v: unknown): VelikostiPanelu | undefined {
  if (!jeObjekt(v)) return undefined;
  const out = { ...VYCHOZI_PANELY };
  for (const pole of Object.keys(out) as (keyof VelikostiPanelu)[]) if (jeCislo(v[pole])) out[pole] = v[pole] as number;
  return out;
}
function tvarMista(v: unknown): PosledniMisto | undefined {
  if (!jeObjekt(v) || typeof v.account !== 'string') return undefined;
  return { account: v.account, folder: typeof v.folder === 'string' ? v.folder : null };
}
function tvarNahledu(v: unknown): Nahled | undefined {
  if (!jeObjekt(v)) return undefined;
  const vyska = v.vyskaPriloh;
  return {
    sbalenaHlavicka: v.sbalenaHlavicka === true,
    vyskaPriloh: jeCislo(vyska) && vyska >= 0 ? vyska : null,
  };
}

const cteniZoomu: Cteni<number> = (t) => {
  const n = t === null || t.trim() === '' ? NaN : Number(t);
  return Number.isInteger(n) && n >= 80 && n <= 250 ? n : 100;
};
const cteniIsds: Cteni<boolean | null> = (t) => (t === '1' ? true : t === '0' ? false : null);
const cteniCasu: Cteni<number | null> = (t) => {
  const n = t === null || t.trim() === '' ? NaN : Number(t);
  return Number.isFinite(n) && n >= 0 ? n : null;
};

/** The preferences of the interface, read once when the page loads. */
export const volby = {
  // mirrored to the engine
  refreshSeconds: cislo('refreshSeconds', [0, 30, 60, 120, 300, 600], 300),
  seenDelaySeconds: cislo('seenDelaySeconds', [0, 1, 2, 3, 5, 10, -1], 2),
  showUpcoming: ano('showUpcoming', true),
  startWhere: vycet('startWhere', ['last', 'unified', 'inbox'] as const, 'last'),
  threads: ano('threads', true),
  listDensity: vycet('listDensity', ['jednoradkovy', 'pohodlny'] as const, 'pohodlny'),
  vzhledSlozek: vycet('vzhledSlozek', ['strom', 'korvelin'] as const, 'korvelin'),
  layout: vycet('layout', ['side', 'bottom', 'vertical'] as const, 'side'),
  sort: json<Razeni>('sort', tvarRazeni, () => ({ by: 'date', dir: 'desc' })),
  folderUnread: ano('folderUnread', false),
  folderSize: ano('folderSize', false),
  folderTotal: ano('folderTotal', true),
  podobaZnacky: vycet('podobaZnacky', ['vlajka', 'hvezdicka'] as const, 'hvezdicka'),
  /** null: not chosen; the data-box section then follows the language. */
  isdsEnabled: new Volba<boolean | null>(k('isdsEnabled'), cteniIsds, (b) => (b === null ? null : b ? '1' : '0')),
  vychoziFormat: vycet('vychoziFormat', ['html', 'text'] as const, 'text'),
  kontrolaPravopisu: ano('kontrolaPravopisu', true),
  velikostPisma: cislo('velikostPisma', [100, 125, 150], 100),
  zoomZpravy: new Volba<number>(k('zoomZpravy'), cteniZoomu, cisloNaText),
  blockRemote: ano('blockRemote', true),
  allowSenders: json<string[]>('allowSenders', (v) => (Array.isArray(v) ? normalizujAdresy(v) : undefined), () => []),
  prekladVzdyOd: json<string[]>('prekladVzdyOd', (v) => (Array.isArray(v) ? normalizujAdresy(v, 500) : undefined), () => []),
  theme: vycet<Tema>('theme', TEMATA, 'system'),
  /** null: the phone's default tabs. */
  listaDole: json<string[] | null>('listaDole', (v) => (v === null ? null : seznamTextu(v)), () => null),
  /** One of the six codes, or `system` (the key is then absent). */
  jazyk: new Volba<Jazyk | 'system'>(
    KLIC_JAZYKA,
    cteniVyctu<Jazyk | 'system'>(JAZYKY, 'system'),
    (j) => (j === 'system' ? null : j),
  ),

  // local only
  composeMax: ano('composeMax', false),
  lastPlace: json<PosledniMisto | null>('lastPlace', tvarMista, () => null),
  snoozeLabelKey: new Volba<string | null>(k('snoozeLabelKey'), (t) => (t === '' ? null : t), (s) => s),
  paneSizes: json<VelikostiPanelu>('paneSizes', tvarPanelu, () => ({ ...VYCHOZI_PANELY })),
  collapsedFolders: json<string[]>('collapsedFolders', seznamTextu, () => []),
  sbaleneVeStromu: json<string[]>('sbaleneVeStromu', seznamTextu, () => []),
  recentMoves: json<Record<string, string[]>>('recentMoves', mapa((x): x is string[] => seznamTextu(x) !== undefined), () => ({})),
  freshFolder: json<Record<string, string>>('freshFolder', mapa(jeText), () => ({})),
  melUcty: priznak('melUcty'),
  stehovaniObeOhlaseno: priznak('stehovaniObeOhlaseno'),
  donateShown: new Volba<number | null>(k('donateShown'), cteniCasu, (n) => (n === null ? null : String(n))),
  zVice: json<Record<string, number>>('zVice', mapa(jeCislo), () => ({})),
  nahled: json<Nahled>('nahled', tvarNahledu, () => ({ sbalenaHlavicka: false, vyskaPriloh: null })),
  emojiRecent: json<string[]>('emojiRecent', (v) => seznamTextu(v)?.slice(0, 24), () => []),
  reakcePocty: json<Record<string, number>>('reakcePocty', mapa(jeCislo), () => ({})),
  bezPodpisu: json<string[]>('bezPodpisu', posledni(200), () => []),
  allowRemote: json<string[]>('allowRemote', posledni(1000), () => []),
  adresarDvojiceSbalene: priznak('adresarDvojiceSbalene'),
  contacts: json<Record<string, unknown> | null>('contacts', (v) => (jeObjekt(v) ? v : undefined), () => null),
  contactsPrevedeno: priznak('contacts.prevedeno'),
  updatesMode: vycet('updates.mode', ['oznamit', 'zeptat', 'samo'] as const, 'zeptat'),
  updatesEvery: vycet('updates.every', ['manual', 'daily', 'weekly', 'monthly'] as const, 'weekly'),
  updatesLastCheck: new Volba<number>(k('updates.lastCheck'), (t) => cteniCasu(t) ?? 0, cisloNaText),
};

const sklizne = new Map<string, Volba<number>>();

/** How many messages of the account's Sent folder have been scanned for addresses. */
export function harvest(ucet: string): Volba<number> {
  let v = sklizne.get(ucet);
  if (!v) {
    v = new Volba<number>(k(`harvest.${ucet}`), (t) => cteniCasu(t) ?? 0, cisloNaText);
    sklizne.set(ucet, v);
  }
  return v;
}

/** This installation's identifier (32 lower-case hex), made on first use. */
export function idInstalace(): string {
  const klic = k('updates.installId');
  const ulozeny = ctiText(klic);
  if (ulozeny !== null && /^[0-9a-f]{32}$/.test(ulozeny)) return ulozeny;
  const bajty = crypto.getRandomValues(new Uint8Array(16));
  const novy = Array.from(bajty, (b) => b.toString(16).padStart(2, '0')).join('');
  zapisText(klic, novy);
  return novy;
}

/** Whether this profile has been used before (the main view then skips the first-run welcome). */
export function profilPouzity(): boolean {
  if (ctiText(k('melUcty')) === '1') return true;
  return vsechnyKlice().some((kl) => kl.startsWith(PREDPONA) || /^korvelito\./.test(kl) || kl.endsWith('.locale'));
}
