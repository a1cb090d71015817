import { ChybaMotoru, EngineDownError, jeVypadekSpojeni, pockejNaMotor, pockejNaStartMotoru, pripravSpojeni } from '../core/spojeni_motoru';
import { odeslanePozdeji, type PolozkaFronty } from '../outbox/fronty_odesilani';
import { klientMotoru, type KlientMotoru } from '../core/klient_motoru';
import { BeziciPozadavek } from '../core/bezici_pozadavek';
import type { Zaznam } from '../core/klient/typy';
import { stavStehovani, zkusStehovaniZnovu, type Stehovani } from '../core/prikazy';
import { ukazHlasku } from '../core/hlasky.svelte';
import { oznam } from '../core/dialogy.svelte';
import { jeNecoRozdelane } from '../core/rozdelane';
import { naLinuxu, naTelefonu } from '../core/platforma';
import { tydenniVyzva } from './podpora';
import { profilPouzity, volby } from '../core/volby.svelte';
import { t } from '../look/texty';
import { Posta, type KlientPosty } from '../mail/posta.svelte';
import { skladKontaktu } from '../contacts/sklad_kontaktu.svelte';
import { nactiStitky, stitky } from '../core/stitky.svelte';
import { zkontrolujStitekOdlozeni } from '../mail/stitek_odlozeni';
import type { NavrhZpravy } from '../look/navrh_zpravy';
import { spustAutomatickouKontrolu } from '../settings/aktualizace_shell';
import type { MistoZpravy } from '../core/udalosti_oken';
import { otevriOknoZpravy } from '../core/okna';
import { klicZpravy, rozeberKlic } from '../mail/klic_zpravy';
import type { OtevrenyKoncept } from '../writing/okno_psani';

// The main view's own state: the start after mounting, the screens it leads to, the error banner
// and the retry after a lost connection, the areas, the settings dialog's account operations and
// the keyboard. The mail place itself lives in `Posta`.

export type Oblast = 'posta' | 'kalendar' | 'adresar' | 'datovka' | 'naplanovane' | 'odesilane' | 'podpora';

/** The areas a header button toggles. */
export type PrepinaciOblast = 'adresar' | 'kalendar' | 'datovka' | 'podpora';

export type DruhNovehoKontaktu = 'prazdny' | 'ico';

export type Obrazovka = 'start' | 'stehovani' | 'neodpovida' | 'uvitani' | 'adresar' | 'kalendar' | 'posta';

export type KlientPlochy = KlientPosty &
  Pick<KlientMotoru, 'addAccount' | 'updateAccount' | 'reorderAccounts' | 'removeAccount' | 'uklidAiKolik' | 'odesilane' | 'synchronizace'>;

/** How the compose form ended. */
export type VysledekPsani = 'sent' | 'queued' | 'cancel' | (string & {});

export interface ZavislostiPlochy {
  klient: KlientPlochy;
  stavStehovani: () => Promise<Stehovani>;
  zkusStehovaniZnovu: () => Promise<void>;
  pripravSpojeni: () => Promise<void>;
  pockejNaMotor: () => Promise<boolean>;
  oznam: (text: string) => Promise<void>;
  hlaska: typeof ukazHlasku;
  cekej: (ms: number) => Promise<void>;
  /** The address book's contacts, loaded in the background (the old local list handed over first). */
  nactiKontakty: () => Promise<void>;
  /** Addresses of an opened message, added to the address book when new. */
  zapamatujAdresy: (adresy: string[]) => Promise<void>;
  /** The shared labels, loaded again even when already loaded (an account's labels may have changed). */
  nactiStitky: () => Promise<void>;
  /** The update check, once per start of the main view. */
  kontrolaAktualizaci: () => Promise<void>;
  /** The labels store loaded, then the snooze label found and kept in shape (never made here). */
  kontrolaStitkuOdlozeni: () => Promise<void>;
}

export const POMALY_START = 4000;
export const STEHOVANI_VIDITELNE = 700;
export const DOTAZ_NA_STEHOVANI = 250;
export const ZKUS_PO_VYPADKU = 10_000;

/** Where the older versions kept their data, as the notice about two data sets names it. */
export function staraSlozkaDat(linux: boolean): string {
  return linux ? '~/.config/cz.lumeka.korvelin' : '…\\AppData\\Roaming\\cz.lumeka.korvelin';
}

// The first start joins the entry script's health wait; a retry asks the engine afresh.
function zdraviPlochy(): () => Promise<boolean> {
  let prvni = true;
  return () => {
    if (!prvni) return pockejNaMotor();
    prvni = false;
    return pockejNaStartMotoru();
  };
}

