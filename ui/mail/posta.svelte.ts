import { CitacGeneraci } from '../core/spojeni_motoru';
import type { KlientMotoru } from '../core/klient_motoru';
import { BeziciPozadavek } from '../core/bezici_pozadavek';
import type { DetailZpravy, Slozka, SouhrnPosty, SouhrnZpravy, Ucet, Zaznam } from '../core/klient/typy';
import { volby } from '../core/volby.svelte';
import { klicZpravy, rozeberKlic } from './klic_zpravy';
import { nactiStranku } from './nacitani_seznamu';
import { nactiKoncept, type ZnovuOtevrenyKoncept } from './znovu_koncept';
import { adresyZpravy } from './adresy_zpravy';

// Where the main window is in the mail: the accounts, the selected account's folders, the open
// folder or All mail, its rows and the selected message. Every kind of load has its own
// generation counter, so a slow answer never overwrites a newer one.

export type KlientPosty = Pick<
  KlientMotoru,
  | 'accounts' | 'folders' | 'slozkyUlozene' | 'messages' | 'unified' | 'unifiedSummary' | 'unifiedMembers'
  | 'watch' | 'indexStatus' | 'message' | 'setSeen' | 'scheduled' | 'volbyKonceptu' | 'attachmentFile'
>;

export interface ProstrediPosty {
  klient: KlientPosty;
  /** The main view's error handler. */
  chyba: (e: unknown) => void;
  zrusPruh: () => void;
  /** Switches the main view to the mail area. */
  naPostu: () => void;
  /** The address book learns the addresses of an opened message. */
  zapamatujAdresy?: (adresy: string[]) => void;
  cekej?: (ms: number) => Promise<void>;
}

export interface Hledani {
  dotaz: string;
  hleda: boolean;
  rozsah: 'folder' | 'account' | 'all';
  obdobi: string;
  od: string | null;
  do: string | null;
  ucet: string | null;
}

const bezHledani = (): Hledani => ({ dotaz: '', hleda: false, rozsah: 'folder', obdobi: 'vse', od: null, do: null, ucet: null });

export type SouhrnVsePosty = Zaznam & SouhrnPosty;

/** The waits between the start's tries at an account whose folders have not arrived yet. */
export const DALSI_POKUSY_STARTU = [2000, 4000, 8000, 15000, 30000];
export const POCET_NA_STRANKU = 50;
/** The waits between asks of an All mail still empty during its first sync: doubling up to the cap. */
const DOHLEDANI_OD_MS = 4000;
const DOHLEDANI_NEJVIC_MS = 60_000;

const jeInbox = (s: Slozka) => s.path.toUpperCase() === 'INBOX' || s.specialUse === '\\Inbox';

export class Posta {
  ucty = $state.raw<Ucet[]>([]);
  uctyNacteny = $state(false);
  vybranyUcet = $state<string | null>(null);
  slozky = $state.raw<Slozka[]>([]);
  nactaSlozky = $state(false);
  slozka = $state<string | null>(null);
  vsechnaPosta = $state(false);
  /** Paths of the selected account's folders that belong to All mail. */
  clenstvi = $state.raw<Set<string>>(new Set());
  zpravy = $state.raw<SouhrnZpravy[]>([]);
  celkem = $state(0);
  cekajici = $state.raw<unknown>(null);
  nactaSeznam = $state(false);
  vybrana = $state<string | null>(null);
  detail = $state.raw<DetailZpravy | null>(null);
  nactaDetail = $state(false);
  /** A draft opened again for editing; the compose form shows it. */
  koncept = $state.raw<ZnovuOtevrenyKoncept | null>(null);
  souhrn = $state.raw<SouhrnVsePosty | null>(null);
  naplanovane = $state.raw<Zaznam[]>([]);
  stavIndexu = $state.raw<{ syncing: boolean; bodies: number; indexed: number } | null>(null);
  hledani = $state<Hledani>(bezHledani());
  filtrStitku = $state<string | null>(null);
  /** The home page is asked for even while a message could show. */
  domov = $state(false);

