// Keeping the main window current without the user asking: the refresh timer and the focus
// refresh, the engine's push events, the index status of the open folder, the outbox and
// scheduled queues, the AI clean-up count and the harvest of addresses from the Sent folder.
import { t } from '../look/texty';
import { CitacGeneraci } from '../core/spojeni_motoru';
import { ProudUdalosti, type UpozorneniNaPostu, type UpozorneniNaReakci, type VytvorProud } from '../core/proud_udalosti';
import type { StavIndexu } from './prubeh_indexu';
import { zobrazovaciJmeno } from './radky_seznamu';

export const INDEX_KAZDYCH_MS = 4000;
export const FRONTY_KAZDYCH_MS = 30_000;
export const UKLID_AI_KAZDYCH_MS = 15_000;

export type DuvodObnovy =
  | 'obnova' | 'obnova-ticha' | 'casovac' | 'nova-posta' | 'navrat-do-okna' | 'z-okna' | 'po-vypadku' | 'precteno-mimo-seznam' | 'nove-pravidlo';

/** The refresh timer; 0 s is off. Answers its stop. */
export function casovacObnovy(sekundy: number, obnov: () => void): () => void {
  if (!(sekundy > 0)) return () => {};
  const id = setInterval(obnov, sekundy * 1000);
  return () => clearInterval(id);
}

export interface TextOznameni {
  titulek: string;
  detail: string;
}

export function textNovePosty(d: UpozorneniNaPostu, ucty: readonly { id: string; label?: string }[]): TextOznameni {
  const od = zobrazovaciJmeno(d.from ?? '') || (d.from ?? '').replace(/[<>]/g, '').trim();
  const predmet = (d.subject ?? '').trim();
  const detail = od && predmet ? t('newmail.detail', { from: od, subject: predmet }) : od || predmet;
  const ucet = ucty.find((u) => u.id === d.account);
  const titulek = ucty.length > 1 && ucet?.label ? t('newmail.inAccount', { account: ucet.label }) : t('newmail.title');
  return { titulek, detail };
}

export function textReakce(d: UpozorneniNaReakci): string {
  return t('reaction.gotDetail', { emoji: d.emoji ?? '', from: (d.from ?? '').trim() || '?', subject: (d.subject ?? '').trim() });
}

export const spojTitulek = (o: TextOznameni) => (o.detail ? `${o.titulek}: ${o.detail}` : o.titulek);

export interface StavIndexuDeps {
  misto: () => { account: string | null; folder: string | null };
  indexStatus: (account: string, folder: string) => Promise<StavIndexu>;
  uloz: (s: StavIndexu | null) => void;
  /** Syncing has just ended: the list reloads quietly. */
  doSynchronizovano: () => void;
}

/** The index status of the open folder, asked every 4 s and after a folder opens. */
export class HlidacIndexu {
  private citac = new CitacGeneraci();
  private synchronizovalo = false;
  constructor(private d: StavIndexuDeps) {}

  async nacti(): Promise<void> {
    const { account, folder } = this.d.misto();
    if (!account || !folder) {
      this.citac.zahodRozdelane();
      this.synchronizovalo = false;
      this.d.uloz(null);
      return;
    }
    const g = this.citac.zacni();
    try {
      const s = await this.d.indexStatus(account, folder);
      if (!this.citac.jeAktualni(g)) return;
      this.d.uloz(s);
      if (this.synchronizovalo && !s.syncing) this.d.doSynchronizovano();
      this.synchronizovalo = Boolean(s.syncing);
    } catch {
      if (this.citac.jeAktualni(g)) this.d.uloz(null);
    }
  }
}

export interface SklizenDeps {
  harvest: (account: string, folder: string, limit: number, offset: number) => Promise<{ addresses: string[]; total: number }>;
  posun: (account: string) => { hodnota: number };
  zapamatuj: (adresy: string[]) => void;
  cekej?: (ms: number) => Promise<void>;
}

const NEJVIC_SKLIZNE = 3000;
let sklizenBezi = false;

/** The account's Sent folder: by special use, else by a name that says so. */
export function slozkaOdeslanych(slozky: readonly { path: string; specialUse?: string | null }[]): string | null {
  const podleUziti = slozky.find((s) => (s.specialUse ?? '').toLowerCase() === '\\sent');
  if (podleUziti) return podleUziti.path;
  const podleJmena = slozky.find((s) => /odeslan/i.test(s.path) || /(^|[./])sent/i.test(s.path));
  return podleJmena?.path ?? null;
}