const vychozi = (): ZavislostiPlochy => ({
  klient: klientMotoru,
  stavStehovani,
  zkusStehovaniZnovu,
  pripravSpojeni,
  pockejNaMotor: zdraviPlochy(),
  oznam,
  hlaska: ukazHlasku,
  cekej: (ms) => new Promise((r) => setTimeout(r, ms)),
  nactiKontakty: () => skladKontaktu.prevedStareKontakty().then(() => skladKontaktu.nactiKontakty()),
  zapamatujAdresy: (adresy) => skladKontaktu.zapamatujAdresy(adresy),
  nactiStitky: () => nactiStitky(true),
  kontrolaAktualizaci: spustAutomatickouKontrolu,
  kontrolaStitkuOdlozeni: () =>
    zkontrolujStitekOdlozeni({
      klient: klientMotoru,
      stitky: () => nactiStitky().then(() => stitky.seznam),
      ulozenyKlic: () => volby.snoozeLabelKey.hodnota,
      ulozKlic: (k) => (volby.snoozeLabelKey.hodnota = k),
      nazev: t('labels.def.snoozed'),
    }),
});

export interface StavNastaveni {
  zacniNa: string | null;
  zamer: string | null;
  /** stationery whose form the stationery tab opens */
  kabatek?: string | null;
}

export class Plocha {
  readonly posta: Posta;
  spousteni = $state(false);
  pomalyStart = $state(false);
  stehovaniBezi = $state(false);
  chybaStehovani = $state<string | null>(null);
  cerstvyProfil = $state(false);
  startSkoncil = $state(false);
  pruh = $state('');
  offline = $state(false);
  zkousiSe = $state(false);
  oblast = $state<Oblast>('posta');
  nastaveni = $state<StavNastaveni | null>(null);
  /** The inline compose form's preset recipient while it is open. */
  psani = $state<{ komu: string; navrh?: NavrhZpravy; koncept?: Partial<Pick<OtevrenyKoncept, 'account' | 'signature' | 'volby' | 'draftUid' | 'draftFolder'>> } | null>(null);
  obnovaBezi = $state(false);
  /** Messages the AI clean-up proposes to tidy away. */
  navrhyUklidu = $state(0);
  odesilane = $state.raw<Zaznam[]>([]);
  /** The home page asked for a new event; the calendar clears it once its editor is open. */
  novaUdalost = $state(false);
  /** The home page asked for a new contact, blank or looked up by company ID; cleared like the event. */
  novyKontakt = $state<DruhNovehoKontaktu | null>(null);

  readonly #z: ZavislostiPlochy;
  #startBezi = false;
  #aktualizaceZkontrolovany = false;

  constructor(z: Partial<ZavislostiPlochy> = {}) {
    this.#z = { ...vychozi(), ...z };
    this.posta = new Posta({
      klient: this.#z.klient,
      chyba: (e) => this.ukazChybu(e),
      zrusPruh: () => (this.pruh = ''),
      naPostu: () => this.prepniOblast('posta'),
      zapamatujAdresy: (adresy) => void this.#z.zapamatujAdresy(adresy).catch(() => {}),
      cekej: this.#z.cekej,
    });
    this.cerstvyProfil = !profilPouzity();
  }

  get obrazovka(): Obrazovka {
    if (this.spousteni) return 'start';
    if (this.chybaStehovani !== null) return 'stehovani';
    if (!this.posta.uctyNacteny && !this.cerstvyProfil) return 'neodpovida';
    if (this.posta.ucty.length === 0) return 'uvitani';
    if (this.oblast === 'adresar') return 'adresar';
    if (this.oblast === 'kalendar') return 'kalendar';
    return 'posta';
  }