  readonly citace = {
    ucty: new CitacGeneraci(),
    slozky: new CitacGeneraci(),
    seznam: new CitacGeneraci(),
    detail: new CitacGeneraci(),
    souhrn: new CitacGeneraci(),
    naplanovane: new CitacGeneraci(),
    clenstvi: new CitacGeneraci(),
    index: new CitacGeneraci(),
    odesilane: new CitacGeneraci(),
    uklid: new CitacGeneraci(),
  };

  /** Called whenever the list is reset, for the multi-selection that lives with the list. */
  priResetuSeznamu: (() => void) | null = null;

  readonly #p: ProstrediPosty;
  readonly #cekej: (ms: number) => Promise<void>;
  #casovacPrecteni: ReturnType<typeof setTimeout> | null = null;
  #dohledani = { kdy: 0, odstup: DOHLEDANI_OD_MS };

  constructor(p: ProstrediPosty) {
    this.#p = p;
    this.#cekej = p.cekej ?? ((ms) => new Promise((r) => setTimeout(r, ms)));
  }

  get ucet(): Ucet | null {
    return this.ucty.find((u) => u.id === this.vybranyUcet) ?? null;
  }

  /** The key of a list row: its own account and folder when it has them, else the open ones. */
  klicRadku(r: SouhrnZpravy): string {
    return klicZpravy(r.account ?? this.vybranyUcet ?? '', r.folder ?? this.slozka ?? '', r.uid);
  }

  /**
   * All mail is empty only because folders of it have not finished their first sync (the engine
   * answers it at once and names those folders as pending): the list is still loading, not empty.
   * A single folder needs no such care: the engine answers it only once its newest messages are in.
   */
  get cekaNaPrvniSynchronizaci(): boolean {
    return this.vsechnaPosta && this.hledani.dotaz === '' && this.zpravy.length === 0 && Array.isArray(this.cekajici) && this.cekajici.length > 0;
  }

  /**
   * Meanwhile All mail is asked again, so its first rows show as they arrive. Every ask restarts
   * the sync of a pending folder: a folder whose sync keeps failing is asked ever less often.
   */
  async dohledejPrvniSynchronizaci(): Promise<void> {
    if (!this.cekaNaPrvniSynchronizaci) {
      this.#dohledani = { kdy: 0, odstup: DOHLEDANI_OD_MS };
      return;
    }
    const ted = Date.now();
    if (this.nactaSeznam || ted < this.#dohledani.kdy) return;
    this.#dohledani = { kdy: ted + this.#dohledani.odstup, odstup: Math.min(this.#dohledani.odstup * 2, DOHLEDANI_NEJVIC_MS) };
    await this.nactiSeznam(true);
  }

  radek(klic: string): SouhrnZpravy | undefined {
    return this.zpravy.find((r) => this.klicRadku(r) === klic);
  }

  async nactiUcty(): Promise<Ucet[]> {
    const g = this.citace.ucty.zacni();
    const ucty = await this.#p.klient.accounts();
    if (this.citace.ucty.jeAktualni(g)) this.#ulozUcty(Array.isArray(ucty) ? ucty : []);
    return this.ucty;
  }

  /** A list the engine answered by another request (a reorder). */
  prijmiUcty(ucty: Ucet[]): void {
    this.citace.ucty.zacni();
    this.#ulozUcty(ucty);
  }

  #ulozUcty(ucty: Ucet[]): void {
    this.ucty = ucty;
    this.uctyNacteny = true;
    volby.melUcty.hodnota = ucty.length > 0;
  }

  /** Forgets the selected account and everything shown of it. */
  zrusVyberUctu(): void {
    this.vybranyUcet = null;
    this.citace.slozky.zahodRozdelane();
    this.slozky = [];
    this.nactaSlozky = false;
    this.slozka = null;
    this.vsechnaPosta = false;
    this.#resetSeznamu();
  }