/** Scans the Sent folder for addresses in pages of 100, 4 s apart, up to 3000 messages. */
export async function sklidAdresy(account: string, slozky: readonly { path: string; specialUse?: string | null }[], d: SklizenDeps): Promise<void> {
  const odeslane = slozkaOdeslanych(slozky);
  if (!odeslane || sklizenBezi) return;
  sklizenBezi = true;
  const cekej = d.cekej ?? ((ms) => new Promise<void>((h) => setTimeout(h, ms)));
  const posun = d.posun(account);
  try {
    let od = posun.hodnota || 0;
    while (od < NEJVIC_SKLIZNE) {
      const a = await d.harvest(account, odeslane, 100, od);
      d.zapamatuj(a.addresses.filter((x) => x.includes('@')));
      const dalsi = Math.min(od + 100, a.total);
      posun.hodnota = dalsi;
      if (od + 100 >= a.total) break;
      od = dalsi;
      await cekej(4000);
    }
  } catch {
    // a failed page ends this harvest; the next selection carries on from the stored offset
  } finally {
    sklizenBezi = false;
  }
}

export interface ZiveDeps {
  obnov: (tiche: boolean, duvod: DuvodObnovy) => unknown;
  nactiOdesilane: () => unknown;
  nactiNaplanovane: () => unknown;
  nactiStavIndexu: () => unknown;
  nactiUklidAi: () => unknown;
  upozorneni: (d: UpozorneniNaPostu) => void;
  reakce: (d: UpozorneniNaReakci) => void;
  /** The stream is open (true) or lost (false). */
  spojeni?: (otevreno: boolean) => void;
  vytvorProud?: VytvorProud;
  okno?: Window;
  /**
   * Whether the start has ended. The shell shows and raises the window while the start still
   * loads, and the start's own loads are as fresh as any focus refresh could be.
   */
  startSkoncil?: () => boolean;
}

/** The timers and listeners of the main view: started at mount, stopped when it goes. */
export class ZiveAktualizace {
  private konce: (() => void)[] = [];
  private stopCasovace: () => void = () => {};
  readonly proud: ProudUdalosti;

  constructor(private d: ZiveDeps) {
    this.proud = new ProudUdalosti(
      {
        novaPosta: () => void d.obnov(true, 'nova-posta'),
        upozorneni: d.upozorneni,
        reakce: d.reakce,
        spojeni: d.spojeni,
      },
      d.vytvorProud ? { vytvor: d.vytvorProud } : {},
    );
  }

  spust(): void {
    const okno = this.d.okno ?? window;
    const priFokusu = () => {
      if (this.d.startSkoncil && !this.d.startSkoncil()) return;
      void this.d.obnov(true, 'navrat-do-okna');
      void this.d.nactiOdesilane();
    };
    okno.addEventListener('focus', priFokusu);
    this.konce.push(() => okno.removeEventListener('focus', priFokusu));

    const index = setInterval(() => void this.d.nactiStavIndexu(), INDEX_KAZDYCH_MS);
    void this.d.nactiNaplanovane();
    void this.d.nactiOdesilane();
    const fronty = setInterval(() => {
      void this.d.nactiNaplanovane();
      void this.d.nactiOdesilane();
    }, FRONTY_KAZDYCH_MS);
    const uklid = () => {
      if (okno.document?.visibilityState !== 'hidden') void this.d.nactiUklidAi();
    };
    uklid();
    const uklidId = setInterval(uklid, UKLID_AI_KAZDYCH_MS);
    this.konce.push(() => clearInterval(index), () => clearInterval(fronty), () => clearInterval(uklidId));
  }

  /** Restarted whenever the preference changes. */
  nastavCasovac(sekundy: number): void {
    this.stopCasovace();
    this.stopCasovace = casovacObnovy(sekundy, () => void this.d.obnov(true, 'casovac'));
  }

  /** One stream for the selected account; a folder change alone keeps it. */
  sledujUcet(ucet: string | null, slozka: string | null): void {
    if (!ucet) this.proud.zavri();
    else this.proud.otevri(ucet, slozka);
  }

  zastav(): void {
    this.stopCasovace();
    this.stopCasovace = () => {};
    for (const k of this.konce.splice(0)) k();
    this.proud.zavri();
  }
}
