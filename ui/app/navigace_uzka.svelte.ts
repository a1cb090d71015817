import { volby } from '../core/volby.svelte';
import { t } from '../look/texty';
import type { PolozkaMenu } from '../look/textova_nabidka.svelte';
import type { Plocha } from './plocha.svelte';
import { IKONY, NEJVIC_NA_LISTE, POPISKY, ctiListu, mistaVice, zapoctiVice, type Misto, type ObrazovkaUzka } from './lista';

// What the narrow layout's navigation opens over the screens (the More menu, the bar editor, the
// folder sheet) and what a chosen place does to the main view.

export const ODKLAD_NABIDKY = 400;

export interface ZavislostiNavigace {
  hlaska: (text: string, druh: 'info', ms: number, akce: { label: string; run: () => void }) => void;
  nastaveni: (zacniNa?: string) => void;
  napoveda: () => void;
  cekej?: (fn: () => void, ms: number) => void;
}

export class StavNavigace {
  vice = $state<{ x: number; y: number } | null>(null);
  editor = $state<{ navrh: Misto | null } | null>(null);
  slozky = $state(false);
  /** The list's search bar on narrow screens, shown on demand (or while a query is set). */
  hledani = $state(false);
  /** Middle width: the open message takes the whole width instead of sitting beside the list. */
  naCelou = $state(false);
  readonly #plocha: Plocha;
  readonly #z: ZavislostiNavigace;

  constructor(plocha: Plocha, z: ZavislostiNavigace) {
    this.#plocha = plocha;
    this.#z = z;
  }

  mista(smiDatovky: boolean): Misto[] {
    return ctiListu(volby.listaDole.hodnota, smiDatovky);
  }

  /** A place chosen on the bar, the rail or in the More menu. */
  vyber(m: Misto, obrazovka: ObrazovkaUzka, stredni: boolean): void {
    const p = this.#plocha;
    const posta = p.posta;
    this.hledani = false;
    if (m === 'dnes') {
      p.domu();
      posta.domov = true;
      return;
    }
    if (m === 'posta') {
      if (obrazovka === 'seznam' || (stredni && obrazovka === 'zprava')) {
        this.slozky = true;
        return;
      }
      if (obrazovka === 'zprava') posta.zrusVyberZpravy();
      p.prepniOblast('posta');
      posta.domov = false;
      return;
    }
    p.prepni(m === 'datovky' ? 'datovka' : m);
  }

  /** A place opened from the More menu counts; the third time it is offered a place on the bar. */
  #zVice(m: Misto, obrazovka: ObrazovkaUzka, stredni: boolean, aktualni: Misto | null, smiDatovky: boolean): void {
    this.vyber(m, obrazovka, stredni);
    if (m === aktualni) return;
    const { pocty, nabidni } = zapoctiVice(volby.zVice.hodnota, m);
    volby.zVice.hodnota = pocty;
    if (!nabidni) return;
    const cekej = this.#z.cekej ?? ((fn, ms) => void setTimeout(fn, ms));
    cekej(() => {
      this.#z.hlaska(t('mobil.castoOtviras', { co: t(POPISKY[m]) }), 'info', 8000, {
        label: t('mobil.datNaListu'),
        run: () => {
          const mista = this.mista(smiDatovky);
          if (mista.length < NEJVIC_NA_LISTE) {
            if (!mista.includes(m)) volby.listaDole.hodnota = [...mista, m];
          } else this.editor = { navrh: m };
        },
      });
    }, ODKLAD_NABIDKY);
  }

  /** The More menu's entries. */
  polozkyVice(obrazovka: ObrazovkaUzka, stredni: boolean, aktualni: Misto | null, smiDatovky: boolean): PolozkaMenu[] {
    const p = this.#plocha;
    const mista = this.mista(smiDatovky);
    const polozky: PolozkaMenu[] = mistaVice(mista, smiDatovky).map((m) => ({
      id: `vice-${m}`,
      label: t(m === 'datovky' ? 'isds.title' : POPISKY[m]),
      icon: IKONY[m],
      action: () => this.#zVice(m, obrazovka, stredni, aktualni, smiDatovky),
    }));
    const naplanovano = p.posta.naplanovane.length;
    polozky.push({
      id: 'vice-naplanovane',
      label: t('mobil.odeslatPozdeji'),
      icon: 'clock',
      pocet: naplanovano > 0 ? naplanovano : undefined,
      action: () => p.prepniOblast('naplanovane'),
    });
    if (p.odesilane.length > 0) {
      polozky.push({ id: 'vice-odesilane', label: t('outbox.title'), icon: 'warn', pocet: p.odesilane.length, action: () => p.prepniOblast('odesilane') });
    }
    polozky.push(
      { id: 'vice-satnik', label: t('mobil.satnik'), icon: 'suplik', action: () => this.#z.nastaveni('kabatky') },
      { id: 'vice-nastaveni', label: t('header.settings'), icon: 'gear', action: () => this.#z.nastaveni() },
      { id: 'vice-napoveda', label: t('help.open'), icon: 'help', action: () => this.#z.napoveda() },
    );
    if (p.podporaNabizena) polozky.push({ id: 'vice-podpora', label: t('donate.open'), icon: 'srdce', action: () => p.prepniOblast('podpora') });
    polozky.push({ oddelovac: true }, { id: 'vice-upravit', label: t('mobil.upravitListu'), icon: 'posuvniky', action: () => (this.editor = { navrh: null }) });
    return polozky;
  }

  otevriVice(e: MouseEvent | null): void {
    const b = e?.currentTarget instanceof HTMLElement ? e.currentTarget.getBoundingClientRect() : null;
    this.vice = b ? { x: b.right, y: b.top } : { x: 0, y: typeof window === 'undefined' ? 0 : window.innerHeight };
  }

  /** All of them closed, as when the window grows out of the narrow layout. */
  zavri(): void {
    this.vice = null;
    this.editor = null;
    this.slozky = false;
    this.hledani = false;
  }

  /** Whether one of them is open: the back step leaves them to close themselves. */
  get otevreno(): boolean {
    return this.vice !== null || this.editor !== null || this.slozky;
  }
}
