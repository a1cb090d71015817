// What the main view does to messages given by their keys: each action groups the keys by account
// and folder and asks the engine once per group, one group after another.
import { ChybaMotoru } from '../core/spojeni_motoru';
import { TRVANI_CHYBY_PRESUNU, textChybyPresunu, type DruhPresunu } from './chyby_presunu';
import type { Slozka } from '../core/klient/typy';
import { t, tVolne } from '../look/texty';
import type { DruhHlasky } from '../core/hlasky.svelte';
import { hlaskyPresunu, ukazZaznamPresunu, type VraceniStitku } from '../look/hlasky_presunu';
import { rozeberKlic, klicZpravy } from './klic_zpravy';
import { kratkyCas } from '../look/casy_odlozeni';
import { priznakyZnacky, type StavZnacky } from '../core/znacka_zpravy';

export interface Skupina {
  account: string;
  folder: string;
  uids: number[];
}

/** Groups in the order the keys first name them, each uid once; unreadable keys are skipped. */
export function seskup(klice: readonly string[]): Skupina[] {
  const skupiny = new Map<string, Skupina>();
  for (const k of klice) {
    const a = rozeberKlic(k);
    if (!a) continue;
    const id = `${a.account}\u0000${a.folder}`;
    let s = skupiny.get(id);
    if (!s) skupiny.set(id, (s = { account: a.account, folder: a.folder, uids: [] }));
    if (!s.uids.includes(a.uid)) s.uids.push(a.uid);
  }
  return [...skupiny.values()];
}

type Presun = { suggest?: unknown; odblokovano?: unknown; stitky?: { klice?: unknown; vratit?: unknown } };

export interface KlientAkci {
  setSeen(account: string, folder: string, uid: number, seen: boolean): Promise<unknown>;
  setSeenMany(account: string, folder: string, uids: number[], seen: boolean): Promise<unknown>;
  del(account: string, folder: string, uid: number, permanent?: boolean, jenDoKose?: boolean): Promise<{ movedTo?: string; uid?: number | null } | unknown>;
  move(account: string, folder: string, uid: number, target: string): Promise<unknown>;
  delMany(account: string, folder: string, uids: number[], permanent?: boolean): Promise<unknown>;
  moveMany(account: string, folder: string, uids: number[], target: string): Promise<Presun>;
  copyMany(account: string, folder: string, uids: number[], target: string): Promise<unknown>;
  meziUcty(account: string, folder: string, uids: number[], cilUcet: string, cil: string, kopie: boolean): Promise<{ vysledky: { uid: number; uzTamByla: boolean; originalZustal: boolean }[]; odblokovano?: unknown }>;
  snooze(account: string, folder: string, uids: number[], wakeAt: number): Promise<{ count: number }>;
  unsnooze(account: string, folder: string, uids: number[]): Promise<{ count: number }>;
  setLabel(account: string, folder: string, uids: number[], key: string, on: boolean): Promise<{ serverOk?: boolean }>;
  setFlagged(account: string, folder: string, uids: number[], flagged: boolean): Promise<unknown>;
  nastavZnacku(account: string, folder: string, uids: number[], stav: StavZnacky): Promise<unknown>;
  spam(account: string, folder: string, uid: number, blockPattern: string | null, blockKind: string | null): Promise<unknown>;
  refuseRule(account: string, klic: string, target: string, zdroj: string): Promise<{ tichoDo?: unknown } | null>;
  addRule(account: string, pravidlo: { pattern: string; subject: string }, target: string): Promise<{ moved?: unknown } | null>;
}

/** What the engine offers after a move, with the account it belongs to. */
export interface NavrhPravidla {
  account?: unknown;
  kind?: unknown;
  pattern?: unknown;
  subject?: unknown;
  pocet?: unknown;
  vDorucene?: unknown;
  target?: unknown;
  klic?: unknown;
  zdroj?: unknown;
}

export interface ZmenaRadku {
  labels?: string[];
  flagged?: boolean;
  seen?: boolean;
}

