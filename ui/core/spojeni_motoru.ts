import { veShellu } from './platforma';
import { prikaz } from './most';
import { t } from './preklad';
import { jsonOdpovedi } from './dlouha_odpoved';

// One connection per page: the engine's address and key come from the shell once, and every
// request of the page goes through `zeptejSeMotoru`.

export const VYCHOZI_ADRESA = 'http://127.0.0.1:3001';

let zakladniAdresa = VYCHOZI_ADRESA;
let klic: string | null = null;
let spojeni: Promise<void> | null = null;

const cekej = (ms: number) => new Promise<void>((r) => setTimeout(r, ms));

/** The fetch itself failed: nothing answered (engine not listening, connection reset, timed out). */
export class EngineDownError extends Error {
  constructor() {
    super('engine-down');
    this.name = 'EngineDownError';
  }
}

export type DataChyby = Record<string, unknown> & { error?: unknown; kod?: unknown; ucet?: unknown };

/** A non-2xx answer; `message` is a display text, `data` the answer's JSON body (or `{}`). */
export class ChybaMotoru extends Error {
  readonly data: DataChyby;
  readonly status: number;
  constructor(zprava: string, data: DataChyby, status: number) {
    super(zprava);
    this.name = 'ChybaMotoru';
    this.data = data;
    this.status = status;
  }
}

async function klicZeStranky(): Promise<string | null> {
  try {
    const url = new URL('/__klic-motoru', window.location.href);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
    const res = await fetch(url, { cache: 'no-store' });
    if (!res.ok) return null;
    const text = (await res.text()).trim();
    return /^[A-Za-z0-9_-]{32,}$/.test(text) ? text : null;
  } catch {
    return null;
  }
}

// The shell answers both values from memory; a refusal is a passing hiccup of the start, so the
// pair is asked again a few times rather than leaving the page without a key for the whole run.
const POKUSY_SHELLU = 5;
const PAUZA_SHELLU_MS = 200;

function prijmiPort(port: unknown): void {
  if (typeof port === 'number' && Number.isInteger(port) && port > 0 && port < 65536) {
    zakladniAdresa = `http://127.0.0.1:${port}`;
  }
}

async function zjistiSpojeni(): Promise<void> {
  if (veShellu()) {
    for (let pokus = 0; pokus < POKUSY_SHELLU; pokus++) {
      const [port, k] = await Promise.allSettled([prikaz<unknown>('engine_port'), prikaz<unknown>('engine_klic')]);
      if (port.status === 'fulfilled') prijmiPort(port.value);
      if (k.status === 'fulfilled' && typeof k.value === 'string' && k.value !== '') klic = k.value;
      if (port.status === 'fulfilled' && k.status === 'fulfilled') break;
      if (pokus < POKUSY_SHELLU - 1) await cekej(PAUZA_SHELLU_MS);
    }
  }
  if (klic === null) klic = await klicZeStranky();
}

/** The handshake; shared by every request of the page, never fails. */
export function pripravSpojeni(): Promise<void> {
  spojeni ??= zjistiSpojeni();
  return spojeni;
}

// Another local process may listen where we expect the engine (it took the port first). Before
// the key leaves the page, whoever answers there must prove it knows the key: an HMAC over a
// challenge we chose and the port we reached, which a process relaying to our engine cannot give.
let overenaAdresa: string | null = null;
let overovani: Promise<Overeni> | null = null;

