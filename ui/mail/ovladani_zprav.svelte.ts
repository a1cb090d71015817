// The main view's message menus and what they open: the menu itself, the folder picker and the
// source view. The actions are done by `AkceZprav`; this class only decides what is shown.
import { klientMotoru } from '../core/klient_motoru';
import type { Slozka } from '../core/klient/typy';
import { potvrd } from '../core/dialogy.svelte';
import { ukazHlasku, zavriHlasku } from '../core/hlasky.svelte';
import { volby } from '../core/volby.svelte';
import { nactiStitky, stitky } from '../core/stitky.svelte';
import type { PolozkaMenu } from '../look/textova_nabidka.svelte';
import { t } from '../look/texty';
import { naTelefonu } from '../core/platforma';
import { doplnTisk, nabidkaOdlozeni, nabidkaStitku, nabidkaUlozeni, nabidkaZpravy, zeptejSeNaCas, type NastrojeZpravy } from '../look/nabidky_zpravy';
import { polozkyTiskuAUlozeni } from '../look/nabidka_tisku_zpravy';
import { AkceZprav } from './akce_zprav';
import { cileRadku, nabidkaRadku, priponaPoctu } from './nabidka_radku';
import { klicZpravy, rozeberKlic } from './klic_zpravy';
import { pripravStitekOdlozeni } from './stitek_odlozeni';
import { stavZnacky } from './radky_seznamu';
import { jeUzkyRezim } from '../core/sirka_okna.svelte';
import type { StavZnacky } from '../core/znacka_zpravy';
import type { PlochaPosty } from './plocha_posty';
import { prectiNedavne, zaznamenejCil, type CiziUcet } from './vyber_slozky';
import { polozkaTisku, tiskniCil, ulozCileJakoEml, ulozCileJakoPdf, type CilZpravy } from './tisk_cilu';
import { vlastnostiBarvy } from '../look/barvy_uctu';

export interface StavVyberu {
  x: number;
  y: number;
  keys: string[];
  exclude: string | null;
  kopie: boolean;
  /** Opened for the multi-selection, which a successful move or copy then clears. */
  hromadny?: boolean;
}

const jeKonceptu = (cesta: string, slozky: readonly Slozka[]) =>
  /^\\?drafts$/i.test(String(slozky.find((s) => s.path === cesta)?.specialUse ?? '')) || /(^|[/.])(drafts|koncepty)$/i.test(cesta);

/** The list's multi-selection, as far as the actions change it. */
export interface VyberSeznamu {
  readonly vyber: { readonly keys: ReadonlySet<string> };
  /** The rows leave the list and the selection. */
  poOdebrani(klice: ReadonlySet<string>): void;
  zrusVyber(): void;
}

export class OvladaniZprav {
  nabidka = $state<{ id?: string; x: number; y: number; items: PolozkaMenu[] } | null>(null);
  vyber = $state<StavVyberu | null>(null);
  zdroj = $state<{ account: string; folder: string; uid: number } | null>(null);
  /** The snooze sheet at the bottom of a narrow window, for one message. */
  odlozeni = $state<{ klic: string; items: PolozkaMenu[] } | null>(null);
  slozkyUctu = $state<Record<string, Slozka[]>>({});
  readonly akce: AkceZprav;
  #plocha: PlochaPosty;
  #seznam: VyberSeznamu | null;

