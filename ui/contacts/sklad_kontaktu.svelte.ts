import { kontakty as klientKontaktu } from '../core/klient/kontakty';
import { ctiText, zapisText } from '../core/uloziste';
import {
  hlavniEmail,
  hledejAdresy,
  hledejSkupiny,
  kontaktZAdresy,
  pripravHledani,
  type IndexHledani,
  type Kontakt,
  type NavrhSkupiny,
} from '../core/kontakty';
import { rozdelNaTokeny } from '../core/tokeny_adres';
import { prectiVcard, vcardProVyvoz } from './vcard';

// The page's one copy of the address book. The engine keeps the contacts; this list follows
// every change the page makes and is what the address fields suggest from while the user types.

export const KLIC_STARYCH = 'korvelin.contacts';
export const KLIC_PREVEDENO = 'korvelin.contacts.prevedeno';
export const ODSTUP_OBNOVY = 3000;
/** Cards sent to the engine in one request of an import. */
export const DAVKA_IMPORTU = 250;

export type KlientKontaktu = Pick<
  typeof klientKontaktu,
  'kontakty' | 'ulozKontakt' | 'smazKontakt' | 'zapamatujKontakty' | 'prevedKontakty' | 'importujKontakty'
>;

const jeKontakt = (x: unknown): x is Kontakt => !!x && typeof x === 'object' && !Array.isArray(x);

export class SkladKontaktu {
  // Replaced whole on every change, never edited in place: a deep proxy over thousands of
  // contacts would be paid for on every key press of an address field.
  seznam = $state.raw<Kontakt[]>([]);
  private posledniObnova = -Infinity;
  #hledani: { pro: readonly Kontakt[]; index: IndexHledani } | null = null;

  constructor(
    private klient: KlientKontaktu = klientKontaktu,
    private ted: () => number = () => Date.now(),
  ) {}

  async nactiKontakty(): Promise<void> {
    try {
      const data = await this.klient.kontakty();
      if (Array.isArray(data)) this.seznam = (data as unknown[]).filter(jeKontakt);
    } catch {
      // the old list stays
    }
  }

  /** A reload that gives way when one started less than three seconds ago. */
  obnovKontakty(): Promise<void> {
    const ted = this.ted();
    if (ted - this.posledniObnova < ODSTUP_OBNOVY) return Promise.resolve();
    this.posledniObnova = ted;
    return this.nactiKontakty();
  }

  /** Hands the list older versions kept in local storage to the engine, once. */
  async prevedStareKontakty(): Promise<void> {
    if (ctiText(KLIC_PREVEDENO) === '1') return;
    let stare: unknown = null;
    try {
      stare = JSON.parse(ctiText(KLIC_STARYCH) ?? 'null');
    } catch {
      stare = null;
    }
    const tokeny = stare && typeof stare === 'object' ? Object.values(stare).filter((v): v is string => typeof v === 'string') : [];
    if (!tokeny.length) {
      zapisText(KLIC_PREVEDENO, '1');
      return;
    }
    try {
      const odpoved = await this.klient.prevedKontakty(tokeny);
      if (odpoved?.ok) {
        zapisText(KLIC_PREVEDENO, '1');
        await this.nactiKontakty();
      }
    } catch {
      // tried again at the next start
    }
  }

  /** Addresses the user wrote to: shown as contacts at once, kept by the engine afterwards. */
  async zapamatujAdresy(zdroj: string | readonly string[]): Promise<void> {
    const polozky = (typeof zdroj === 'string' ? rozdelNaTokeny(zdroj).map((t) => t.text) : zdroj.map((s) => s.trim())).filter((s) =>
      s.includes('@'),
    );
    if (!polozky.length) return;
    const zname = new Set(this.seznam.map((k) => hlavniEmail(k).toLowerCase()).filter(Boolean));
    const nove: Kontakt[] = [];
    for (const p of polozky) {
      const k = kontaktZAdresy(p);
      const email = k ? hlavniEmail(k).toLowerCase() : '';
      if (!k || !email || zname.has(email)) continue;
      zname.add(email);
      nove.push(k);
    }
    // Opening any message lands here: addresses already known cost no request and no reload.
    if (!nove.length) return;
    this.seznam = [...this.seznam, ...nove];
    try {
      await this.klient.zapamatujKontakty([...polozky]);
      await this.nactiKontakty();
    } catch {
      // remembered locally until the next load
    }
  }

  /** The saved contact, or null when the engine refused it. */
  async uloz(k: Kontakt): Promise<Kontakt | null> {
    try {
      const ulozeny = await this.klient.ulozKontakt(k);
      await this.nactiKontakty();
      return jeKontakt(ulozeny) ? ulozeny : null;
    } catch {
      return null;
    }
  }

  async smaz(id: number): Promise<boolean> {
    try {
      await this.klient.smazKontakt(id);
      await this.nactiKontakty();
      return true;
    } catch {
      return false;
    }
  }

  /**
   * Saves every card of a vCard text, a batch of cards per request; a card whose main e-mail a
   * contact already has replaces that contact's fields. `priPrubehu` hears how many cards were
   * handled of how many. Answers how many cards were saved.
   */
  async importuj(text: string, priPrubehu?: (hotovo: number, celkem: number) => void): Promise<number> {
    const karty = prectiVcard(text);
    let ulozeno = 0;
    if (karty.length) priPrubehu?.(0, karty.length);
    for (let od = 0; od < karty.length; od += DAVKA_IMPORTU) {
      const davka = karty.slice(od, od + DAVKA_IMPORTU);
      try {
        const v = await this.klient.importujKontakty(davka);
        ulozeno += typeof v?.ulozeno === 'number' ? v.ulozeno : 0;
      } catch {
        // the cards of this batch are not counted; the others still go
      }
      priPrubehu?.(Math.min(od + DAVKA_IMPORTU, karty.length), karty.length);
    }
    if (karty.length) await this.nactiKontakty();
    return ulozeno;
  }

  vyvoz(): string {
    return vcardProVyvoz(this.seznam);
  }

  /** The search index of the current list, made again only when the list was replaced. */
  #index(): IndexHledani {
    const seznam = this.seznam;
    if (this.#hledani?.pro !== seznam) this.#hledani = { pro: seznam, index: pripravHledani(seznam) };
    return this.#hledani.index;
  }

  navrhyAdres(vyraz: string): string[] {
    return hledejAdresy(this.#index(), vyraz);
  }

  navrhySkupin(vyraz: string): NavrhSkupiny[] {
    return hledejSkupiny(this.#index(), vyraz);
  }
}

export const skladKontaktu = new SkladKontaktu();
