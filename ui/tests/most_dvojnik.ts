import { vi } from 'vitest';
import type { MostKorvelin } from '../core/most';

export type Odpovedi = Record<string, (args: unknown, volby?: unknown) => unknown>;

/** Puts a stand-in of the shell's bridge on the window; commands answer from `odpovedi`. */
export function vlozMost(odpovedi: Odpovedi = {}, label = 'main') {
  const posluchaci = new Map<string, Set<(p: unknown) => void>>();
  const invoke = vi.fn(async (cmd: string, args?: unknown, volby?: unknown) => {
    const f = odpovedi[cmd];
    if (!f) throw `command ${cmd} not found`;
    return f(args, volby);
  });
  const listen = vi.fn((udalost: string, h: (p: unknown) => void) => {
    if (!posluchaci.has(udalost)) posluchaci.set(udalost, new Set());
    posluchaci.get(udalost)!.add(h);
    return () => posluchaci.get(udalost)?.delete(h);
  });
  const once = vi.fn((udalost: string, h: (p: unknown) => void) => {
    const od = listen(udalost, (p) => {
      od();
      h(p);
    });
    return od;
  });
  const most: MostKorvelin = {
    invoke: invoke as MostKorvelin['invoke'],
    listen,
    once,
    emit: vi.fn(async (udalost: string, p?: unknown) => {
      for (const h of [...(posluchaci.get(udalost) ?? [])]) h(p);
    }),
    label,
  };
  window.__KORVELIN__ = most;
  return {
    most,
    invoke,
    /** Delivers a shell event to this page. */
    posli: (udalost: string, p: unknown) => {
      for (const h of [...(posluchaci.get(udalost) ?? [])]) h(p);
    },
    pocetPosluchacu: (udalost: string) => posluchaci.get(udalost)?.size ?? 0,
  };
}

export function nastavUA(ua: string) {
  vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(ua);
}

export const UA_LINUX = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15';
export const UA_WINDOWS = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36 Edg/120.0';
export const UA_ANDROID = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36';
