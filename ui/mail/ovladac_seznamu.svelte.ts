// The list column's part of the main view's state: the multi-selection, the decorated rows,
// paging, search, sorting and the label filter, over the mail state the main view owns.
import { untrack } from 'svelte';
import { volby } from '../core/volby.svelte';
import type { Stitek } from '../core/klient/typy';
import { klientMotoru } from '../core/klient_motoru';
import { ukazHlasku } from '../core/hlasky.svelte';
import { t } from '../look/texty';
import type { PlochaPosty } from './plocha_posty';
import { ozdobRadky, type RadekSeznamu } from './radky_seznamu';
import { PRAZDNY_VYBER, afterRemoval, clear, nav, plain, reset, toggle, type VyberZprav } from './vyber_zprav';
import { vytvorHledani, vytvorNacitaniDalsich, type KlientHledani, type RozsahHledani } from './akce_seznamu';
import type { KlientSeznamu } from './nacitani_seznamu';
import type { Obdobi } from './obdobi_hledani';
import { SipkaNaKonci } from './okno_seznamu';

export class OvladacSeznamu {
  vyber = $state<VyberZprav>(PRAZDNY_VYBER);
  nacitaDalsi = $state(false);
  slozekHledano = $state(0);
  /** The row being dragged toward the folder pane, or null. */
  tazena = $state<string | null>(null);
  readonly #plocha: PlochaPosty;
  readonly #sipka = new SipkaNaKonci();
  readonly nactiDalsi: () => Promise<void>;
  readonly hledej: (text: string) => Promise<void>;

  constructor(plocha: PlochaPosty, klient: KlientSeznamu & KlientHledani = klientMotoru) {
    this.#plocha = plocha;
    const posta = plocha.posta;
    posta.priResetuSeznamu = () => {
      this.vyber = reset();
      this.slozekHledano = 0;
    };
    this.nactiDalsi = vytvorNacitaniDalsich({
      stav: () => ({
        misto: { account: posta.vybranyUcet, folder: posta.slozka, unified: posta.vsechnaPosta },
        hledani: posta.hledani.dotaz,
        nacitaDalsi: this.nacitaDalsi,
        pocetRadku: posta.zpravy.length,
        total: posta.celkem,
        razeni: volby.sort.hodnota,
        stitek: posta.filtrStitku,
      }),
      klient,
      citacSeznamu: posta.citace.seznam,
      nastavNacitaDalsi: (b) => (this.nacitaDalsi = b),
      nastavNacitaSeznam: (b) => (posta.nactaSeznam = b),
      smazBanner: () => (plocha.pruh = ''),
      pridej: (s, napred) => {
        posta.zpravy = napred ? [...s.messages, ...posta.zpravy] : [...posta.zpravy, ...s.messages];
        posta.celkem = s.total;
      },
      ukazChybu: (e) => plocha.ukazChybu(e),
    });
    this.hledej = vytvorHledani({
      stav: () => ({
        misto: { account: posta.vybranyUcet, folder: posta.slozka, unified: posta.vsechnaPosta },
        rozsah: posta.hledani.rozsah,
        ucetHledani: posta.hledani.ucet,
        obdobi: posta.hledani.obdobi as Obdobi,
        od: posta.hledani.od ?? '',
        do: posta.hledani.do ?? '',
      }),
      klient,
      citacSeznamu: posta.citace.seznam,
      zacniHledat: (q) => {
        posta.hledani.dotaz = q;
        posta.hledani.hleda = true;
        posta.nactaSeznam = false;
        posta.zrusVyberZpravy();
        plocha.pruh = '';
      },
      uloz: (v) => {
        posta.zpravy = v.messages;
        this.slozekHledano = v.slozky ?? 0;
        if (v.pending) posta.cekajici = v.pending;
        this.vyber = reset();
      },
      dohledano: () => {
        posta.hledani.hleda = false;
        posta.nactaSeznam = false;
      },
      mimoIndex: () => void ukazHlasku(t('search.periodNoIndex'), 'error', 7000),
      ukazChybu: (e) => plocha.ukazChybu(e),
    });
    plocha.sipka = (smer, rozsirit) => this.sipka(smer, rozsirit);
  }