  async #pockejNaStehovani(): Promise<Stehovani> {
    const zacatek = Date.now();
    try {
      for (;;) {
        let s: Stehovani;
        try {
          s = await this.#z.stavStehovani();
        } catch {
          s = { stav: 'hotovo', chyba: null };
        }
        if (s.stav !== 'bezi') return s;
        if (Date.now() - zacatek >= STEHOVANI_VIDITELNE) this.stehovaniBezi = true;
        await this.#z.cekej(DOTAZ_NA_STEHOVANI);
        if (Date.now() - zacatek >= STEHOVANI_VIDITELNE) this.stehovaniBezi = true;
      }
    } finally {
      this.stehovaniBezi = false;
    }
  }

  // Contacts only feed suggestions and the address book: a failed load stays quiet.
  #nactiKontakty(): void {
    void this.#z.nactiKontakty().catch(() => {});
  }

  /** The start after mounting; the retry buttons run it again once the previous run has ended. */
  async spustPlochu(): Promise<void> {
    if (this.#startBezi) return;
    this.#startBezi = true;
    this.startSkoncil = false;
    this.spousteni = !this.cerstvyProfil;
    this.pomalyStart = false;
    const pomaly = this.cerstvyProfil ? null : setTimeout(() => (this.pomalyStart = true), POMALY_START);
    this.chybaStehovani = null;
    try {
      const s = await this.#pockejNaStehovani();
      if (s.stav === 'selhalo') {
        this.chybaStehovani = s.chyba || '?';
        this.cerstvyProfil = false;
        return;
      }
      if (s.stav === 'obe' && !volby.stehovaniObeOhlaseno.hodnota) {
        volby.stehovaniObeOhlaseno.hodnota = true;
        void this.#z.oznam(t('boot.migratedBoth', { cesta: staraSlozkaDat(naLinuxu()) }));
      }
      try {
        await this.#z.pripravSpojeni();
        if (!(await this.#z.pockejNaMotor())) {
          this.cerstvyProfil = false;
          return;
        }
        this.#nactiKontakty();
        void this.#z.kontrolaStitkuOdlozeni().catch(() => {});
        if (!this.#aktualizaceZkontrolovany) {
          this.#aktualizaceZkontrolovany = true;
          void this.#z.kontrolaAktualizaci().catch(() => {});
        }
        const souhrny = this.posta.pocetSouhrnu;
        await this.posta.nactiUcty();
        this.cerstvyProfil = false;
        await this.posta.zvolStartovniMisto();
        // All mail as the start place has just asked for the summary itself
        if (this.posta.pocetSouhrnu === souhrny) void this.posta.nactiSouhrn();
        // the live updates ask at mount too; only an engine that was not up by then is asked here
        if (!this.#uklidZnam) void this.nactiNavrhyUklidu();
      } catch (e) {
        if (!this.posta.uctyNacteny) this.cerstvyProfil = false;
        this.ukazChybu(e);
      }
    } finally {
      if (pomaly !== null) clearTimeout(pomaly);
      this.spousteni = false;
      this.startSkoncil = true;
      this.#startBezi = false;
    }
  }

  /** Retry of a failed data-folder move: the shell moves again, then the whole start runs. */
  async zkusStehovaniZnovu(): Promise<void> {
    try {
      await this.#z.zkusStehovaniZnovu();
    } catch (e) {
      this.#z.hlaska(e instanceof Error ? e.message : String(e), 'error');
    }
    await this.spustPlochu();
  }

  ukazChybu(e: unknown): void {
    if (e instanceof EngineDownError) {
      this.#z.hlaska(t('error.engineDown'), 'error');
      return;
    }
    if (jeVypadekSpojeni(e)) {
      this.pruh = t('error.offline');
      this.offline = true;
      return;
    }
    if (e instanceof ChybaMotoru && e.data.kod === 'server.pretizeni') {
      this.pruh = e.message;
      this.offline = true;
      return;
    }
    this.pruh = e instanceof Error ? e.message : String(e);
  }

  /**
   * The retry after a lost connection. The banner is cleared first: the reloads below set it
   * again when the connection is still down, so an empty banner afterwards means it is back.
   */
  async zkusPoVypadku(): Promise<void> {
    if (!this.offline || this.zkousiSe || !this.startSkoncil) return;
    this.zkousiSe = true;
    const p = this.posta;
    try {
      this.pruh = '';
      if (p.ucty.length === 0) {
        await p.nactiUcty();
        if (p.ucty.length === 0) {
          this.offline = false;
          return;
        }
      }
      const ucet = p.vybranyUcet;
      if (ucet !== null) {
        if (p.slozky.length === 0 || (p.slozka === null && !p.vsechnaPosta)) await p.vyberUcet(ucet);
        else await p.obnov('po-vypadku', true);
      } else {
        await p.vyberUcet(p.ucty[0].id);
      }
      if (this.pruh === '' && p.slozky.length > 0) {
        this.offline = false;
        this.#z.hlaska(t('error.offlineRecovered'), 'success');
      }
    } catch (e) {
      this.ukazChybu(e);
    } finally {
      this.zkousiSe = false;
    }
  }

  #uklid = new BeziciPozadavek(() => this.#nactiNavrhyUklidu());
  #uklidZnam = false;

  /** The AI clean-up count; an ask while one is in flight joins it (the count only feeds a strip). */
  nactiNavrhyUklidu(): Promise<void> {
    return this.#uklid.pripoj();
  }

  async #nactiNavrhyUklidu(): Promise<void> {
    try {
      const o = await this.#z.klient.uklidAiKolik();
      this.navrhyUklidu = typeof o?.kolik === 'number' && o.kolik > 0 ? o.kolik : 0;
      this.#uklidZnam = true;
    } catch {
      // the strip waits for the next refresh
    }
  }

  #odesilane = new BeziciPozadavek(() => this.#nactiOdesilane());

  /**
   * The outbox reload. A reload asked while one is in flight joins it; `cerstve` (after the user
   * or another window changed the queue) sends a new request, whose answer then wins.
   */
  nactiOdesilane(cerstve = false): Promise<void> {
    return cerstve ? this.#odesilane.znovu() : this.#odesilane.pripoj();
  }

  async #nactiOdesilane(): Promise<void> {
    const c = this.posta.citace.odesilane;
    const g = c.zacni();
    try {
      const o = await this.#z.klient.odesilane();
      if (!c.jeAktualni(g)) return;
      const nove = Array.isArray(o) ? o : [];
      for (const p of odeslanePozdeji(this.odesilane as unknown as PolozkaFronty[], nove as unknown as PolozkaFronty[], this.#odeslaneUzivatelem)) {
        this.#z.hlaska(t('outbox.sentLater', { subject: p.subject || t('sched.noSubject') }), 'success', 6000);
      }
      const zustaly = new Set(nove.map((p) => String(p.id)));
      for (const id of this.#odeslaneUzivatelem) if (!zustaly.has(id)) this.#odeslaneUzivatelem.delete(id);
      this.odesilane = nove;
    } catch {
      // shown again with the next reload
    }
  }

  /** Outbox items the user sent or took back from the queue view: their leaving is no news. */
  #odeslaneUzivatelem = new Set<string>();

  /** A queue view acted on an item; `id` when it is gone because of the user. */
  poZmeneFronty(druh: 'planovana' | 'odesilana', id?: string | number): void {
    if (druh === 'odesilana') {
      if (id != null) this.#odeslaneUzivatelem.add(String(id));
      void this.nactiOdesilane(true);
    } else void this.posta.nactiNaplanovane();
  }

  /** A draft handed back from its own window continues in the inline compose form. */
  otevriKoncept(k: OtevrenyKoncept): void {
    const { account, signature, volby, draftUid, draftFolder, ...navrh } = k;
    this.psani = { komu: '', navrh: { ...navrh, quotes: null }, koncept: { account, signature, volby, draftUid, draftFolder } };
  }

  /** A reply or forward prepared by the message view continues in the inline compose form. */
  otevriNavrh(navrh: NavrhZpravy): void {
    this.psani = { komu: '', navrh };
  }

  /**
   * The inline compose form closed. `dalsi` of a sent message is the number of web pictures
   * that went as links instead of attachments.
   */
  zavriPsani(vysledek: VysledekPsani, dalsi?: unknown): void {
    this.psani = null;
    this.#poPsani(vysledek, dalsi);
  }

  /**
   * The reopened draft's form closed. Whatever the result, the saved draft is left alone: Save and
   * Send replace it themselves, and a discard throws away only the changes made since opening.
   */
  zavriKoncept(vysledek: VysledekPsani, dalsi?: unknown): void {
    this.posta.zavriKoncept();
    this.#poPsani(vysledek, dalsi);
  }

  #poPsani(vysledek: VysledekPsani, dalsi?: unknown): void {
    if (vysledek === 'sent') {
      if (typeof dalsi === 'number' && dalsi > 0) this.#z.hlaska(t('compose.sentImagesAsLinks', { n: dalsi }), 'info', 8000);
      else this.#z.hlaska(t('compose.sent'), 'success');
    } else if (vysledek === 'queued') {
      this.#z.hlaska(t('outbox.queued'), 'info', 8000);
      void this.nactiOdesilane(true);
    }
    if (vysledek !== 'cancel') void this.obnovTise('odeslano');
  }

  /** The header's refresh: not quiet, its failure shown. */
  async obnov(): Promise<void> {
    if (this.obnovaBezi) return;
    this.obnovaBezi = true;
    try {
      await this.posta.obnov('obnova', false);
      void this.nactiNavrhyUklidu();
    } catch (e) {
      this.ukazChybu(e);
    } finally {
      this.obnovaBezi = false;
    }
  }

  /** A quiet refresh (new mail pushed, a message read outside the list); failures only logged. */
  async obnovTise(duvod: string): Promise<void> {
    try {
      await this.posta.obnov(duvod, true);
    } catch (e) {
      console.warn(`obnova (${duvod}) selhala —`, e);
    }
  }

  prepniOblast(o: Oblast): void {
    this.oblast = o;
    // a request left over from an area the user has already left must not open an editor later
    if (o !== 'kalendar') this.novaUdalost = false;
    if (o !== 'adresar') this.novyKontakt = null;
    if (o === 'naplanovane') void this.posta.nactiNaplanovane();
    if (o === 'odesilane') void this.nactiOdesilane();
  }

  /** The home page's quick action: the calendar with a new event's editor. */
  otevriNovouUdalost(): void {
    this.prepniOblast('kalendar');
    this.novaUdalost = true;
  }

  /** The home page's quick action: the address book with a new contact's editor. */
  otevriNovyKontakt(druh: DruhNovehoKontaktu): void {
    this.prepniOblast('adresar');
    this.novyKontakt = druh;
  }

  /** Writing to an address from the address book: back to mail with the form open. */
  napisNa(adresa: string): void {
    this.prepniOblast('posta');
    this.psani = { komu: adresa };
  }

  /** A header toggle: the area, or back to mail when it is already showing. */
  prepni(o: Exclude<Oblast, 'posta'>): void {
    this.prepniOblast(this.oblast === o ? 'posta' : o);
  }

  /** The header's home button. */
  domu(): void {
    this.prepniOblast('posta');
    this.posta.zrusVyberZpravy();
    this.posta.priResetuSeznamu?.();
  }

  otevriNastaveni(zacniNa: string | null = null, zamer: string | null = null, kabatek: string | null = null): void {
    this.nastaveni = { zacniNa, zamer, kabatek };
  }

  zavriNastaveni(): void {
    this.nastaveni = null;
  }

  // The settings dialog's account operations. Their failures reach the dialog, which shows them
  // beside the form the user filled in.

  async onAdd(ucet: Zaznam): Promise<void> {
    const { id } = await this.#z.klient.addAccount(ucet);
    await this.posta.nactiUcty();
    await this.posta.vyberUcet(id);
  }

  async onUpdate(id: string, zmeny: Zaznam): Promise<void> {
    await this.#z.klient.updateAccount(id, zmeny);
    await this.posta.nactiUcty();
    if (id === this.posta.vybranyUcet) await this.posta.vyberUcet(id);
  }

  async onReorder(ids: string[]): Promise<void> {
    const ucty = await this.#z.klient.reorderAccounts(ids);
    if (Array.isArray(ucty)) this.posta.prijmiUcty(ucty);
  }

  async onRemove(id: string): Promise<void> {
    await this.#z.klient.removeAccount(id);
    await this.posta.nactiUcty();
    if (id === this.posta.vybranyUcet) {
      this.posta.zrusVyberUctu();
      const prvni = this.posta.ucty[0];
      if (prvni) await this.posta.vyberUcet(prvni.id);
    }
  }

  async onAccountsChanged(): Promise<void> {
    // labels only decorate the rows and menus: a failed reload keeps the list they had
    void this.#z.nactiStitky().catch(() => {});
    this.#nactiKontakty();
    try {
      await this.posta.nactiUcty();
      const p = this.posta;
      const souhrny = p.pocetSouhrnu;
      if (p.vybranyUcet === null || !p.ucty.some((u) => u.id === p.vybranyUcet)) {
        p.zrusVyberUctu();
        await p.zvolStartovniMisto();
      }
      if (p.pocetSouhrnu === souhrny) void p.nactiSouhrn();
    } catch (e) {
      this.ukazChybu(e);
    }
  }

  /** The support page is offered: the hosted-service sync state says not connected (never on the phone). */
  podporaNabizena = $state(false);
  #vyzvaPodpory = false;

  /** Loads the sync state; then, once per start and with an account, the weekly prompt may open the page. */
  async nactiNabidkuPodpory(
    vyzva: () => boolean = () => tydenniVyzva(() => volby.donateShown.hodnota, (ms) => (volby.donateShown.hodnota = ms), Date.now()),
  ): Promise<void> {
    let propojeno: boolean;
    try {
      propojeno = (await this.#z.klient.synchronizace())?.propojeno === true;
    } catch {
      return;
    }
    this.podporaNabizena = !propojeno && !naTelefonu();
    if (!this.podporaNabizena) {
      if (this.oblast === 'podpora') this.prepniOblast('posta');
      return;
    }
    if (this.#vyzvaPodpory || this.posta.ucty.length === 0) return;
    this.#vyzvaPodpory = true;
    if (vyzva()) this.prepniOblast('podpora');
  }

  /** The message shown maximised over the panes (the message popup). */
  popup = $state<MistoZpravy | null>(null);

  /** A double click on a row, or a message window handed back: show it maximised. */
  otevriPopup(m: MistoZpravy): void {
    const klic = klicZpravy(m.account, m.folder, m.uid);
    // "Only when opened": opening it this way counts as opening it.
    if (volby.seenDelaySeconds.hodnota < 0 && this.posta.radek(klic)?.seen === false) void this.posta.oznacPrectene(klic);
    this.popup = { account: m.account, folder: m.folder, uid: m.uid };
    this.prekryvy.okno = true;
  }

  otevriPopupKlicem(klic: string): void {
    const a = rozeberKlic(klic);
    if (a) this.otevriPopup(a);
  }

  zavriPopup(): void {
    this.popup = null;
    this.prekryvy.okno = false;
  }

  /** Back into the reading pane. */
  obnovPopup(): void {
    const m = this.popup;
    this.zavriPopup();
    if (!m) return;
    const klic = klicZpravy(m.account, m.folder, m.uid);
    if (this.posta.vybrana !== klic) void this.posta.otevriZpravu(klic);
  }

  /** Into a window of its own; when none opens, the popup shows the message again. */
  async odpojPopup(otevri: typeof otevriOknoZpravy = otevriOknoZpravy): Promise<boolean> {
    const m = this.popup;
    if (!m) return false;
    this.zavriPopup();
    if (await otevri(m.account, m.folder, m.uid)) return true;
    this.otevriPopup(m);
    return false;
  }

  /** The message list's keyboard moves (caret, Shift ranges, paging), once the list is mounted. */
  sipka: ((smer: 1 | -1, rozsirit: boolean) => void) | null = null;

  /** Printing and deleting by key, once the message actions are there; `smaz` answers whether it acted. */
  klavesyZprav: { tiskni: () => void; smaz: (natrvalo: boolean) => boolean } | null = null;

  /** Whether anything that takes the keyboard over the mail is open. */
  prekryvy = $state({ psani: false, nastaveni: false, koncept: false, okno: false, nabidka: false, vyberSlozky: false, prilozena: false });

  /**
   * The window's key-down routing. `zpet` is the narrow screens' back step (true when it acted).
   */
  klavesa(e: KeyboardEvent, zpet: (() => boolean) | null): void {
    const o = this.prekryvy;
    if (o.prilozena) return;
    if (e.key === 'Escape' && !e.defaultPrevented) {
      if (zpet?.()) {
        e.preventDefault();
        return;
      }
      const nicOtevreneho = !o.psani && !o.nastaveni && !o.koncept && !o.okno && !o.nabidka && !o.vyberSlozky && this.nastaveni === null;
      if (nicOtevreneho && this.oblast !== 'posta') {
        this.prepniOblast('posta');
        e.preventDefault();
        return;
      }
    }
    if (jeNecoRozdelane() || o.psani || this.nastaveni !== null || o.koncept || this.oblast === 'adresar' || o.okno) return;
    const cil = e.target as HTMLElement | null;
    // a focused field, and a focused drop-down that moves through its own options, keep the keys
    if (cil && (cil.tagName === 'INPUT' || cil.tagName === 'TEXTAREA' || cil.tagName === 'SELECT' || cil.isContentEditable)) return;
    if ((e.key === 'ArrowDown' || e.key === 'ArrowUp') && this.posta.zpravy.length > 0) {
      e.preventDefault();
      const smer = e.key === 'ArrowDown' ? 1 : -1;
      if (this.sipka) this.sipka(smer, e.shiftKey);
      else this.posta.posun(smer);
      return;
    }
    const k = this.klavesyZprav;
    if (!k) return;
    if ((e.ctrlKey || e.metaKey) && (e.key === 'p' || e.key === 'P') && this.posta.vybrana && !naTelefonu()) {
      e.preventDefault();
      k.tiskni();
    } else if (e.key === 'Delete' && k.smaz(e.shiftKey)) {
      e.preventDefault();
    }
  }
}