  async vyberUcet(id: string, ponechat = false): Promise<void> {
    const k = this.#p.klient;
    this.vybranyUcet = id;
    void this.nactiNaplanovane();
    this.slozky = [];
    this.nactaSlozky = true;
    this.#p.zrusPruh();
    if (!ponechat) {
      this.vsechnaPosta = false;
      this.slozka = null;
      this.#resetSeznamu();
    }
    const g = this.citace.slozky.zacni();
    const aktualni = () => this.citace.slozky.jeAktualni(g);
    // The saved copy is asked first: the engine answers it from its store at once, while the fresh
    // list starts the server connection, which holds the engine for a while when it is the first.
    const ulozeneSlib = k.slozkyUlozene(id);
    ulozeneSlib.catch(() => {});
    const cerstve = k.folders(id, 'prepnuti');
    cerstve.catch(() => {});
    try {
      let ulozene: Slozka[] = [];
      try {
        const u = await ulozeneSlib;
        if (Array.isArray(u)) ulozene = u;
      } catch {
        // no saved copy
      }
      if (!aktualni()) return;
      if (ulozene.length > 0) {
        this.slozky = ulozene;
        this.nactaSlozky = false;
        cerstve.then(
          (s) => {
            if (aktualni() && Array.isArray(s)) this.slozky = s;
          },
          (e) => {
            if (aktualni()) this.#p.chyba(e);
          },
        );
      } else {
        const s = await cerstve;
        if (!aktualni()) return;
        this.slozky = Array.isArray(s) ? s : [];
      }
      if (!ponechat) {
        const cil = this.slozky.find((s) => s.path === 'INBOX') ?? this.slozky[0];
        if (cil) await this.otevriSlozku(cil.path, false);
      }
      void this.nactiClenstvi(id);
    } catch (e) {
      if (aktualni()) this.#p.chyba(e);
    } finally {
      if (aktualni()) this.nactaSlozky = false;
    }
  }

  async nactiClenstvi(ucet: string): Promise<void> {
    const g = this.citace.clenstvi.zacni();
    try {
      const o = await this.#p.klient.unifiedMembers(ucet, this.slozky.map((s) => s.path));
      if (this.citace.clenstvi.jeAktualni(g) && Array.isArray(o)) this.clenstvi = new Set(o.filter((x) => x.included).map((x) => x.folder));
    } catch {
      // membership marks are a nicety
    }
  }

  async nactiNaplanovane(): Promise<void> {
    const ucet = this.vybranyUcet;
    if (!ucet) return;
    const g = this.citace.naplanovane.zacni();
    try {
      const s = await this.#p.klient.scheduled(ucet);
      if (this.citace.naplanovane.jeAktualni(g)) this.naplanovane = Array.isArray(s) ? s : [];
    } catch {
      // shown again with the next reload
    }
  }