  constructor(plocha: PlochaPosty, seznam: VyberSeznamu | null = null) {
    this.#plocha = plocha;
    this.#seznam = seznam;
    const posta = plocha.posta;
    this.akce = new AkceZprav({
      klient: klientMotoru,
      potvrd: (text, v) => potvrd(text, v),
      hlaska: ukazHlasku,
      zavriHlasku,
      odeber: (k) => (seznam ? seznam.poOdebrani(k) : posta.odeberZeSeznamu(k)),
      upravRadky: (klice, zmena) => {
        posta.zpravy = posta.zpravy.map((r) => {
          const k = posta.klicRadku(r);
          return klice.has(k) ? { ...r, ...zmena(r as never, k) } : r;
        });
        const otevrena = posta.vybrana;
        if (posta.detail && otevrena !== null && klice.has(otevrena)) posta.detail = { ...posta.detail, ...zmena(posta.detail as never, otevrena) };
      },
      poZmene: (duvod) => {
        if (duvod === 'souhrn') void posta.nactiSouhrn();
        else if (duvod === 'stitky') void nactiStitky(true).catch(() => {});
        else void this.nactiSlozky();
      },
      stitkyRadku: (k) => (posta.radek(k) as { labels?: string[] } | undefined)?.labels,
      slozky: (ucet) => this.slozkyUctuPodle(ucet),
      nazevUctu: (id) => {
        const u = posta.ucty.find((x) => x.id === id);
        return u?.label || u?.user || id;
      },
      nazevStitku: (k) => stitky.seznam.find((s) => s.key === k)?.name,
      chyba: (e) => plocha.ukazChybu(e),
      pouzitCil: (ucet, cil) => this.zaznamenej(ucet, cil),
      obnovTise: () => void posta.nactiSeznam(true),
      vybranyUcet: () => posta.vybranyUcet,
      obnovZDuvodu: (duvod) => void plocha.obnovTise(duvod),
    });
  }

  private async nactiSlozky(): Promise<void> {
    const posta = this.#plocha.posta;
    const ucet = posta.vybranyUcet;
    if (!ucet) return;
    const g = posta.citace.slozky.zacni();
    try {
      const s = await klientMotoru.folders(ucet, 'slozky');
      if (posta.citace.slozky.jeAktualni(g) && Array.isArray(s)) posta.slozky = s;
    } catch {
      // The next refresh brings the counts.
    }
  }

  /** The label submenu for the targets: checked where every listed target has the star or label. */
  nabidkaStitkuPro(klice: readonly string[], poAkci: () => void = () => {}): PolozkaMenu[] {
    const posta = this.#plocha.posta;
    const radky = klice.map((k) => posta.radek(k) ?? (k === posta.vybrana ? posta.detail : null)).filter((r) => !!r) as { labels?: string[]; flagged?: boolean }[];
    const vsechny = (f: (r: { labels?: string[]; flagged?: boolean }) => boolean) => radky.length > 0 && radky.every(f);
    const oznacena = vsechny((r) => !!r.flagged);
    return nabidkaStitku({
      oznacena,
      stitky: stitky.seznam,
      ma: (k) => vsechny((r) => (r.labels ?? []).includes(k)),
      prepniHvezdu: () => void this.akce.hvezda(klice, !oznacena).then(poAkci),
      prepniStitek: (k) => void this.stitek(klice, k, !vsechny((r) => (r.labels ?? []).includes(k))).then(poAkci),
      // the settings open over the mail, so an open popup goes back into the reading pane first
      zadne: () => {
        this.#plocha.obnovPopup();
        this.#plocha.otevriNastaveni('labels', null);
      },
    });
  }

