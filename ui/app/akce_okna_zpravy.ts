import { t } from '../look/texty';
import type { Slozka } from '../core/klient/typy';
import type { HlaskaZOkna, OhlaseniZOkna } from '../core/udalosti_oken';
import { hlaskyPresunu, type VraceniStitku } from '../look/hlasky_presunu';
import { nazevSlozky } from '../mail/vyber_slozky';
import { kratkyCas } from '../look/casy_odlozeni';
import { textChybyPresunu, type DruhPresunu } from '../mail/chyby_presunu';

// The actions of a standalone message window. Whatever removes the message from its folder
// (a move, a delete, a snooze) is reported to the main window, and the window closes.

export interface KlientOkna {
  setSeen(account: string, folder: string, uid: number, seen: boolean): Promise<unknown>;
  moveMany(account: string, folder: string, uids: number[], target: string): Promise<{ suggest?: unknown; odblokovano?: unknown; stitky?: { klice?: unknown; vratit?: unknown } } | null>;
  copyMany(account: string, folder: string, uids: number[], target: string): Promise<unknown>;
  del(account: string, folder: string, uid: number): Promise<unknown>;
  snooze(account: string, folder: string, uids: number[], wakeAt: number): Promise<{ count?: number } | null>;
  setLabel(account: string, folder: string, uids: number[], key: string, on: boolean): Promise<unknown>;
}

export interface ProstrediOkna {
  klient: KlientOkna;
  /** Hands the outcome to the main window and closes this one. */
  predej: (o: OhlaseniZOkna) => Promise<unknown>;
  /** A toast in this window. */
  hlaska: (text: string, druh?: 'success' | 'error' | 'info') => void;
  slozky: () => readonly Slozka[];
  nazevStitku: (klic: string) => string | undefined;
  /** A move target was used: it heads the account's recent folders. */
  pouzitCil?: (account: string, cil: string) => void;
  /** The snooze label's key, found or made; null without one. */
  stitekOdlozeni?: () => Promise<string | null>;
}

const textChyby = (e: unknown) => (e instanceof Error ? e.message : String(e));
const retezce = (v: unknown): string[] => (Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);

export class AkceOknaZpravy {
  #p: ProstrediOkna;
  constructor(readonly account: string, readonly folder: string, readonly uid: number, p: ProstrediOkna) {
    this.#p = p;
  }

  #nazev(cesta: string): string {
    const s = this.#p.slozky().find((x) => x.path === cesta);
    return s ? nazevSlozky(s) : cesta;
  }

  async #zkus<T>(akce: () => Promise<T>, druh?: DruhPresunu): Promise<T | undefined> {
    try {
      return await akce();
    } catch (e) {
      this.#p.hlaska((druh && textChybyPresunu(e, druh)) || textChyby(e), 'error');
      return undefined;
    }
  }

  async neprectena(): Promise<void> {
    await this.#zkus(() => this.#p.klient.setSeen(this.account, this.folder, this.uid, false));
  }

  /** A move within the account: the move toasts (with the labels' undo) go to the main window. */
  async presun(cil: string): Promise<boolean> {
    if (cil === this.folder) return false;
    const v = await this.#zkus(async () => (await this.#p.klient.moveMany(this.account, this.folder, [this.uid], cil)) ?? {}, 'presun');
    if (v === undefined) return false;
    this.#p.pouzitCil?.(this.account, cil);
    const vr = v.stitky?.vratit;
    const vratit: VraceniStitku[] = Array.isArray(vr) && vr.length ? [{ account: this.account, folder: cil, polozky: vr }] : [];
    const hlasky: HlaskaZOkna[] = hlaskyPresunu(
      { pocet: 1, kam: this.#nazev(cil), sundane: retezce(v.stitky?.klice), vratit, odblokovani: retezce(v.odblokovano) },
      this.#p.nazevStitku,
    ).map((z) => ({ text: z.text, ...(z.kind ? { druh: z.kind } : {}), ...(z.ms ? { ms: z.ms } : {}), ...(z.vratit ? { vratit: z.vratit } : {}) }));
    const navrh = v.suggest && typeof v.suggest === 'object' ? { ...(v.suggest as Record<string, unknown>), account: this.account } : undefined;
    await this.#p.predej({ hlasky, ...(navrh ? { navrh } : {}) });
    return true;
  }

  /** A copy leaves the message where it is, so the window stays. */
  async kopiruj(cil: string): Promise<void> {
    const ok = await this.#zkus(async () => (await this.#p.klient.copyMany(this.account, this.folder, [this.uid], cil), true), 'kopie');
    if (ok) this.#p.hlaska(t('move.copied', { folder: this.#nazev(cil), n: 1 }), 'success');
  }

  async smaz(): Promise<boolean> {
    const ok = await this.#zkus(async () => (await this.#p.klient.del(this.account, this.folder, this.uid), true), 'smazani');
    if (!ok) return false;
    await this.#p.predej({ hlasky: [] });
    return true;
  }

  /** Snoozes with the snooze label put on first; a label that cannot be had or put on is no obstacle. */
  async odloz(at: Date): Promise<boolean> {
    try {
      const stitek = (await this.#p.stitekOdlozeni?.()) ?? null;
      if (stitek) await this.#p.klient.setLabel(this.account, this.folder, [this.uid], stitek, true);
    } catch {
      // snoozed without the label
    }
    const v = await this.#zkus(() => this.#p.klient.snooze(this.account, this.folder, [this.uid], at.getTime()));
    const pocet = v?.count ?? 0;
    if (!pocet) return false;
    await this.#p.predej({ hlasky: [{ text: t('snooze.done', { when: kratkyCas(at), n: pocet }) }] });
    return true;
  }
}