export interface ProstrediAkci {
  klient: KlientAkci;
  potvrd: (text: string, volby: { danger?: boolean; okLabel?: string; cancelLabel?: string }) => Promise<boolean>;
  hlaska: (text: string, druh?: DruhHlasky, ms?: number, action?: { label: string; run: () => void }) => number;
  zavriHlasku: (id: number) => void;
  /** The keys leave the list (and the selection). */
  odeber: (klice: ReadonlySet<string>) => void;
  /** The folders of an account, for the trash and display names. */
  slozky: (account: string) => readonly Slozka[];
  nazevUctu: (account: string) => string;
  nazevStitku: (klic: string) => string | undefined;
  chyba: (e: unknown) => void;
  /** A move target was used: it heads the account's recent folders. */
  pouzitCil?: (account: string, cilovyKlic: string) => void;
  /** The listed rows change at once (a label or the star), before the engine answers. */
  upravRadky?: (klice: ReadonlySet<string>, zmena: (r: ZmenaRadku, klic: string) => ZmenaRadku) => void;
  /** Labels, stars or snoozes changed: the All-mail summary and the folder counts follow. */
  poZmene?: (duvod: 'souhrn' | 'slozky' | 'stitky') => void;
  /** The labels a listed message carries now. */
  stitkyRadku?: (klic: string) => readonly string[] | undefined;
  /** The open list loads again, keeping its rows on screen meanwhile. */
  obnovTise?: () => void;
  /** The account the main view shows. */
  vybranyUcet?: () => string | null;
  /** A quiet refresh of the shown account after something outside the list moved its mail. */
  obnovZDuvodu?: (duvod: 'nove-pravidlo') => void;
}

const text = (v: unknown) => (typeof v === 'string' ? v : '');
const cislo = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

const textChyby = (e: unknown) => (e instanceof Error ? e.message : String(e)).replace(/[.\s]+$/, '');
const jeKos = (s: Slozka | undefined) => !!s && /^\\?trash$/i.test(String(s.specialUse ?? ''));
const jeHotovo = (l: string) => l.toLowerCase() === '$completed';
const retezce = (v: unknown): string[] => (Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);
/** A transfer between accounts went through when it stopped on no error and left no original behind. */
const prenesenoCele = (p: { chyba: string | null; zustalo: number }) => p.chyba === null && p.zustalo === 0;

function textChybyPrenosu(e: unknown): string {
  const kod = e instanceof ChybaMotoru ? e.data.kod : undefined;
  if (typeof kod === 'string' && kod.startsWith('prenos.')) {
    const preklad = tVolne(kod);
    if (preklad && preklad !== kod) return preklad;
  }
  return textChyby(e);
}

export const jeChybaTrvaleho = (e: unknown) => e instanceof ChybaMotoru && (e.data.error === 'delete.permanent' || e.data.kod === 'delete.permanent');

export class AkceZprav {
  #p: ProstrediAkci;
  constructor(p: ProstrediAkci) {
    this.#p = p;
  }

