import { kontakty as klientKontaktu } from '../core/klient/kontakty';
import { ctiText, zapisText } from '../core/uloziste';
import {
  hlavniEmail,
  jmenoSAdresou,
  kontaktZAdresy,
  navrhyAdres,
  navrhySkupin,
  type Kontakt,
  type NavrhSkupiny,
} from './kontakty';
import { rozdelNaTokeny } from './tokeny_adres';
import { prectiVcard, vcardProVyvoz } from './vcard';

// The page's one copy of the address book. The engine keeps the contacts; this list follows
// every change the page makes and is what the address fields suggest from while the user types.

export const KLIC_STARYCH = 'korvelin.contacts';
export const KLIC_PREVEDENO = 'korvelin.contacts.prevedeno';
export const ODSTUP_OBNOVY = 3000;

export type KlientKontaktu = Pick<
  typeof klientKontaktu,
  'kontakty' | 'ulozKontakt' | 'smazKontakt' | 'zapamatujKontakty' | 'prevedKontakty'
>;

const jeKontakt = (x: unknown): x is Kontakt => !!x && typeof x === 'object' && !Array.isArray(x);

export class SkladKontaktu {
  seznam = $state<Kontakt[]>([]);
  private posledniObnova = -Infinity;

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
    if (nove.length) this.seznam = [...this.seznam, ...nove];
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
   * Saves every card of a vCard text; a card whose main e-mail a contact already has replaces
   * that contact's fields. Answers how many cards were saved.
   */
  async importuj(text: string): Promise<number> {
    let ulozeno = 0;
    for (const karta of prectiVcard(text)) {
      try {
        const email = hlavniEmail(karta).toLowerCase();
        let ulozit: Kontakt = karta;
        if (email) {
          await this.klient.zapamatujKontakty([jmenoSAdresou(karta) || email]);
          const vse = await this.klient.kontakty();
          const shoda = Array.isArray(vse) ? (vse as unknown[]).filter(jeKontakt).find((k) => hlavniEmail(k).toLowerCase() === email) : undefined;
          // what the card carries replaces the stored values; what it lacks stays
          if (typeof shoda?.id === 'number') {
            ulozit = { ...shoda, ...karta, skupiny: karta.skupiny.length ? karta.skupiny : (shoda.skupiny ?? []), id: shoda.id };
          }
        }
        await this.klient.ulozKontakt(ulozit);
        ulozeno++;
      } catch {
        // this card is not counted
      }
    }
    await this.nactiKontakty();
    return ulozeno;
  }

  vyvoz(): string {
    return vcardProVyvoz(this.seznam);
  }

  navrhyAdres(vyraz: string): string[] {
    return navrhyAdres(this.seznam, vyraz);
  }

  navrhySkupin(vyraz: string): NavrhSkupiny[] {
    return navrhySkupin(this.seznam, vyraz);
  }
}

export const skladKontaktu = new SkladKontaktu();
