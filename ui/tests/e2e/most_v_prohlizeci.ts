// The shell's bridge as the page sees it, for a page in a plain browser: injected before any
// script of the page, answering the engine's port and key and recording every call with the
// moment it came and whether the main view was mounted by then.

export interface ZaznamPrikazu {
  cmd: string;
  args: unknown;
  cas: number;
  hlavniPripojena: boolean;
}

export interface NastaveniMostu {
  port: number;
  klic: string;
  /** Local storage written before the page's first load (not on reloads). */
  ulozisteNaStartu?: Record<string, string>;
  /** The data-folder move: running for `beziMs` from the first question, then `pak`; a retry finishes it. */
  stehovani?: { beziMs: number; pak: { stav: string; chyba: string | null } };
  /** Further commands and their answers (such as the current monitor). */
  odpovedi?: Record<string, unknown>;
  /** A document of this many pages for text recognition: `ocr_precti` reports each page read as `ocr-strana`. */
  ocrStran?: number;
}

declare global {
  interface Window {
    __prikazy: ZaznamPrikazu[];
  }
}

/** Runs inside the page (passed to `addInitScript`); must not close over anything. */
export function vlozMostDoStranky(n: NastaveniMostu): void {
  const nacteni = Number(sessionStorage.getItem('e2e.nacteni') ?? '0') + 1;
  sessionStorage.setItem('e2e.nacteni', String(nacteni));
  if (nacteni === 1) for (const [k, v] of Object.entries(n.ulozisteNaStartu ?? {})) localStorage.setItem(k, v);
  window.__prikazy = [];
  const posluchaci = new Map<string, Set<(p: unknown) => void>>();
  const odpovedi: Record<string, unknown> = {
    engine_port: n.port,
    engine_klic: n.klic,
    app_ready: null,
    ...n.odpovedi,
  };
  let stehovani = n.stehovani ?? null;
  let prvniDotaz: number | null = null;
  const odpovez = (cmd: string): unknown => {
    if (cmd === 'stav_stehovani' && stehovani) {
      prvniDotaz ??= performance.now();
      return performance.now() - prvniDotaz < stehovani.beziMs ? { stav: 'bezi', chyba: null } : stehovani.pak;
    }
    if (cmd === 'zkus_stehovani_znovu') stehovani = null;
    return cmd in odpovedi ? odpovedi[cmd] : null;
  };
  const prectiStrany = async (args: { od: number; pocet: number }) => {
    const strany = [];
    for (let s = args.od; s < args.od + args.pocet && s <= (n.ocrStran ?? 0); s++) {
      const strana = { strana: s, text: `Text strany ${s}` };
      strany.push(strana);
      await new Promise((r) => setTimeout(r, 5));
      for (const h of [...(posluchaci.get('ocr-strana') ?? [])]) h(strana);
    }
    return strany;
  };
  const listen = (udalost: string, h: (p: unknown) => void) => {
    if (!posluchaci.has(udalost)) posluchaci.set(udalost, new Set());
    posluchaci.get(udalost)!.add(h);
    return () => void posluchaci.get(udalost)?.delete(h);
  };
  Object.defineProperty(window, '__KORVELIN__', {
    value: Object.freeze({
      label: 'main',
      invoke: async (cmd: string, args?: unknown) => {
        window.__prikazy.push({
          cmd,
          args: args instanceof Uint8Array ? '[bytes]' : args ?? null,
          cas: performance.now(),
          hlavniPripojena: document.querySelector('[data-okno="hlavni"]') !== null,
        });
        if (cmd === 'ocr_precti' && n.ocrStran) return prectiStrany(args as { od: number; pocet: number });
        return odpovez(cmd);
      },
      listen,
      once: (udalost: string, h: (p: unknown) => void) => {
        const od = listen(udalost, (p) => {
          od();
          h(p);
        });
        return od;
      },
      emit: async (udalost: string, p?: unknown) => {
        for (const h of [...(posluchaci.get(udalost) ?? [])]) h(p);
      },
    }),
  });
}