function nahodnaVyzva(): string {
  const bajty = crypto.getRandomValues(new Uint8Array(24));
  return btoa(String.fromCharCode(...bajty)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

async function hmacHex(k: string, zprava: string): Promise<string> {
  const kodovani = new TextEncoder();
  const klicHmac = await crypto.subtle.importKey('raw', kodovani.encode(k), { name: 'HMAC', hash: 'SHA-256' }, false, ['sign']);
  const podpis = new Uint8Array(await crypto.subtle.sign('HMAC', klicHmac, kodovani.encode(zprava)));
  return Array.from(podpis, (b) => b.toString(16).padStart(2, '0')).join('');
}

const NESEDI = { error: 'chybí nebo nesedí klíč enginu', kod: 'klic' };

/** `ok`: proved; `nedostupny`: nothing answered; `nesedi`: something answered but proved nothing. */
type Overeni = 'ok' | 'nedostupny' | 'nesedi';

async function overMotor(k: string, adresa: string, signal?: AbortSignal | null): Promise<Overeni> {
  const vyzva = nahodnaVyzva();
  let res: Response;
  try {
    res = await fetch(`${adresa}/api/health?vyzva=${vyzva}`, { cache: 'no-store', signal: signal ?? undefined });
  } catch {
    return 'nedostupny';
  }
  let dukaz: unknown;
  try {
    dukaz = ((await res.json()) as { dukaz?: unknown })?.dukaz;
  } catch {
    return 'nesedi';
  }
  const port = new URL(adresa).port;
  return res.ok && typeof dukaz === 'string' && dukaz === (await hmacHex(k, `korvelin-motor|${port}|${vyzva}`)) ? 'ok' : 'nesedi';
}

async function overeni(k: string, signal?: AbortSignal | null): Promise<Overeni> {
  if (overenaAdresa === zakladniAdresa) return 'ok';
  overovani ??= (async () => {
    try {
      const adresa = zakladniAdresa;
      const vysledek = await overMotor(k, adresa, signal);
      if (vysledek === 'ok') {
        overenaAdresa = adresa;
        return vysledek;
      }
      // The engine may have had to take another port: the shell knows which.
      if (veShellu()) {
        try {
          prijmiPort(await prikaz<unknown>('engine_port'));
        } catch {
          // asked again at the next request
        }
      }
      return vysledek;
    } finally {
      overovani = null;
    }
  })();
  return overovani;
}

export function adresaMotoru(): string {
  return zakladniAdresa;
}

function zpravaChyby(data: DataChyby, status: number): string {
  if (data.kod === 'server.pretizeni') {
    return typeof data.ucet === 'string' && data.ucet !== ''
      ? t('error.pretizeni', { ucet: data.ucet })
      : t('error.offline');
  }
  if (data.error === 'keyring.unavailable') return t(data.error);
  if (data.kod === 'keyring.notRunning') return t('keyring.notRunning');
  if (typeof data.error === 'string' && data.error !== '') return data.error;
  return `HTTP ${status}`;
}

/**
 * Authorised request of a path under `/api/`; answers the parsed JSON body.
 * Raises `EngineDownError` when nothing answered, `ChybaMotoru` for a non-2xx answer.
 */
export async function zeptejSeMotoru<T = unknown>(cesta: string, volby: RequestInit = {}): Promise<T> {
  await pripravSpojeni();
  let init = volby;
  if (klic !== null) {
    // The key stays here unless the engine proved it: nothing answering is an engine that is down;
    // an answer without the proof is what a wrong key meets, a refusal of the key.
    const stav = await overeni(klic, volby.signal);
    if (stav === 'nedostupny') throw new EngineDownError();
    if (stav === 'nesedi') throw new ChybaMotoru(NESEDI.error, { ...NESEDI }, 401);
    const hlavicky = new Headers(volby.headers);
    hlavicky.set('Authorization', `Bearer ${klic}`);
    init = { ...volby, headers: hlavicky };
  }
  let res: Response;
  try {
    res = await fetch(zakladniAdresa + cesta, init);
  } catch {
    throw new EngineDownError();
  }
  if (res.ok) return jsonOdpovedi<T>(res);
  let data: DataChyby = {};
  try {
    const d: unknown = await res.json();
    if (d && typeof d === 'object' && !Array.isArray(d)) data = d as DataChyby;
  } catch {
    // not JSON
  }
  throw new ChybaMotoru(zpravaChyby(data, res.status), data, res.status);
}

/** POST with a JSON body; `{}` where a request has no data. */
export function posliMotoru<T = unknown>(cesta: string, telo: unknown = {}, volby: RequestInit = {}): Promise<T> {
  const hlavicky = new Headers(volby.headers);
  hlavicky.set('Content-Type', 'application/json');
  return zeptejSeMotoru<T>(cesta, { ...volby, method: volby.method ?? 'POST', headers: hlavicky, body: JSON.stringify(telo ?? {}) });
}

/**
 * Address for elements that cannot send headers (images, frames, downloads, the event stream).
 * Synchronous: valid once one request of the page has completed (and with it the engine's proof).
 */
export function adresaSKlicem(cesta: string): string {
  if (klic === null || overenaAdresa !== zakladniAdresa) return zakladniAdresa + cesta;
  return `${zakladniAdresa}${cesta}${cesta.includes('?') ? '&' : '?'}klic=${encodeURIComponent(klic)}`;
}

export function adresaUdalosti(ucet: string, slozka: string): string {
  return adresaSKlicem(`/api/events?account=${encodeURIComponent(ucet)}&folder=${encodeURIComponent(slozka)}`);
}

/**
 * Health wait: true at the first successful `/api/health`, false after the last failed try;
 * never throws. Each try has its own time-out, so an engine that accepts the connection and
 * never answers cannot hold the start.
 */
export async function pockejNaMotor(pokusy = 120, pauza = 500, limitPokusu = 2000): Promise<boolean> {
  for (let i = 0; i < pokusy; i++) {
    const preruseni = new AbortController();
    const casovac = setTimeout(() => preruseni.abort(), limitPokusu);
    try {
      await zeptejSeMotoru('/api/health', { signal: preruseni.signal, cache: 'no-store' });
      return true;
    } catch {
      // try again
    } finally {
      clearTimeout(casovac);
    }
    if (i < pokusy - 1) await cekej(pauza);
  }
  return false;
}

let zdraviStartu: Promise<boolean> | null = null;

/**
 * The health wait of the page's start, sent once: the entry script races it against its timer and
 * the main view's first start awaits the same answer instead of asking the engine again.
 */
export function pockejNaStartMotoru(): Promise<boolean> {
  zdraviStartu ??= pockejNaMotor();
  return zdraviStartu;
}

const VYPADKY: RegExp[] = [
  /ENOTFOUND/i, /EAI_AGAIN/i, /ECONNREFUSED/i, /ECONNRESET/i, /ETIMEDOUT/i, /ENETUNREACH/i,
  /EHOSTUNREACH/i, /ENETDOWN/i, /EPIPE/i, /getaddrinfo/i, /Failed to fetch/i, /NetworkError/i,
  /Socket timeout/i, /Connection timeout/i, /timed out/i, /receive greeting/i, /Command failed.*socket/is,
  /se nepodařilo najít\. Zkontroluj adresu serveru/i,
  /neodpovídá\. Zkontroluj adresu a port/i,
  /se nedá dosáhnout — vypadá to na výpadek/i,
  /se přerušilo\.$/i,
  /connection not available/i, /unexpected close/i, /ECONNABORTED/i,
];

/** Whether a failure text looks like a lost network or mail-server connection. */
export function jeVypadekSpojeni(chyba: unknown): boolean {
  const text = chyba instanceof Error ? chyba.message : typeof chyba === 'string' ? chyba : String(chyba ?? '');
  return VYPADKY.some((v) => v.test(text));
}

/**
 * Drops stale answers: take `zacni()` before a request, check `jeAktualni(g)` when it answers.
 * Each list or panel that reloads from the engine keeps its own.
 */
export class CitacGeneraci {
  private generace = 0;
  zacni(): number {
    return ++this.generace;
  }
  jeAktualni(g: number): boolean {
    return g === this.generace;
  }
  zahodRozdelane(): void {
    this.generace++;
  }
}
