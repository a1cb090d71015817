// The native shell injects `window.__KORVELIN__` into our top frame only. Everything the page
// asks of the shell goes through this module, so the rest of the interface never touches the
// global directly and behaves as the hosted edition when it is missing.

export type ArgumentyPrikazu = Record<string, unknown> | Uint8Array | ArrayBuffer;

export interface VolbyPrikazu {
  headers?: Record<string, string>;
}

export interface MostKorvelin {
  invoke(cmd: string, args?: ArgumentyPrikazu, options?: VolbyPrikazu): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
  once(event: string, handler: (payload: unknown) => void): () => void;
  emit(event: string, payload?: unknown): Promise<void>;
  readonly label: string;
}

declare global {
  interface Window {
    __KORVELIN__?: MostKorvelin;
  }
}

/** The shell's bridge object, or null outside the shell. */
export function most(): MostKorvelin | null {
  if (typeof window === 'undefined') return null;
  const m = window.__KORVELIN__;
  return m && typeof m.invoke === 'function' ? m : null;
}

/** A command the shell refused, or that could not be sent; the message is the shell's text. */
export class ChybaPrikazu extends Error {
  readonly prikaz: string;
  constructor(prikaz: string, zprava: string) {
    super(zprava);
    this.name = 'ChybaPrikazu';
    this.prikaz = prikaz;
  }
}

export const MIMO_SHELL = 'shell není k dispozici';

function textChyby(e: unknown): string {
  if (typeof e === 'string') return e;
  if (e instanceof Error) return e.message;
  if (e && typeof e === 'object' && typeof (e as { message?: unknown }).message === 'string') {
    return (e as { message: string }).message;
  }
  try {
    return JSON.stringify(e) ?? String(e);
  } catch {
    return String(e);
  }
}

/**
 * Invokes a shell command. Rejects with `ChybaPrikazu` carrying the shell's text, or
 * `MIMO_SHELL` when the page runs without the shell (no command is attempted then).
 */
export async function prikaz<T = unknown>(
  nazev: string,
  args?: ArgumentyPrikazu,
  volby?: VolbyPrikazu,
): Promise<T> {
  const m = most();
  if (!m) throw new ChybaPrikazu(nazev, MIMO_SHELL);
  try {
    return (await (volby ? m.invoke(nazev, args, volby) : args === undefined ? m.invoke(nazev) : m.invoke(nazev, args))) as T;
  } catch (e) {
    throw new ChybaPrikazu(nazev, textChyby(e));
  }
}

/** For calls that only improve the experience: any failure answers `undefined`. */
export async function prikazTise<T = unknown>(nazev: string, args?: ArgumentyPrikazu): Promise<T | undefined> {
  try {
    return await prikaz<T>(nazev, args);
  } catch {
    return undefined;
  }
}

/** Listens to a shell or window-to-window event; outside the shell nothing ever arrives. */
export function poslouchej<T = unknown>(udalost: string, obsluha: (data: T) => void): () => void {
  const m = most();
  if (!m) return () => {};
  return m.listen(udalost, obsluha as (payload: unknown) => void);
}

/** Like `poslouchej`, but the handler runs for the first event only. */
export function jednou<T = unknown>(udalost: string, obsluha: (data: T) => void): () => void {
  const m = most();
  if (!m) return () => {};
  return m.once(udalost, obsluha as (payload: unknown) => void);
}

/** Emits an event to every window of the program; outside the shell it goes nowhere. */
export async function vysli(udalost: string, data?: unknown): Promise<void> {
  const m = most();
  if (!m) return;
  await m.emit(udalost, data);
}

/** This web view's window label (`main`, `msg-…`, `compose-…`); empty outside the shell. */
export function stitekOkna(): string {
  return most()?.label ?? '';
}