  #pocetSouhrnu = 0;
  #souhrn = new BeziciPozadavek(() => {
    this.#pocetSouhrnu++;
    return this.#nactiSouhrn();
  });

  /** How many summary requests this page has sent: the start asks again only when none went out. */
  get pocetSouhrnu(): number {
    return this.#pocetSouhrnu;
  }

  /**
   * The All-mail summary. `pripojit`: a request already in flight answers this ask too (a view that
   * mounts wanting counts); otherwise a new one is sent, since counts may have changed meanwhile.
   */
  nactiSouhrn(pripojit = false): Promise<void> {
    return pripojit ? this.#souhrn.pripoj() : this.#souhrn.znovu();
  }

  async #nactiSouhrn(): Promise<void> {
    const g = this.citace.souhrn.zacni();
    try {
      const s = await this.#p.klient.unifiedSummary();
      if (this.citace.souhrn.jeAktualni(g)) this.souhrn = s as SouhrnVsePosty;
    } catch {
      // the summary waits for the next reload
    }
  }

  #resetSeznamu(): void {
    this.zastavPrecteni();
    this.vybrana = null;
    this.detail = null;
    this.nactaDetail = false;
    this.citace.detail.zahodRozdelane();
    this.citace.seznam.zahodRozdelane();
    this.nactaSeznam = false;
    this.zpravy = [];
    this.celkem = 0;
    this.cekajici = null;
    this.#dohledani = { kdy: 0, odstup: DOHLEDANI_OD_MS };
    this.hledani = bezHledani();
    this.priResetuSeznamu?.();
  }

  async ukazVsechnuPostu(): Promise<void> {
    this.vsechnaPosta = true;
    this.slozka = null;
    volby.lastPlace.hodnota = { account: this.vybranyUcet ?? '', folder: null };
    this.#resetSeznamu();
    this.nactaSeznam = true;
    this.#p.zrusPruh();
    const g = this.citace.seznam.zacni();
    const { by, dir } = volby.sort.hodnota;
    try {
      const o = (await nactiStranku(this.#p.klient, { account: null, folder: null, unified: true }, POCET_NA_STRANKU, 0, { by, dir }, this.filtrStitku))!;
      if (!this.citace.seznam.jeAktualni(g)) return;
      this.zpravy = o.messages ?? [];
      this.celkem = o.total ?? 0;
      this.cekajici = o.pending ?? null;
      void this.nactiSouhrn();
      for (const u of this.ucty) this.#p.klient.watch(u.id, 'INBOX').catch(() => {});
    } catch (e) {
      if (this.citace.seznam.jeAktualni(g)) this.#p.chyba(e);
    } finally {
      if (this.citace.seznam.jeAktualni(g)) this.nactaSeznam = false;
    }
  }

  async otevriSlozku(cesta: string, naPostu = true): Promise<void> {
    const ucet = this.vybranyUcet;
    if (!ucet) return;
    if (naPostu) this.#p.naPostu();
    this.vsechnaPosta = false;
    this.slozka = cesta;
    volby.lastPlace.hodnota = { account: ucet, folder: cesta };
    this.#resetSeznamu();
    this.nactaSeznam = true;
    this.#p.zrusPruh();
    const g = this.citace.seznam.zacni();
    const { by, dir } = volby.sort.hodnota;
    try {
      const o = (await nactiStranku(this.#p.klient, { account: ucet, folder: cesta, unified: false }, POCET_NA_STRANKU, 0, { by, dir }, this.filtrStitku))!;
      if (!this.citace.seznam.jeAktualni(g)) return;
      this.zpravy = o.messages ?? [];
      this.celkem = o.total ?? 0;
      void this.nactiStavIndexu(ucet, cesta);
      this.#p.klient.watch(ucet, cesta).catch(() => {});
    } catch (e) {
      if (this.citace.seznam.jeAktualni(g)) this.#p.chyba(e);
    } finally {
      if (this.citace.seznam.jeAktualni(g)) this.nactaSeznam = false;
    }
  }

  async nactiStavIndexu(ucet: string, slozka: string): Promise<void> {
    const g = this.citace.index.zacni();
    try {
      const s = await this.#p.klient.indexStatus(ucet, slozka);
      if (this.citace.index.jeAktualni(g)) this.stavIndexu = s;
    } catch {
      // shown again with the next list
    }
  }

  /** Reloads the list of the open place; quiet reloads keep the rows on screen while they load. */
  async nactiSeznam(tise = false): Promise<void> {
    try {
      await this.nactiSeznamSChybou(tise);
    } catch (e) {
      if (!tise) this.#p.chyba(e);
    }
  }

  /** The same reload, its failure thrown to the caller (refreshes decide how to report it). */
  async nactiSeznamSChybou(tise: boolean): Promise<void> {
    if (this.hledani.dotaz !== '') return;
    const ucet = this.vybranyUcet;
    const slozka = this.slozka;
    if (!this.vsechnaPosta && !(ucet && slozka)) return;
    if (!tise) this.nactaSeznam = true;
    this.#p.zrusPruh();
    const g = this.citace.seznam.zacni();
    const kolik = Math.max(POCET_NA_STRANKU, this.zpravy.length);
    const { by, dir } = volby.sort.hodnota;
    try {
      const misto = { account: ucet, folder: slozka, unified: this.vsechnaPosta };
      // The ascending date order shows the newest pages oldest-first: the loader turns them.
      const o = (await nactiStranku(this.#p.klient, misto, kolik, 0, { by, dir }, this.filtrStitku))!;
      if (!this.citace.seznam.jeAktualni(g)) return;
      this.zpravy = o.messages ?? [];
      this.celkem = o.total ?? 0;
      if (this.vsechnaPosta) this.cekajici = o.pending ?? null;
    } catch (e) {
      if (this.citace.seznam.jeAktualni(g)) throw e;
    } finally {
      if (this.citace.seznam.jeAktualni(g)) this.nactaSeznam = false;
    }
  }

  /**
   * A refresh of the open place: the account's folders (the engine catches up with the server
   * while answering) and then the list. Failures are thrown to the caller.
   */
  async obnov(duvod: string, tise: boolean): Promise<void> {
    const ucet = this.vybranyUcet;
    // nothing is on screen to refresh (the welcome screen, a start that found no account)
    if (!ucet) return;
    if (!this.vsechnaPosta) {
      const g = this.citace.slozky.zacni();
      const s = await this.#p.klient.folders(ucet, duvod);
      if (this.citace.slozky.jeAktualni(g) && Array.isArray(s)) this.slozky = s;
    }
    // the All-mail counts show beside every place (folder pane, home page), not only in All mail
    void this.nactiSouhrn();
    await this.nactiSeznamSChybou(tise);
  }

  /** Chooses the first place after the accounts have loaded. */
  async zvolStartovniMisto(): Promise<void> {
    if (this.ucty.length === 0) return;
    const kde = volby.startWhere.hodnota;
    const posledni = kde === 'last' ? volby.lastPlace.hodnota : null;
    const platne = posledni && this.ucty.some((u) => u.id === posledni.account) ? posledni : null;
    const ucet = platne?.account ?? this.ucty[0].id;
    const slozka = platne?.folder ?? null;
    await this.vyberUcet(ucet, true);
    if (this.vybranyUcet !== ucet) return;
    if (this.slozky.length === 0 && (kde === 'inbox' || slozka !== null)) {
      await this.ukazVsechnuPostu();
      void this.#zkousejZnovu(ucet, kde, slozka);
      return;
    }
    await this.#umisti(kde, slozka);
  }

  async #umisti(kde: string, slozka: string | null): Promise<void> {
    if (slozka !== null && this.slozky.some((s) => s.path === slozka)) return this.otevriSlozku(slozka, false);
    if (kde === 'inbox') {
      const inbox = this.slozky.find(jeInbox);
      if (inbox) return this.otevriSlozku(inbox.path, false);
    }
    return this.ukazVsechnuPostu();
  }

  async #zkousejZnovu(ucet: string, kde: string, slozka: string | null): Promise<void> {
    const porad = () => this.vsechnaPosta && this.vybrana === null && this.hledani.dotaz === '' && this.vybranyUcet === ucet;
    for (const ms of DALSI_POKUSY_STARTU) {
      await this.#cekej(ms);
      if (!porad()) return;
      await this.vyberUcet(ucet, true);
      if (this.slozky.length > 0) {
        if (porad()) await this.#umisti(kde, slozka);
        return;
      }
    }
  }

  async otevriZpravu(klic: string): Promise<void> {
    this.zastavPrecteni();
    const a = rozeberKlic(klic);
    if (!a) return;
    this.#p.naPostu();
    this.domov = false;
    this.vybrana = klic;
    this.detail = null;
    this.nactaDetail = true;
    const g = this.citace.detail.zacni();
    try {
      const d = await this.#p.klient.message(a.account, a.folder, a.uid, true);
      if (!this.citace.detail.jeAktualni(g)) return;
      this.detail = d;
      const adresy = d ? adresyZpravy(d) : [];
      if (adresy.length) this.#p.zapamatujAdresy?.(adresy);
      this.#spustPrecteni(klic);
    } catch (e) {
      if (this.citace.detail.jeAktualni(g)) this.#p.chyba(e);
    } finally {
      if (this.citace.detail.jeAktualni(g)) this.nactaDetail = false;
    }
  }

  /** Opens a saved draft in the compose form instead of the message view. */
  async otevriKoncept(klic: string): Promise<void> {
    const a = rozeberKlic(klic);
    if (!a) return;
    this.zastavPrecteni();
    this.vybrana = klic;
    this.detail = null;
    this.nactaDetail = true;
    const g = this.citace.detail.zacni();
    const aktualni = () => this.citace.detail.jeAktualni(g);
    try {
      const k = await nactiKoncept(this.#p.klient, a, aktualni);
      if (k && aktualni()) this.koncept = k;
    } catch (e) {
      if (aktualni()) this.#p.chyba(e);
    } finally {
      if (aktualni()) this.nactaDetail = false;
    }
  }

  /** The reopened draft's form closed: neither the draft nor its selection stays. */
  zavriKoncept(): void {
    this.koncept = null;
    this.zrusVyberZpravy();
  }

  /** No message selected: the reading pane shows the home page. */
  zrusVyberZpravy(): void {
    this.zastavPrecteni();
    this.vybrana = null;
    this.detail = null;
    this.nactaDetail = false;
    this.citace.detail.zahodRozdelane();
  }

  zastavPrecteni(): void {
    if (this.#casovacPrecteni !== null) clearTimeout(this.#casovacPrecteni);
    this.#casovacPrecteni = null;
  }

  #spustPrecteni(klic: string): void {
    this.zastavPrecteni();
    const prodleva = volby.seenDelaySeconds.hodnota;
    if (prodleva < 0 || this.radek(klic)?.seen) return;
    if (prodleva === 0) {
      void this.oznacPrectene(klic);
      return;
    }
    this.#casovacPrecteni = setTimeout(() => {
      this.#casovacPrecteni = null;
      if (this.vybrana === klic) void this.oznacPrectene(klic);
    }, prodleva * 1000);
  }

  /** Marks a message read on the server and in the list. */
  async oznacPrectene(klic: string): Promise<void> {
    const a = rozeberKlic(klic);
    if (!a || this.radek(klic)?.seen) return;
    try {
      await this.#p.klient.setSeen(a.account, a.folder, a.uid, true);
      if (this.radek(klic)) {
        this.zpravy = this.zpravy.map((r) => (this.klicRadku(r) === klic ? { ...r, seen: true } : r));
      } else {
        await this.obnov('precteno-mimo-seznam', true).catch(() => {});
      }
    } catch (e) {
      this.#p.chyba(e);
    }
  }

  /** Takes removed messages out of the list; the next row is not opened. */
  odeberZeSeznamu(klice: ReadonlySet<string>): void {
    this.zpravy = this.zpravy.filter((r) => !klice.has(this.klicRadku(r)));
    if (this.vybrana !== null && klice.has(this.vybrana)) this.zrusVyberZpravy();
  }

  /** Opens a message from elsewhere (the calendar) by its account, folder and uid. */
  async otevriOdjinud(account: string, folder: string, uid: number): Promise<void> {
    this.#p.naPostu();
    if (!account || !folder) return;
    if (this.vybranyUcet !== account) await this.vyberUcet(account);
    if (this.slozka !== folder || this.vsechnaPosta) await this.otevriSlozku(folder, false);
    await this.otevriZpravu(klicZpravy(account, folder, uid));
  }

  /** A message of the open message's conversation: in that message's account, else the selected one. */
  async otevriZKonverzace(folder: string, uid: number): Promise<void> {
    const ucet = (this.vybrana ? rozeberKlic(this.vybrana)?.account : null) ?? this.vybranyUcet;
    if (ucet) await this.otevriOdjinud(ucet, folder, uid);
  }

  /** Moves the selection up or down the list and opens that message. */
  posun(o: 1 | -1): void {
    if (this.zpravy.length === 0) return;
    const i = this.vybrana === null ? -1 : this.zpravy.findIndex((r) => this.klicRadku(r) === this.vybrana);
    const dalsi = i < 0 ? (o > 0 ? 0 : this.zpravy.length - 1) : Math.min(this.zpravy.length - 1, Math.max(0, i + o));
    if (dalsi === i) return;
    void this.otevriZpravu(this.klicRadku(this.zpravy[dalsi]));
  }
}