  // The listed row, else the open message when it is that one.
  #zprava(klic: string): { labels?: string[]; flagged?: boolean; seen?: boolean } | null {
    const posta = this.#plocha.posta;
    return (posta.radek(klic) ?? (klic === posta.vybrana ? posta.detail : null)) as { labels?: string[]; flagged?: boolean } | null;
  }

  /** The mark of a message as far as its row (or the open message) shows it. */
  stavZnacky(klic: string): StavZnacky {
    return stavZnacky(this.#zprava(klic) ?? {});
  }

  /** The list row's star button: the next mark of the cycle. */
  znacka(klic: string, stav: StavZnacky): Promise<boolean> {
    return this.akce.znacka([klic], stav);
  }

  /** The star alone, for lists that have no three-state mark. */
  prepniHvezdu(klic: string): Promise<void> {
    return this.akce.hvezda([klic], !this.#zprava(klic)?.flagged);
  }

  /** Narrow screens: done on or off with an Undo. */
  prepniHotovo(klic: string): Promise<void> {
    return this.akce.prepniHotovo(klic, this.stavZnacky(klic));
  }

  // The done toggle of the narrow screens' menus, for one message.
  #hotovoUzke(klic: string) {
    return jeUzkyRezim() ? { hotovo: this.stavZnacky(klic) === 'hotovo', prepni: () => void this.prepniHotovo(klic) } : undefined;
  }

  /** Removing the label the list is filtered by takes those rows out of the list. */
  async stitek(klice: readonly string[], klic: string, zapnout: boolean): Promise<boolean> {
    const ok = await this.akce.stitek(klice, klic, zapnout);
    if (ok && !zapnout && this.#plocha.posta.filtrStitku === klic) {
      const pryc = new Set(klice);
      if (this.#seznam) this.#seznam.poOdebrani(pryc);
      else this.#plocha.posta.odeberZeSeznamu(pryc);
    }
    return ok;
  }

  /** A label chip's removal on one message. */
  async odeberStitek(klic: string, stitek: string): Promise<void> {
    if (!(await this.stitek([klic], stitek, false))) return;
    const nazev = stitky.seznam.find((s) => s.key === stitek)?.name ?? stitek;
    ukazHlasku(t('labels.removed', { name: nazev }), 'success');
  }

  /** Snoozes with the snooze label, made or renamed first when needed. */
  async odloz(klice: readonly string[], at: Date): Promise<boolean> {
    let stitek: string | null = null;
    try {
      await nactiStitky(true);
      stitek = await pripravStitekOdlozeni(klientMotoru, stitky.seznam, volby.snoozeLabelKey.hodnota, t('labels.def.snoozed'));
      if (stitek) volby.snoozeLabelKey.hodnota = stitek;
    } catch {
      // snoozed without a label
    }
    return this.akce.odloz(klice, at, stitek);
  }

  /** Whether the open place is the snooze folder, where snoozing turns into bringing back. */
  get vOdkladaci(): boolean {
    const posta = this.#plocha.posta;
    return !posta.vsechnaPosta && posta.slozky.some((s) => s.path === posta.slozka && s.odkladaci === true);
  }

  // The bulk bar: every action works on the whole multi-selection and clears it when done.
  #vybrane(): string[] {
    return [...(this.#seznam?.vyber.keys ?? [])];
  }

  #poHromadne = () => this.#seznam?.zrusVyber();

  hromadneOdlozeni(x: number, y: number): void {
    const klice = this.#vybrane();
    if (!klice.length) return;
    if (this.vOdkladaci) {
      void this.akce.vratZOdlozeni(klice).then(this.#poHromadne);
      return;
    }
    const odloz = (at: Date) => void this.odloz(klice, at).then(this.#poHromadne);
    this.nabidka = { x, y, items: nabidkaOdlozeni(odloz, () => void zeptejSeNaCas().then((at) => at && odloz(at))) };
  }

  hromadnyPresun(x: number, y: number, kopie: boolean): void {
    const klice = this.#vybrane();
    if (!klice.length) return;
    // The open folder, else the one folder all the keys share, is no target.
    const posta = this.#plocha.posta;
    const slozky = new Set(klice.map((k) => rozeberKlic(k)?.folder));
    const exclude = !posta.vsechnaPosta && posta.slozka ? posta.slozka : slozky.size === 1 ? ([...slozky][0] ?? null) : null;
    this.otevriVyber(klice, x, y, kopie, exclude, true);
  }

  hromadneStitky(x: number, y: number): void {
    const klice = this.#vybrane();
    if (!klice.length) return;
    void nactiStitky().then(() => {
      if (this.nabidka?.id === 'hromadne-stitky') this.nabidka = { ...this.nabidka, items: this.nabidkaStitkuPro(klice, this.#poHromadne) };
    }, () => {});
    this.nabidka = { id: 'hromadne-stitky', x, y, items: this.nabidkaStitkuPro(klice, this.#poHromadne) };
  }

  async hromadnePrectene(prectene: boolean): Promise<void> {
    const klice = this.#vybrane();
    if (!klice.length) return;
    await this.akce.oznacPrectene(klice, prectene);
    this.#poHromadne();
  }

  async hromadneSmazani(): Promise<void> {
    const klice = this.#vybrane();
    if (klice.length && (await this.akce.smaz(klice))) this.#poHromadne();
  }

  slozkyUctuPodle(ucet: string): Slozka[] {
    return ucet === this.#plocha.posta.vybranyUcet ? this.#plocha.posta.slozky : (this.slozkyUctu[ucet] ?? []);
  }

  private zaznamenej(ucet: string, cil: string): void {
    const vse = prectiNedavne(JSON.stringify(volby.recentMoves.hodnota));
    volby.recentMoves.hodnota = { ...vse, [ucet]: zaznamenejCil(vse[ucet] ?? [], cil) };
    const fresh = volby.freshFolder.hodnota;
    if (fresh[ucet] === cil) {
      const { [ucet]: _, ...zbytek } = fresh;
      volby.freshFolder.hodnota = zbytek;
    }
  }

  /** The picker's lists for the account the keys come from. */
  vlastnostiVyberu(v: StavVyberu) {
    const posta = this.#plocha.posta;
    const ucty = new Set(v.keys.map((k) => rozeberKlic(k)?.account).filter((x): x is string => !!x));
    const zdroj = ucty.size === 1 ? [...ucty][0] : (posta.vybranyUcet ?? '');
    const domaci = posta.ucty.find((u) => u.id === zdroj);
    // each account in its own colour, the automatic one by its place in the account list
    const styl = (id: string) => {
      const i = posta.ucty.findIndex((u) => u.id === id);
      return vlastnostiBarvy(posta.ucty[i]?.barva, i < 0 ? 0 : (i % 64) + 1);
    };
    const ostatni: CiziUcet[] = posta.ucty
      .filter((u) => u.id !== zdroj)
      .map((u) => ({
        id: u.id,
        nazev: u.label || u.user,
        styl: styl(u.id),
        slozky: u.id in this.slozkyUctu || u.id === posta.vybranyUcet ? this.slozkyUctuPodle(u.id).filter((s) => !s.odkladaci && !jeKonceptu(s.path, [s])) : null,
      }));
    return {
      zdroj,
      folders: this.slozkyUctuPodle(zdroj),
      recent: volby.recentMoves.hodnota[zdroj] ?? [],
      fresh: volby.freshFolder.hodnota[zdroj] ?? null,
      domaci: { id: zdroj, nazev: domaci?.label || domaci?.user || zdroj, styl: styl(zdroj) },
      ucty: ostatni,
    };
  }

  otevriVyber(keys: string[], x: number, y: number, kopie: boolean, exclude: string | null, hromadny = false): void {
    this.vyber = { x, y, keys, kopie, exclude, hromadny };
    for (const u of this.#plocha.posta.ucty) {
      if (u.id === this.#plocha.posta.vybranyUcet || u.id in this.slozkyUctu) continue;
      void klientMotoru.folders(u.id).then(
        (s) => (this.slozkyUctu = { ...this.slozkyUctu, [u.id]: s ?? [] }),
        () => {},
      );
    }
  }

  async vybranaSlozka(cesta: string, ucet?: string): Promise<void> {
    const v = this.vyber;
    if (!v) return;
    this.vyber = null;
    this.nabidka = null;
    const cilUcet = ucet ?? this.vlastnostiVyberu(v).zdroj;
    const hotovo = await this.akce.presun(v.keys, cesta, cilUcet, v.kopie, this.#plocha.posta.vybranyUcet);
    // a failed one keeps the selection for another try
    if (hotovo && v.hromadny) this.#poHromadne();
    this.#zavriPopupPo(v.keys, v.kopie);
  }

  // A move (not a copy) of the popup's message ends the popup.
  #zavriPopupPo(klice: readonly string[], kopie: boolean): void {
    const p = this.#plocha.popup;
    if (!kopie && p && klice.includes(klicZpravy(p.account, p.folder, p.uid))) this.#plocha.zavriPopup();
  }

  /** The message menu of the open message at a point. */
  otevriNabidkuZpravy(x: number, y: number, jina?: string, nastroje: NastrojeZpravy = {}): void {
    const posta = this.#plocha.posta;
    const klic = jina ?? posta.vybrana;
    const a = klic ? rozeberKlic(klic) : null;
    if (!klic || !a) return;
    const klice = [klic];
    const detail = klic === posta.vybrana ? posta.detail : null;
    if (!stitky.nacteno) void nactiStitky().catch(() => {});
    const tiskAUlozeni = detail ? polozkyTiskuAUlozeni(detail, a.account, a.folder) : null;
    const id = this.#noveId();
    const cil = this.#cil(klic);
    const items = nabidkaZpravy({
      ...nastroje,
      upravit: jeKonceptu(a.folder, this.slozkyUctuPodle(a.account)) ? () => {
            if (jina) this.#plocha.zavriPopup();
            void posta.otevriKoncept(klic);
          }
        : undefined,
      neprectena: () => void this.akce.oznacPrectene(klice, false).then(() => (jina ? this.#plocha.zavriPopup() : posta.zrusVyberZpravy())),
      znacka: this.#hotovoUzke(klic),
      odlozeni: nabidkaOdlozeni(
        (at) => void this.odloz(klice, at).then((ok) => ok && this.#zavriPopupPo(klice, false)),
        () => void zeptejSeNaCas().then((at) => at && this.odloz(klice, at).then((ok) => ok && this.#zavriPopupPo(klice, false))),
      ),
      stitky: this.nabidkaStitkuPro(klice),
      presunout: (px, py) => this.otevriVyber(klice, px, py, false, a.folder),
      kopirovatDo: (px, py) => this.otevriVyber(klice, px, py, true, a.folder),
      // without the loaded detail the message may have attachments until its row says otherwise
      tisk: naTelefonu() ? undefined : (tiskAUlozeni?.tisk ?? this.#polozkaTisku(id, cil, cil.radek?.hasAttachments ?? true)),
      ulozeni: tiskAUlozeni?.ulozeni ?? nabidkaUlozeni('', () => void ulozCileJakoEml([cil]), () => void ulozCileJakoPdf([cil])),
      zdroj: () => (this.zdroj = { account: a.account, folder: a.folder, uid: a.uid }),
      smazat: () => void (jina ? this.smazVPopupu() : this.smazOtevrenou()),
    });
    this.nabidka = { id, x, y, items };
  }

  #posledniId = 0;
  #hromadna: string | null = null;
  #noveId = () => `zprava-${++this.#posledniId}`;

  #cil(klic: string): CilZpravy {
    const posta = this.#plocha.posta;
    return { klic, radek: posta.radek(klic) ?? null, nacteny: klic === posta.vybrana ? posta.detail : null };
  }

  // The print entry's attachment list arrives after the menu opened: it goes in while that menu is still open.
  #polozkaTisku(id: string, cil: CilZpravy, sPrilohami: boolean): PolozkaMenu {
    return polozkaTisku(cil, sPrilohami, (e) => this.#plocha.ukazChybu(e), (podnabidka) => {
      if (this.nabidka?.id !== id) return;
      const items = doplnTisk(this.nabidka.items, this.#hromadna === id ? this.#poKazde(podnabidka) : podnabidka);
      if (items) this.nabidka = { ...this.nabidka, items };
    });
  }

  /** Ctrl+P: the open message. */
  tiskniOtevrenou(): void {
    const klic = this.#plocha.posta.vybrana;
    if (klic && !naTelefonu()) void tiskniCil(this.#cil(klic), (e) => this.#plocha.ukazChybu(e));
  }

  /** Delete and Shift+Delete: the multi-selection, else the open message; false when there is neither. */
  smazKlavesou(natrvalo: boolean): boolean {
    const vybrane = this.#vybrane();
    const klice = vybrane.length ? vybrane : this.#plocha.posta.vybrana ? [this.#plocha.posta.vybrana] : [];
    if (!klice.length) return false;
    void this.akce.smaz(klice, { natrvalo });
    return true;
  }

  /** The snooze times of one message as a sheet: the message view's Snooze and a left swipe. */
  otevriArchOdlozeni(klic: string | null = this.#plocha.posta.vybrana): void {
    if (!klic) return;
    const klice = [klic];
    this.odlozeni = {
      klic,
      items: nabidkaOdlozeni(
        (at) => void this.odloz(klice, at),
        () => void zeptejSeNaCas().then((at) => at && this.odloz(klice, at)),
      ),
    };
  }

  /** The bulk menu of a narrow multi-selection: the row menu of its first unread message (else its first). */
  otevriNabidkuVyberu(x: number, y: number): void {
    const klice = this.#vybrane();
    if (!klice.length) return;
    const posta = this.#plocha.posta;
    const prvni = klice.find((k) => posta.radek(k)?.seen === false) ?? klice[0];
    this.otevriNabidkuRadku(prvni, x, y, klice);
    if (this.nabidka) {
      this.#hromadna = this.nabidka.id ?? null;
      this.nabidka = { ...this.nabidka, items: this.#poKazde(this.nabidka.items) };
    }
  }

  // Every action of the bulk menu, also inside submenus, clears the selection once it has run.
  #poKazde(items: PolozkaMenu[]): PolozkaMenu[] {
    return items.map((p) => ({
      ...p,
      action: p.action ? () => (p.action!(), this.#poHromadne()) : undefined,
      submenu: p.submenu ? this.#poKazde(p.submenu) : undefined,
    }));
  }

  /** The context menu of a list row; `vyber` is the list's multi-selection. */
  otevriNabidkuRadku(klic: string, x: number, y: number, vyber: readonly string[] = []): void {
    const posta = this.#plocha.posta;
    const a = rozeberKlic(klic);
    if (!a) return;
    const klice = cileRadku(klic, vyber);
    const radek = posta.radek(klic);
    const slozky = this.slozkyUctuPodle(a.account);
    const uziti = (cesta: string) => String(slozky.find((s) => s.path === cesta)?.specialUse ?? '').replace(/^\\/, '').toLowerCase();
    const inbox = slozky.find((s) => s.path.toUpperCase() === 'INBOX');
    const vJunku = uziti(a.folder) === 'junk';
    const cilSpamu = slozky.find((s) => uziti(s.path) === 'junk');
    if (!stitky.nacteno) void nactiStitky().catch(() => {});
    const id = this.#noveId();
    this.#hromadna = null;
    this.nabidka = {
      id,
      x,
      y,
      items: nabidkaRadku({
        klice,
        prectena: radek?.seen ?? false,
        otevri: () => void posta.otevriZpravu(klic),
        oznac: (prectene) => void this.akce.oznacPrectene(klice, prectene),
        presunout: (px, py) => this.otevriVyber(klice, px, py, false, a.folder, this.#hromadna === id),
        kopirovat: (px, py) => this.otevriVyber(klice, px, py, true, a.folder, this.#hromadna === id),
        znacka: klice.length === 1 ? this.#hotovoUzke(klic) : undefined,
        vratit: this.vOdkladaci ? () => void this.akce.vratZOdlozeni(klice) : undefined,
        odlozeni: nabidkaOdlozeni(
          (at) => void this.odloz(klice, at),
          () => void zeptejSeNaCas().then((at) => at && this.odloz(klice, at)),
        ),
        stitky: this.nabidkaStitkuPro(klice),
        tisk: naTelefonu() ? undefined : this.#polozkaTisku(id, this.#cil(klic), radek?.hasAttachments ?? false),
        ulozeni: nabidkaUlozeni(priponaPoctu(klice.length), () => void ulozCileJakoEml(klice.map((k) => this.#cil(k))), () => void ulozCileJakoPdf(klice.map((k) => this.#cil(k)))),
        neniSpam: vJunku && inbox ? () => void this.akce.presun(klice, inbox.path, a.account) : undefined,
        spam: !vJunku && cilSpamu ? () => void this.akce.spam(klic, typeof radek?.fromAddress === 'string' ? radek.fromAddress : null) : undefined,
        smazat: () => void this.akce.smaz(klice),
      }),
    };
  }

  /** The open message into the trash with an Undo (the narrow screens' trash buttons). */
  async smazOtevrenouSVracenim(): Promise<void> {
    const klic = this.#plocha.posta.vybrana;
    if (klic) await this.akce.smazSVracenim(klic);
  }

  async smazOtevrenou(): Promise<void> {
    const klic = this.#plocha.posta.vybrana;
    if (klic) await this.akce.smaz([klic]);
  }

  async smazVPopupu(): Promise<void> {
    const p = this.#plocha.popup;
    if (p && (await this.akce.smaz([klicZpravy(p.account, p.folder, p.uid)]))) this.#plocha.zavriPopup();
  }

  zavri(): void {
    this.nabidka = null;
    this.vyber = null;
    this.odlozeni = null;
  }
}