  /** Decorated once per change of the rows, not per look-up: a click must not walk 100,000 rows twice. */
  readonly radky: RadekSeznamu[] = $derived.by(() => this.#ozdob());

  #ozdob(): RadekSeznamu[] {
    const posta = this.#plocha.posta;
    const h = posta.hledani;
    return ozdobRadky(posta.zpravy as never, posta.ucty, {
      account: posta.vybranyUcet,
      folder: posta.slozka,
      unified: posta.vsechnaPosta,
      searchScope: h.dotaz ? h.rozsah : null,
    });
  }

  #viditelne(): string[] {
    return this.radky.map((r) => r.key);
  }

  vyberRadek(key: string): void {
    this.vyber = plain(key);
    void this.#plocha.posta.otevriZpravu(key);
  }

  prepniVyber(key: string, rozsah: boolean): void {
    this.vyber = toggle(this.vyber, key, rozsah, this.#viditelne(), this.#plocha.posta.vybrana);
  }

  /** The selection dot of a narrow row: only that key toggles, nothing opens or joins. */
  prepniTeckou(key: string): void {
    this.vyber = toggle(this.vyber, key, false, this.#viditelne(), null);
  }

  /** Arrow keys from the window's routing; twice at the last row loads more. */
  sipka(smer: 1 | -1, rozsirit: boolean): void {
    const posta = this.#plocha.posta;
    const pred = this.vyber.caret;
    const v = this.#viditelne();
    const p = nav(this.vyber, smer, rozsirit, v, posta.vybrana);
    this.vyber = p.vyber;
    if (p.otevrit) void posta.otevriZpravu(p.otevrit);
    const konec = volby.sort.hodnota.by === 'date' && volby.sort.hodnota.dir === 'asc' ? v[0] : v[v.length - 1];
    const naKonci = smer === (volby.sort.hodnota.dir === 'asc' && volby.sort.hodnota.by === 'date' ? -1 : 1) && p.vyber.caret === konec;
    if (this.#sipka.stisk(naKonci, p.vyber.caret !== pred)) void this.nactiDalsi();
  }

  zrusVyber(): void {
    this.vyber = clear(this.vyber);
  }

  /** Rows gone after an action: caret and anchor move to the nearest remaining row. */
  poOdebrani(klice: ReadonlySet<string>): void {
    const posta = this.#plocha.posta;
    this.vyber = afterRemoval(this.vyber, klice, this.#viditelne(), posta.vybrana);
    posta.odeberZeSeznamu(klice);
  }

  razeni(by: string, dir: string): void {
    volby.sort.hodnota = { by, dir };
    void this.#plocha.posta.nactiSeznam();
  }

  filtrStitku(klic: string | null): void {
    const posta = this.#plocha.posta;
    if (posta.filtrStitku === klic) return;
    posta.filtrStitku = klic;
    void posta.nactiSeznam();
  }

  /** A deleted label takes its filter along: the list would stay filtered with no chip to turn it off. */
  zrusFiltrBezStitku(stitky: { readonly seznam: readonly Stitek[]; readonly nacteno: boolean }): void {
    const klic = this.#plocha.posta.filtrStitku;
    if (klic === null || !stitky.nacteno || stitky.seznam.some((s) => s.key === klic)) return;
    untrack(() => this.filtrStitku(null));
  }

  async rozsahHledani(rozsah: RozsahHledani, ucet: string | null): Promise<void> {
    const posta = this.#plocha.posta;
    posta.hledani.rozsah = rozsah;
    if (rozsah === 'account') {
      posta.hledani.ucet = ucet ?? posta.vybranyUcet;
      if (posta.hledani.ucet && posta.hledani.ucet !== posta.vybranyUcet) {
        const dotaz = posta.hledani;
        const zachovat = { ...dotaz };
        await posta.vyberUcet(posta.hledani.ucet, true);
        posta.hledani = zachovat;
      }
    }
    if (posta.hledani.dotaz) void this.hledej(posta.hledani.dotaz);
  }

  obdobiHledani(obdobi: Obdobi, od: string, doKdy: string): void {
    const h = this.#plocha.posta.hledani;
    h.obdobi = obdobi;
    h.od = od || null;
    h.do = doKdy || null;
    if (h.dotaz) void this.hledej(h.dotaz);
  }

  /** Opens the place again, which resets query, scope, period and dates. */
  zrusHledani(): void {
    const posta = this.#plocha.posta;
    if (posta.vsechnaPosta) void posta.ukazVsechnuPostu();
    else if (posta.slozka) void posta.otevriSlozku(posta.slozka);
  }
}