  /** A refusal the engine named goes up as a toast in the user's language; anything else to the error handler. */
  #chybaPresunu(e: unknown, druh: DruhPresunu): void {
    const text = textChybyPresunu(e, druh);
    if (text) this.#p.hlaska(text, 'error', TRVANI_CHYBY_PRESUNU);
    else this.#p.chyba(e);
  }

  nazevCile(account: string, cesta: string, zobrazenyUcet: string | null): string {
    const s = this.#p.slozky(account).find((x) => x.path === cesta);
    const nazev = cesta === 'INBOX' ? t('folders.inbox') : s?.name || cesta;
    return zobrazenyUcet !== null && account !== zobrazenyUcet ? t('move.inAccount', { folder: nazev, account: this.#p.nazevUctu(account) }) : nazev;
  }

  /** The rows follow each group the engine has marked. */
  async oznacPrectene(klice: readonly string[], seen: boolean): Promise<void> {
    try {
      for (const s of seskup(klice)) {
        if (s.uids.length === 1) await this.#p.klient.setSeen(s.account, s.folder, s.uids[0], seen);
        else await this.#p.klient.setSeenMany(s.account, s.folder, s.uids, seen);
        this.#p.upravRadky?.(new Set(s.uids.map((u) => klicZpravy(s.account, s.folder, u))), () => ({ seen }));
      }
    } catch (e) {
      this.#p.chyba(e);
    }
  }

  /**
   * Deletes into the trash; in the trash itself deleting is for good and is asked first. The engine
   * refuses a plain delete that could only be permanent, and that refusal turns into the question too.
   * `natrvalo` (Shift+Delete) deletes for good anywhere, after the same question. Answers whether
   * anything was deleted.
   */
  async smaz(klice: readonly string[], { natrvalo: vynutit = false } = {}): Promise<boolean> {
    const skupiny = seskup(klice);
    if (!skupiny.length) return false;
    let natrvalo = vynutit || skupiny.some((s) => jeKos(this.#p.slozky(s.account).find((x) => x.path === s.folder)));
    if (natrvalo && !(await this.#p.potvrd(t('view.confirmPermaDelete'), { danger: true, okLabel: t('view.delete') }))) return false;
    const smazane = new Set<string>();
    try {
      for (const s of skupiny) {
        try {
          await this.#p.klient.delMany(s.account, s.folder, s.uids, natrvalo);
        } catch (e) {
          if (natrvalo || !jeChybaTrvaleho(e)) throw e;
          if (!(await this.#p.potvrd(t('view.confirmPermaDelete'), { danger: true, okLabel: t('view.delete') }))) break;
          natrvalo = true;
          await this.#p.klient.delMany(s.account, s.folder, s.uids, true);
        }
        for (const uid of s.uids) smazane.add(klicZpravy(s.account, s.folder, uid));
      }
    } catch (e) {
      this.#chybaPresunu(e, 'smazani');
    }
    if (smazane.size) this.#p.odeber(smazane);
    return smazane.size > 0;
  }

  /**
   * One message into the trash with an Undo on the toast (narrow screens: the swipe and the trash
   * buttons). Where only permanent deletion is possible, that is asked as usual instead.
   */
  async smazSVracenim(klic: string): Promise<boolean> {
    const a = rozeberKlic(klic);
    if (!a) return false;
    let v: unknown;
    try {
      v = await this.#p.klient.del(a.account, a.folder, a.uid, false, true);
    } catch (e) {
      if (!jeChybaTrvaleho(e)) {
        this.#chybaPresunu(e, 'smazani');
        return false;
      }
      if (!(await this.#p.potvrd(t('view.confirmPermaDelete'), { danger: true, okLabel: t('view.delete') }))) return false;
      try {
        await this.#p.klient.del(a.account, a.folder, a.uid, true);
      } catch (e2) {
        this.#chybaPresunu(e2, 'smazani');
        return false;
      }
      this.#p.odeber(new Set([klic]));
      return true;
    }
    this.#p.odeber(new Set([klic]));
    const { movedTo, uid } = (v ?? {}) as { movedTo?: unknown; uid?: unknown };
    const vratit =
      typeof movedTo === 'string' && typeof uid === 'number'
        ? {
            label: t('mobil.vratit'),
            run: () =>
              void this.#p.klient.move(a.account, movedTo, uid, a.folder).then(
                () => this.#p.obnovTise?.(),
                (e) => this.#chybaPresunu(e, 'presun'),
              ),
          }
        : undefined;
    this.#p.hlaska(t('mobil.vKosiHlaska'), 'success', 5000, vratit);
    return true;
  }

  /** Into spam; with a known sender the user is asked whether to block them as well. */
  async spam(klic: string, odesilatel: string | null | undefined): Promise<void> {
    const a = rozeberKlic(klic);
    if (!a) return;
    const email = (odesilatel ?? '').trim().toLowerCase();
    const blokovat = email !== '' && (await this.#p.potvrd(t('spam.confirm', { email }), { danger: true }));
    try {
      await this.#p.klient.spam(a.account, a.folder, a.uid, blokovat ? email : null, blokovat ? 'sender' : null);
    } catch (e) {
      this.#chybaPresunu(e, 'presun');
      return;
    }
    this.#p.odeber(new Set([klic]));
    this.#p.hlaska(blokovat ? t('spam.blocked', { email }) : t('spam.moved'), 'success');
  }

  /**
   * Snoozes the messages, labelled with `stitek` when there is one. When the engine refuses, the
   * label comes off again, but only from the messages that did not carry it before.
   */
  async odloz(klice: readonly string[], at: Date, stitek: string | null = null): Promise<boolean> {
    let pocet = 0;
    const smazane = new Set<string>();
    try {
      for (const s of seskup(klice)) {
        const bezStitku = stitek ? s.uids.filter((uid) => !(this.#p.stitkyRadku?.(klicZpravy(s.account, s.folder, uid)) ?? []).includes(stitek)) : [];
        if (stitek) await this.#p.klient.setLabel(s.account, s.folder, s.uids, stitek, true).catch(() => {});
        try {
          pocet += (await this.#p.klient.snooze(s.account, s.folder, s.uids, at.getTime())).count ?? 0;
        } catch (e) {
          if (stitek && bezStitku.length) await this.#p.klient.setLabel(s.account, s.folder, bezStitku, stitek, false).catch(() => {});
          throw e;
        }
        for (const uid of s.uids) smazane.add(klicZpravy(s.account, s.folder, uid));
      }
    } catch (e) {
      this.#p.hlaska(t('snooze.failed', { err: textChyby(e) }), 'error', 10_000);
    }
    if (stitek) this.#p.poZmene?.('stitky');
    if (smazane.size) this.#p.odeber(smazane);
    if (pocet > 0) {
      this.#p.hlaska(t('snooze.done', { when: kratkyCas(at), n: pocet }), 'success');
      this.#p.poZmene?.('slozky');
    }
    return pocet > 0;
  }

  #lokalniStitekOznamen = false;

  /** Puts a label on the messages or takes it off; a label the server cannot keep stays local, said once. */
  async stitek(klice: readonly string[], klic: string, zapnout: boolean): Promise<boolean> {
    const skupiny = seskup(klice);
    if (!skupiny.length) return false;
    const vsechny = new Set(skupiny.flatMap((s) => s.uids.map((u) => klicZpravy(s.account, s.folder, u))));
    let jenMistne = false;
    try {
      for (const s of skupiny) {
        const v = await this.#p.klient.setLabel(s.account, s.folder, s.uids, klic, zapnout);
        if (v?.serverOk === false) jenMistne = true;
      }
    } catch (e) {
      this.#p.chyba(e);
      return false;
    }
    this.#p.upravRadky?.(vsechny, (r) => {
      const bez = (r.labels ?? []).filter((l) => l !== klic);
      return { labels: zapnout ? [...bez, klic] : bez };
    });
    if (jenMistne && zapnout && !this.#lokalniStitekOznamen) {
      this.#lokalniStitekOznamen = true;
      this.#p.hlaska(t('labels.localOnly'), 'info', 8000);
    }
    this.#p.poZmene?.('souhrn');
    return true;
  }

  /** The star shows at once; a refusal puts the rows back. */
  async hvezda(klice: readonly string[], oznacit: boolean): Promise<void> {
    const skupiny = seskup(klice);
    if (!skupiny.length) return;
    const vsechny = new Set(skupiny.flatMap((s) => s.uids.map((u) => klicZpravy(s.account, s.folder, u))));
    this.#p.upravRadky?.(vsechny, () => ({ flagged: oznacit }));
    try {
      for (const s of skupiny) await this.#p.klient.setFlagged(s.account, s.folder, s.uids, oznacit);
    } catch (e) {
      this.#p.chyba(e);
      this.#p.upravRadky?.(vsechny, () => ({ flagged: !oznacit }));
      return;
    }
    this.#p.poZmene?.('souhrn');
  }

  /**
   * Sets the three-state mark: the rows show it at once (done is the "$completed" keyword, in
   * whatever case the server spelled it) and get their earlier look back when the engine refuses.
   */
  async znacka(klice: readonly string[], stav: StavZnacky): Promise<boolean> {
    const skupiny = seskup(klice);
    if (!skupiny.length) return false;
    const vsechny = new Set(skupiny.flatMap((s) => s.uids.map((u) => klicZpravy(s.account, s.folder, u))));
    const predtim = new Map<string, ZmenaRadku>();
    const { flagged, hotovo } = priznakyZnacky(stav);
    this.#p.upravRadky?.(vsechny, (r, k) => {
      if (!predtim.has(k)) predtim.set(k, { flagged: !!r.flagged, labels: [...(r.labels ?? [])] });
      const bez = (r.labels ?? []).filter((l) => !jeHotovo(l));
      return { flagged, labels: hotovo ? [...bez, '$completed'] : bez };
    });
    try {
      for (const s of skupiny) await this.#p.klient.nastavZnacku(s.account, s.folder, s.uids, stav);
    } catch (e) {
      this.#p.chyba(e);
      this.#p.upravRadky?.(vsechny, (_r, k) => predtim.get(k) ?? {});
      return false;
    }
    this.#p.poZmene?.('souhrn');
    return true;
  }

  /** Narrow screens: done on or off for one message, with an Undo that puts the earlier mark back. */
  async prepniHotovo(klic: string, soucasny: StavZnacky): Promise<void> {
    const hotovo = soucasny !== 'hotovo';
    if (!(await this.znacka([klic], hotovo ? 'hotovo' : 'zadna'))) return;
    this.#p.hlaska(t(hotovo ? 'mobil.hotovoHlaska' : 'mobil.hotovoZrusenoHlaska'), 'success', 5000, {
      label: t('mobil.vratit'),
      run: () => void this.znacka([klic], soucasny),
    });
  }

  /** Brings snoozed messages back now. */
  async vratZOdlozeni(klice: readonly string[]): Promise<boolean> {
    let pocet = 0;
    const vracene = new Set<string>();
    try {
      for (const s of seskup(klice)) {
        pocet += (await this.#p.klient.unsnooze(s.account, s.folder, s.uids)).count ?? 0;
        for (const uid of s.uids) vracene.add(klicZpravy(s.account, s.folder, uid));
      }
    } catch (e) {
      this.#p.hlaska(t('snooze.failed', { err: textChyby(e) }), 'error', 10_000);
    }
    if (pocet > 0) {
      this.#p.odeber(vracene);
      this.#p.hlaska(t('snooze.backDone', { n: pocet }), 'success');
      this.#p.poZmene?.('slozky');
    }
    return pocet > 0;
  }

  /**
   * Moves (or copies) into `cil` of account `cilUcet`; cross-account groups go one message at a time.
   * True when every message got there; false when nothing was to be done or any part failed.
   */
  async presun(klice: readonly string[], cil: string, cilUcet: string, kopie = false, zobrazenyUcet: string | null = cilUcet): Promise<boolean> {
    const skupiny = seskup(klice).filter((s) => !(s.account === cilUcet && s.folder === cil));
    if (!skupiny.length) return false;
    const mistni = skupiny.filter((s) => s.account === cilUcet);
    const cizi = skupiny.filter((s) => s.account !== cilUcet);
    const kam = this.nazevCile(cilUcet, cil, zobrazenyUcet);
    let pocetMistnich = 0;
    const odblokovani: string[] = [];
    const sundane: string[] = [];
    const vratit: VraceniStitku[] = [];
    let bezVraceni = false;
    let navrh: unknown = null;
    const presunute = new Set<string>();
    let prenos: Awaited<ReturnType<AkceZprav['prenes']>> | null = null;
    if (cizi.length) {
      prenos = await this.prenes(cizi, cilUcet, cil, kopie, kam);
      if (!mistni.length) {
        this.ukazPrenos(prenos, kopie, kam, 0);
        return prenesenoCele(prenos);
      }
    }
    try {
      for (const s of mistni) {
        if (kopie) await this.#p.klient.copyMany(s.account, s.folder, s.uids, cil);
        else {
          const v = await this.#p.klient.moveMany(s.account, s.folder, s.uids, cil);
          if (v?.suggest) navrh = v.suggest;
          for (const a of retezce(v?.odblokovano)) if (!odblokovani.includes(a)) odblokovani.push(a);
          const klicStitku = retezce(v?.stitky?.klice);
          sundane.push(...klicStitku.filter((k) => !sundane.includes(k)));
          const vr = v?.stitky?.vratit;
          if (Array.isArray(vr) && vr.length) vratit.push({ account: s.account, folder: cil, polozky: vr });
          else if (klicStitku.length) bezVraceni = true;
        }
        pocetMistnich += s.uids.length;
        for (const uid of s.uids) presunute.add(klicZpravy(s.account, s.folder, uid));
      }
    } catch (e) {
      if (kopie) this.#p.hlaska(t('move.copyFailed', { err: textChyby(textChybyPresunu(e, 'kopie') ?? e) }), 'error', TRVANI_CHYBY_PRESUNU);
      else this.#chybaPresunu(e, 'presun');
      return false;
    }
    this.#p.pouzitCil?.(cilUcet, cil);
    if (!kopie && presunute.size) this.#p.odeber(presunute);
    for (const a of prenos?.odblokovani ?? []) if (!odblokovani.includes(a)) odblokovani.push(a);

    if (kopie) {
      if (!prenos) this.#p.hlaska(t('move.copied', { folder: kam, n: pocetMistnich }), 'success');
      else this.ukazPrenos(prenos, kopie, this.nazevCile(cilUcet, cil, cilUcet), pocetMistnich);
      return !prenos || prenesenoCele(prenos);
    }
    const pocet = pocetMistnich + (prenos ? prenos.hotovo - prenos.zustalo : 0);
    for (const z of hlaskyPresunu({ pocet, kam, sundane, vratit: bezVraceni ? [] : vratit, odblokovani }, this.#p.nazevStitku)) ukazZaznamPresunu(z, undefined, this.#p.hlaska);
    if (prenos && (prenos.chyba !== null || prenos.zustalo > 0)) this.ukazPrenos(prenos, kopie, kam, 0);
    // The question waits for the user; the move itself is done.
    if (navrh && typeof navrh === 'object') void this.navrhniPravidlo({ ...(navrh as NavrhPravidla), account: cilUcet });
    return !prenos || prenesenoCele(prenos);
  }

  #navrhOtevren = false;
  #tichoDo = 0;

  /**
   * Offers the rule the engine suggested after a move (here or in a message window): one question at
   * a time, and none while the quiet time of the last refusal runs.
   */
  async navrhniPravidlo(n: NavrhPravidla): Promise<void> {
    const account = text(n?.account);
    if (!account || this.#navrhOtevren || Date.now() < this.#tichoDo) return;
    this.#navrhOtevren = true;
    try {
      const druh = text(n.kind);
      const vzor = text(n.pattern);
      const predmet = text(n.subject);
      const cil = text(n.target);
      const target = account === this.#p.vybranyUcet?.() ? this.nazevCile(account, cil, null) : cil;
      const hodnoty = { n: cislo(n.pocet), sender: vzor, domain: vzor, subject: predmet, target };
      const klic = druh === 'domain' ? 'rules.suggestDomain' : druh === 'any' ? 'rules.suggestSubject' : predmet ? 'rules.suggestSenderSubject' : 'rules.suggestBody';
      let otazka = t(klic, hodnoty);
      const vDorucene = cislo(n.vDorucene);
      if (vDorucene > 0) otazka += ` ${t('rules.suggestInbox', { n: vDorucene })}`;
      const ano = await this.#p.potvrd(otazka, { okLabel: t('rules.suggestYes'), cancelLabel: t('rules.suggestNo') });
      if (!ano) {
        const v = await this.#p.klient.refuseRule(account, text(n.klic), cil, text(n.zdroj));
        if (typeof v?.tichoDo === 'number' && Number.isFinite(v.tichoDo)) this.#tichoDo = v.tichoDo;
        return;
      }
      const v = await this.#p.klient.addRule(account, { pattern: druh === 'domain' ? `@${vzor}` : vzor, subject: predmet }, cil);
      let hotovo = druh !== 'domain' && druh !== 'any' && !predmet ? t('rules.created', { sender: vzor, target }) : t('rules.createdGeneric', { target });
      const presunuto = cislo(v?.moved);
      if (presunuto > 0) hotovo += ` ${t('rules.appliedNow', { n: presunuto })}`;
      this.#p.hlaska(hotovo, 'success');
      if (presunuto > 0 && account === this.#p.vybranyUcet?.()) this.#p.obnovZDuvodu?.('nove-pravidlo');
    } catch (e) {
      this.#p.chyba(e);
    } finally {
      this.#navrhOtevren = false;
    }
  }

  /** Transfers one message per request, with a progress toast; stops at the first failure. */
  private async prenes(skupiny: Skupina[], cilUcet: string, cil: string, kopie: boolean, kam: string) {
    const n = skupiny.reduce((a, s) => a + s.uids.length, 0);
    let i = 0;
    let hotovo = 0;
    let uzTam = 0;
    let zustalo = 0;
    const odblokovani: string[] = [];
    let chyba: string | null = null;
    let prubeh: number | null = null;
    const pryc = new Set<string>();
    try {
      for (const s of skupiny) {
        for (const uid of s.uids) {
          i += 1;
          const kolik = n > 1 ? ` ${i}/${n}` : '';
          if (prubeh !== null) this.#p.zavriHlasku(prubeh);
          prubeh = this.#p.hlaska(t(kopie ? 'move.copyBusy' : 'move.busy', { kam, kolik }), 'info', 0);
          const v = await this.#p.klient.meziUcty(s.account, s.folder, [uid], cilUcet, cil, kopie);
          for (const r of v?.vysledky ?? []) {
            hotovo += 1;
            if (r.uzTamByla) uzTam += 1;
            if (r.originalZustal) zustalo += 1;
            else if (!kopie) pryc.add(klicZpravy(s.account, s.folder, r.uid));
          }
          for (const a of retezce(v?.odblokovano)) if (!odblokovani.includes(a)) odblokovani.push(a);
        }
      }
    } catch (e) {
      chyba = textChybyPrenosu(e);
    } finally {
      if (prubeh !== null) this.#p.zavriHlasku(prubeh);
    }
    if (pryc.size) this.#p.odeber(pryc);
    if (hotovo) for (const s of skupiny) this.#p.pouzitCil?.(s.account, `\u0001${cilUcet}\u0001${cil}`);
    return { n, hotovo, uzTam, zustalo, odblokovani, chyba };
  }

  private ukazPrenos(p: { n: number; hotovo: number; uzTam: number; zustalo: number; odblokovani: string[]; chyba: string | null }, kopie: boolean, kam: string, navic: number) {
    const n = p.n + navic;
    if (p.chyba !== null) {
      const ok = p.hotovo + navic;
      const text = ok > 0 ? t(kopie ? 'move.copyStopped' : 'move.crossStopped', { err: p.chyba, ok, n }) : t(kopie ? 'move.copyFailed' : 'move.crossFailed', { err: p.chyba });
      this.#p.hlaska(text, 'error', 10_000);
      return;
    }
    if (p.zustalo > 0) {
      this.#p.hlaska(t('move.originalStayed', { n: p.zustalo }), 'error', 10_000);
      return;
    }
    let text = t(kopie ? 'move.copied' : 'move.done', { folder: kam, n });
    if (p.uzTam > 0) text += ` · ${t('move.alreadyThere', { n: p.uzTam })}`;
    this.#p.hlaska(text, 'success');
    for (const kdo of p.odblokovani) this.#p.hlaska(t(kdo.includes('@') ? 'spam.unblocked' : 'spam.unblockedDomain', { kdo }), 'success');
  }
}
